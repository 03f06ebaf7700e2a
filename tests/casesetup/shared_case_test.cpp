// Two programs on one installation: the case file, the master index and a case's elimination
// while another process (a second station) holds or changes them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "casefile/case_file.h"
#include "casefile/master_index_lock.h"
#include "casesetup/case_setup.h"
#include "idxpurge/idxpurge.h"
#include "indexer/indexer.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/run_time_error.h"
#include "support/child_process.h"
#include "support/indexer_test_fixture.h"
#include "viewer/search.h"
#include "viewer/search_scope.h"

namespace vbtx {
namespace {

using testing::ChildProcess;
using testing::image_with_words;
using testing::ScratchDirectory;

// Runs two parties against one scratch case: the test body is this station, and in all tests but
// the last a lambda in a ChildProcess is the other. The fixture creates case SMITH and four
// document sets on disk but adds none to the case, so a test adds those it needs. A child that
// must hold something signals with ready_then_wait, and the test goes on after wait_ready, then
// resumes or kills it. A child that only does work reports through its exit status, which wait
// returns. Results are mostly checked by rereading the files, since an open handle or an earlier
// read may be out of date.
class SharedCaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(establish_case(dir.path(), "SMITH", "SMITH V. JONES").outcome, EstablishOutcome::created);
    // The sets share the word "apple" and each has a word of its own, such as "wordADAMS". The
    // search test relies on the shared word to expect a hit in all four documents.
    for (const char* witness : {"ADAMS", "BROWN", "CARTER", "DAVIS"})
      write_document_set(image_with_words(witness, {"apple", std::string("word") + witness}), dir.path(), witness, 1);
  }
  RecordFile open_case() { return RecordFile(dir / "SMITH.CAS", case_layout::record_length); }
  // Builds the record for the tests that call add_document on a handle they already hold, where
  // add_document_to_case would open the case by itself.
  DocumentRecord record_of(const std::string& witness) {
    const auto info = read_document_information(dir / (witness + ".X1"));
    DocumentRecord::Fields f;
    f.name = witness;
    f.witness = info.witness;
    return DocumentRecord::make_new(f);
  }
  // Witness and serial of every document, in case order.
  std::vector<std::pair<std::string, int>> documents() {
    // Opened for input on each call, apart from any handle the test holds. The lock test calls
    // this while the child still has its update lock, so reading has to work without that lock.
    RecordFile file(dir / "SMITH.CAS", case_layout::record_length, RecordFile::Mode::input);
    std::vector<std::pair<std::string, int>> out;
    for (int i = 1; i <= read_case_header(file).document_count(); ++i) {
      const DocumentRecord r = read_document(file, i);
      out.emplace_back(r.name(), r.serial());
    }
    return out;
  }
  ScratchDirectory dir;
};

using Documents = std::vector<std::pair<std::string, int>>;

TEST_F(SharedCaseTest, AnAddAtAnotherStationWhileTheCaseIsOpenHereKeepsBothDocumentsAndTheirSerials) {
  RecordFile here = open_case();  // this station's case maintenance menu is open
  ChildProcess other([&](const auto&) {
    return add_document_to_case(dir.path(), "SMITH", "CARTER", 1).outcome == AddOutcome::added ? 0 : 1;
  });
  ASSERT_EQ(other.wait(), 0);
  // The result is the new document's place in the case, 1 because ADAMS sorts before CARTER. Its
  // serial is 2, as the child's add took serial 1. An add relying on the empty case seen when the
  // handle was opened would have overwritten CARTER or reused its serial.
  EXPECT_EQ(add_document(here, record_of("ADAMS"), "SMITH V. JONES", same_host_files(dir.path())), 1);
  EXPECT_EQ(documents(), (Documents{{"ADAMS", 2}, {"CARTER", 1}}));
  EXPECT_EQ(read_case_header(here).next_serial(), 3);
  // The other station's document is refused here as well: the test is made on what is on disk.
  EXPECT_EQ(add_document(here, record_of("CARTER"), "SMITH V. JONES", same_host_files(dir.path())), 0);
}

TEST_F(SharedCaseTest, ARemovalTakesTheDocumentShownEvenAfterAnotherStationAddedOneBeforeIt) {
  // Added in name order, so place and serial agree at first: ADAMS 1, CARTER 2, DAVIS 3. The
  // child's BROWN then takes place 2 with serial 4 and moves CARTER to place 3.
  for (const char* w : {"ADAMS", "CARTER", "DAVIS"}) add_document_to_case(dir.path(), "SMITH", w, 1);
  RecordFile here = open_case();
  const int shown_carter = read_document(here, 2).serial();  // the list shows CARTER as number 2
  ChildProcess other(
      [&](const auto&) { return add_document_to_case(dir.path(), "SMITH", "BROWN", 1).document == 2 ? 0 : 1; });
  ASSERT_EQ(other.wait(), 0);
  // Removal goes by serial because places shift: place 2 now belongs to BROWN. The result, 3, is
  // where CARTER stood when it was removed, and the 0 further down means no document has that
  // serial.
  EXPECT_EQ(remove_document_with_serial(here, shown_carter), 3);
  EXPECT_EQ(documents(), (Documents{{"ADAMS", 1}, {"BROWN", 4}, {"DAVIS", 3}}));
  // Gone already: a second removal of the same document changes nothing.
  EXPECT_EQ(remove_document_with_serial(here, shown_carter), 0);
  EXPECT_EQ(documents().size(), 3u);
}

TEST_F(SharedCaseTest, AHeldLockTimesOutNamingTheFileAndALockOfAKilledProgramDoesNotBlock) {
  add_document_to_case(dir.path(), "SMITH", "ADAMS", 1);
  ::setenv("VBTX_LOCK_WAIT", "0.3", 1);
  ChildProcess other([&](const auto& ready_then_wait) {
    RecordFile file = open_case();
    const FileLock lock(file, LockRegion::update);
    ready_then_wait();  // the other program stops in the middle of its change
    return 0;
  });
  ASSERT_TRUE(other.wait_ready());
  RecordFile here = open_case();
  try {
    add_document(here, record_of("BROWN"), "SMITH V. JONES");
    ADD_FAILURE() << "the add did not wait for the lock";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), err::path_file_access);
    EXPECT_NE(e.detail().find("SMITH.CAS is in use"), std::string::npos) << e.detail();
  }
  // Checked before the child is killed, so it shows that the timed-out add left the case as it
  // was.
  EXPECT_EQ(documents(), (Documents{{"ADAMS", 1}}));
  // The child is killed while stopped inside the lock's scope, so no destructor releases it. The
  // lock has to vanish with its process, and the wait that follows makes sure the process is gone
  // before the add is tried again.
  other.kill();
  other.wait();
  EXPECT_EQ(add_document(here, record_of("BROWN"), "SMITH V. JONES"), 2);
  ::unsetenv("VBTX_LOCK_WAIT");
}

TEST_F(SharedCaseTest, EliminatingACaseThatAnotherProgramHasOpenIsRefusedAndDeletesNothing) {
  struct Holder {
    const char* what;
    RecordFile::Mode mode;
    const char* file;
  } holders[] = {
      {"a suite working on the case", RecordFile::Mode::random, "SMITH.CAS"},
      {"the case file editor", RecordFile::Mode::exclusive, "SMITH.CAS"},
      {"a search reading the index", RecordFile::Mode::input, "SMITH.DIX"},
  };
  for (const auto& h : holders) {
    ChildProcess other([&](const auto& ready_then_wait) {
      // Opening the file is all that matters here, as no record is read. The same length therefore
      // serves for both the case file and the index.
      RecordFile file(dir / h.file, 128, h.mode);
      ready_then_wait();
      return 0;
    });
    ASSERT_TRUE(other.wait_ready()) << h.what;
    // Even a reader of the index alone must block elimination, and the refusal must come before
    // the first deletion, hence the check on all three files.
    EXPECT_EQ(eliminate_case(dir.path(), "SMITH"), EliminateOutcome::in_use) << h.what;
    for (const char* f : {"SMITH.CAS", "SMITH.DIC", "SMITH.DIX"}) EXPECT_TRUE(file_exists(dir / f)) << h.what << f;
    // The holder has to end before the next round, or its open file would cause the next refusal
    // in place of the mode under test.
    other.resume();
    EXPECT_EQ(other.wait(), 0);
  }
  EXPECT_EQ(eliminate_case(dir.path(), "SMITH"), EliminateOutcome::deleted);
  for (const char* f : {"SMITH.CAS", "SMITH.DIC", "SMITH.DIX"}) EXPECT_FALSE(file_exists(dir / f)) << f;
}

TEST_F(SharedCaseTest, ASecondIndexingRunWhileOneHoldsTheMasterIndexChangesNothing) {
  for (const char* w : {"ADAMS", "BROWN"}) add_document_to_case(dir.path(), "SMITH", w, 1);
  // Whole files are compared, so a changed flag or header byte would show as well as a changed
  // posting.
  const std::string cas = read_file(dir / "SMITH.CAS");
  const std::string dix = read_file(dir / "SMITH.DIX");
  const std::string dic = read_file(dir / "SMITH.DIC");
  ChildProcess other([&](const auto& ready_then_wait) {
    // The hold lasts as long as this variable, through the pause and until the lambda returns.
    const auto hold = MasterIndexHold::try_take(dir / "SMITH.DIX");
    if (!hold) return 1;
    ready_then_wait();  // the other station's run is under way
    return 0;
  });
  ASSERT_TRUE(other.wait_ready());
  const IndexingRunResult busy = index_case(dir.path(), "SMITH");
  EXPECT_TRUE(busy.index_busy);
  EXPECT_EQ(busy.indexed, 0);
  EXPECT_EQ(read_file(dir / "SMITH.CAS"), cas);
  EXPECT_EQ(read_file(dir / "SMITH.DIX"), dix);
  EXPECT_EQ(read_file(dir / "SMITH.DIC"), dic);
  EXPECT_EQ(master_index_busy_message("smith"), "The master index of SMITH is being updated at another station.");
  other.resume();
  EXPECT_EQ(other.wait(), 0);
  const IndexingRunResult run = index_case(dir.path(), "SMITH");
  EXPECT_FALSE(run.index_busy);
  // Both documents are still waiting to be indexed, so the refused run did not flag them.
  EXPECT_EQ(run.indexed, 2);
}

TEST_F(SharedCaseTest, ASearchWhoseScopeWasReadBeforeAnotherStationPurgedTheIndexFindsEveryHit) {
  for (const char* w : {"ADAMS", "BROWN", "CARTER", "DAVIS"}) add_document_to_case(dir.path(), "SMITH", w, 1);
  ASSERT_EQ(index_case(dir.path(), "SMITH").indexed, 4);
  struct Case {
    const char* what;
    // The other station's work; BROWN's dictionary is missing during a re-indexing run, so
    // that run leaves BROWN out of the index and unflagged.
    bool reindex_without_brown;
  } cases[] = {{"a purge", false}, {"a purge and a run that left BROWN out", true}};
  for (const auto& c : cases) {
    // This station's viewer read its documents, all flagged indexed, before the other's work.
    const SearchScope scope = case_search_scope(dir.path(), "SMITH");
    // Makes sure the scope really says indexed for all four, otherwise the search would not be
    // working from outdated flags.
    for (const auto& d : scope.documents) ASSERT_TRUE(d.indexed) << c.what << d.witness;
    ChildProcess other([&](const auto&) {
      if (!purge_master_index(dir.path(), "SMITH")) return 1;
      if (!c.reindex_without_brown) return 0;
      // The dictionary is renamed only around the run, so BROWN is left out of the new index but
      // its file is back before this station searches.
      std::filesystem::rename(dir / "BROWN.D1", dir / "BROWN.HIDDEN");
      index_case(dir.path(), "SMITH");
      std::filesystem::rename(dir / "BROWN.HIDDEN", dir / "BROWN.D1");
      return 0;
    });
    ASSERT_EQ(other.wait(), 0) << c.what;
    KeywordEntry entry;
    entry.text = "apple";
    const SearchReport report = search_keyword(entry, scope);
    // A set, because the question is which documents were hit, not how often.
    std::set<int> documents_hit;
    for (const Hit& hit : entry.hit_list) documents_hit.insert(hit.document_key);
    EXPECT_EQ(documents_hit, (std::set<int>{1, 2, 3, 4})) << c.what;
    EXPECT_TRUE(report.failed_documents.empty()) << c.what;
    // Put the index back for the next case.
    ASSERT_EQ(index_case(dir.path(), "SMITH").error_code, 0) << c.what;
  }
}

TEST_F(SharedCaseTest, TheSameHostFileUnderAnotherSpellingIsADuplicate) {
  ASSERT_EQ(add_document_to_case(dir.path(), "SMITH", "ADAMS", 1).outcome, AddOutcome::added);
  // The program directory through a symbolic link and through a drive letter.
  std::filesystem::create_directory_symlink(dir.path(), dir / "ALIAS");
  ::setenv("VBTX_DRIVE_B", dir.path().c_str(), 1);
  // All four lead to the same ADAMS files: through the link, through drive B with and without a
  // backslash, and by lower-case name. Comparing the typed names would accept some of them as new.
  for (const char* spelling : {"ALIAS\\ADAMS", "B:ADAMS", "B:\\ADAMS", "adams"}) {
    const AddResult r = add_document_to_case(dir.path(), "SMITH", spelling, 1);
    EXPECT_EQ(r.outcome, AddOutcome::duplicate) << spelling << ": " << r.message;
  }
  ::unsetenv("VBTX_DRIVE_B");
  EXPECT_EQ(documents(), (Documents{{"ADAMS", 1}}));
  // A different volume of the same name is another document.
  write_document_set(image_with_words("ADAMS", {"pear"}), dir.path(), "ADAMS", 2);
  // The alias that was refused for volume 1 is accepted for volume 2, so the volume counts in
  // deciding what is a duplicate.
  EXPECT_EQ(add_document_to_case(dir.path(), "SMITH", "ALIAS\\ADAMS", 2).outcome, AddOutcome::added);
}

}  // namespace
}  // namespace vbtx
