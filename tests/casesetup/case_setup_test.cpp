/*
 * Takes a case through its life on real files in a scratch directory: establishing it, adding
 * documents and merging their words into the master index. Each step needs the one before it, and
 * the steps hand over their state through the files on disk, so the tests reopen those files to
 * see what was really written. Adding goes by witness order while serials go by order of arrival,
 * and a flag in each record tells a later indexing run what is left to do. The selection file is
 * filled beforehand where a step is expected to empty it.
 */
#include "casesetup/case_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "indexer/indexer.h"
#include "platform/byte_order.h"
#include "platform/files.h"
#include "selection/selection_file.h"
#include "setup/control_file.h"
#include "support/indexer_test_fixture.h"

namespace vbtx {
namespace {

using testing::image_with_words;
using testing::ScratchDirectory;

// Each test works in its own ScratchDirectory member, and the helpers write or read files there
// directly instead of going through the functions under test.
class CaseSetupTest : public ::testing::Test {
 protected:
  // Writes the files of a document set but does not enter it in a case; add_document_to_case has
  // to do that. The name is that of the files, while the witness goes into the image and decides
  // the order later.
  void add_set(const std::string& name, int volume, const std::string& witness,
               const std::vector<std::string>& words = {"apple"}) {
    write_document_set(image_with_words(witness, words), dir.path(), name, volume);
  }
  // The count is the 16-bit number in the first two-byte record.
  int selection_count() {
    RecordFile sel(dir / "VBTX.SEL", 2, RecordFile::Mode::input);
    return get_int16(sel.read(1).data());
  }
  void select_three() {
    RecordFile sel(dir / "VBTX.SEL", 2);
    for (int r = 1; r <= 4; ++r) {
      std::uint8_t b[2];
      // Record 1 gets the count 3 and records 2 to 4 get the numbers 1 to 3, so a later count of 0
      // proves that the step under test reset it.
      put_int16(b, r == 1 ? 3 : r - 1);
      sel.write(r, b);
    }
  }
  RecordFile case_file(const std::string& id = "SMITH") { return RecordFile(dir / (id + ".CAS"), 128); }

  ScratchDirectory dir;
};

TEST_F(CaseSetupTest, EstablishWritesTheCaseTheControlRecordAndAnEmptyIndex) {
  select_three();
  const EstablishResult r = establish_case(dir.path(), "smith", "Smith v. Jones");
  ASSERT_EQ(r.outcome, EstablishOutcome::created) << r.message;
  EXPECT_EQ(r.case_id, "SMITH");
  EXPECT_EQ(r.message, "Case file SMITH has been created");
  EXPECT_EQ(r.header.document_count(), 0);
  EXPECT_EQ(r.header.next_serial(), 1);
  EXPECT_EQ(r.header.case_title(), "Smith v. Jones");
  EXPECT_EQ(r.index_header.blocks_in_use, 1.0);
  // One 4096-byte block agrees with the single block in use, and 256 bytes are two index records
  // of 128.
  EXPECT_EQ(std::filesystem::file_size(dir / "SMITH.DIC"), 4096u);
  EXPECT_EQ(std::filesystem::file_size(dir / "SMITH.DIX"), 256u);
  EXPECT_FALSE(file_exists(dir / "SMITH.TMP"));
  EXPECT_EQ(selection_count(), 0);
  const std::string ctl = read_file(dir / "VBTX.CTL");
  // Two blanks, the id padded to 8 characters and the title padded to 26 make up the 36 characters
  // compared.
  EXPECT_EQ(ctl.substr(0, 36), "  SMITH   Smith v. Jones            ");
}

TEST_F(CaseSetupTest, EstablishRefusals) {
  // A lone .DIX with one byte in it is enough to make the id taken. The request for "taken" meets
  // it because ids are put in capitals first.
  replace_file(dir / "TAKEN.DIX", "x");
  const struct {
    std::string id, title;
    EstablishOutcome outcome;
  } cases[] = {
      {"", "T", EstablishOutcome::invalid_id},           {"TOOLONGID", "T", EstablishOutcome::invalid_id},
      {"A B", "T", EstablishOutcome::invalid_id},        {"A.B", "T", EstablishOutcome::invalid_id},
      {"A:B", "T", EstablishOutcome::invalid_id},        {"A*B", "T", EstablishOutcome::invalid_file_name},
      {"A/B", "T", EstablishOutcome::invalid_file_name}, {"taken", "T", EstablishOutcome::already_exists},
      {"NEW", "", EstablishOutcome::invalid_title},      {"NEW", std::string(27, 't'), EstablishOutcome::invalid_title},
  };
  // Blank, dot and colon are refused as part of the id, but * and / as a bad file name. TOOLONGID
  // has 9 characters where 8 fit, and the 27-character title is one longer than its field in the
  // control record.
  for (const auto& c : cases) {
    const auto r = establish_case(dir.path(), c.id, c.title);
    EXPECT_EQ(r.outcome, c.outcome) << c.id;
  }
  EXPECT_EQ(establish_case(dir.path(), "TAKEN", "T").message, "This CASE ID already exists");
  // Nothing was written by a refusal.
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files.push_back(e.path().filename().string());
  EXPECT_EQ(files, (std::vector<std::string>{"TAKEN.DIX"}));
}

// The empty index that a `case new` stopped before its case file leaves is no case: a second
// `case new` makes the case. An index with anything in it, or one beside a case file, is one.
TEST_F(CaseSetupTest, AnEmptyIndexLeftByAStoppedEstablishIsMadeAgain) {
  ASSERT_EQ(establish_case(dir.path(), "FIRST", "T").outcome, EstablishOutcome::created);
  // The index of a case just established holds no documents, so its bytes serve as the leftover of
  // a stopped run.
  const std::string dic = read_file(dir / "FIRST.DIC"), dix = read_file(dir / "FIRST.DIX");
  replace_file(dir / "SECOND.DIC", dic);
  replace_file(dir / "SECOND.DIX", dix);
  EXPECT_EQ(establish_case(dir.path(), "SECOND", "T").outcome, EstablishOutcome::created);
  EXPECT_TRUE(file_exists(dir / "SECOND.CAS"));
  replace_file(dir / "THIRD.DIC", dic);
  // THIRD gets the same empty .DIC, but the case file beside it makes it an existing case.
  replace_file(dir / "THIRD.CAS", read_file(dir / "FIRST.CAS"));
  EXPECT_EQ(establish_case(dir.path(), "THIRD", "T").outcome, EstablishOutcome::already_exists);
}

// The drive is split off before the length is checked, so the limit of 18 characters applies to
// the name alone. A colon after the second character, a dot, a blank or an empty name is refused,
// and accepted names come back in capitals.
TEST_F(CaseSetupTest, DocumentIdRules) {
  const struct {
    std::string id;
    bool ok;
    std::string drive, name;
  } cases[] = {
      {"B:\\CASEDIR\\SMITH1", true, "B:", "\\CASEDIR\\SMITH1"},
      {"smith1", true, "", "SMITH1"},
      {std::string(18, 'A'), true, "", std::string(18, 'A')},
      {std::string(19, 'A'), false, "", ""},
      {"\\CASEDIR\\SUBDIR\\ABCDE", false, "", ""},  // 21 characters without a drive
      {"B:SMITH.1", false, "", ""},
      {"SMITH 1", false, "", ""},
      {"\\A:SMITH", false, "", ""},
      {"B:", false, "", ""},
  };
  for (const auto& c : cases) {
    std::string drive, name;
    EXPECT_EQ(split_document_id(c.id, drive, name), c.ok) << c.id;
    // The two output strings are checked for accepted ids only; their contents after a refusal are
    // not part of the rule.
    if (c.ok) {
      EXPECT_EQ(drive, c.drive) << c.id;
      EXPECT_EQ(name, c.name) << c.id;
    }
  }
}

TEST_F(CaseSetupTest, AddsInWitnessOrderWithSerialsAndEmptiesTheSelection) {
  ASSERT_EQ(establish_case(dir.path(), "SMITH", "Smith").outcome, EstablishOutcome::created);
  add_set("BROWN", 1, "brown");
  add_set("ADAMS", 7, "Adams");
  // BROWN goes in first and takes serial 1. ADAMS follows with serial 2 but sorts before it, so it
  // becomes document 1 and BROWN moves to 2.
  AddResult r = add_document_to_case(dir.path(), "SMITH", "brown", 1);
  ASSERT_EQ(r.outcome, AddOutcome::added) << r.message;
  EXPECT_EQ(r.message, "THIS DOCUMENT HAS BEEN ADDED TO THE CASE FILE.");
  // The selection is filled again just before the second add, so the zero count below comes from
  // that add.
  select_three();
  r = add_document_to_case(dir.path(), "smith", "ADAMS", 7);
  ASSERT_EQ(r.outcome, AddOutcome::added) << r.message;
  EXPECT_EQ(r.document, 1);
  EXPECT_EQ(selection_count(), 0);

  RecordFile file = case_file();
  EXPECT_EQ(read_case_header(file).document_count(), 2);
  EXPECT_EQ(read_case_header(file).next_serial(), 3);
  const DocumentRecord adams = read_document(file, 1), brown = read_document(file, 2);
  // The witness comes back in capitals and padded with blanks to 18 characters, 5 letters and 13
  // blanks here.
  EXPECT_EQ(adams.witness(), "ADAMS" + std::string(13, ' '));
  EXPECT_EQ(adams.volume_text(), "7");
  EXPECT_EQ(adams.serial(), 2);
  EXPECT_EQ(brown.serial(), 1);
  EXPECT_EQ(adams.master_index_flag(), 0);
  EXPECT_EQ(adams.firm().substr(0, 14), "ACME REPORTING");
  EXPECT_TRUE(adams.is_available());

  // Name and volume together identify a document: ADAMS volume 7 is a duplicate, while volume 2
  // passes that check and fails for lack of files.
  EXPECT_EQ(add_document_to_case(dir.path(), "SMITH", "ADAMS", 7).outcome, AddOutcome::duplicate);
  EXPECT_EQ(add_document_to_case(dir.path(), "SMITH", "ADAMS", 2).outcome, AddOutcome::file_not_found);
  EXPECT_EQ(add_document_to_case(dir.path(), "SMITH", "ADAMS", 0).outcome, AddOutcome::invalid_volume);
  EXPECT_EQ(add_document_to_case(dir.path(), "SMITH", "AD AMS", 7).outcome, AddOutcome::invalid_id);
  EXPECT_EQ(add_document_to_case(dir.path(), "NOCASE", "ADAMS", 7).outcome, AddOutcome::no_case);
  EXPECT_EQ(read_case_header(case_file()).document_count(), 2);
}

TEST_F(CaseSetupTest, PreparesAnAnnotationFileOnlyWhenItIsNotTagged) {
  ASSERT_EQ(establish_case(dir.path(), "SMITH", "Smith").outcome, EstablishOutcome::created);
  add_set("ADAMS", 1, "ADAMS");
  add_set("BROWN", 1, "BROWN");
  // The tag V3.0 stands at offset 16, the start of the second 16-byte record. That marks the file
  // as prepared, so adding the document must leave its bytes alone.
  replace_file(dir / "ADAMS.E1", std::string(16, 'n') + "V3.0" + std::string(12, 'k') + std::string(16, 'a'));
  replace_file(dir / "BROWN.E1", std::string(40, 'z'));
  const std::string adams_before = read_file(dir / "ADAMS.E1");
  ASSERT_EQ(add_document_to_case(dir.path(), "SMITH", "ADAMS", 1).outcome, AddOutcome::added);
  ASSERT_EQ(add_document_to_case(dir.path(), "SMITH", "BROWN", 1).outcome, AddOutcome::added);
  EXPECT_EQ(read_file(dir / "ADAMS.E1"), adams_before);
  const std::string brown = read_file(dir / "BROWN.E1");
  // The 40 untagged bytes are replaced by 128 records of 16 bytes: a zero record first, the tagged
  // one second, and blanks in the last.
  ASSERT_EQ(brown.size(), 128u * 16);
  EXPECT_EQ(brown.substr(0, 16), std::string(16, '\0'));
  EXPECT_EQ(brown.substr(16, 4), "V3.0");
  EXPECT_EQ(brown.substr(127 * 16), std::string(16, ' '));
}

TEST_F(CaseSetupTest, ListingLines) {
  DocumentRecord::Fields f;
  f.drive = "B:";
  f.name = "\\CASES\\ADAMS";
  f.volume = 2;
  f.witness = "ADAMS";
  f.date = "01/02/93";
  f.first_page_text = "  12";
  f.last_page_text = " 140";
  DocumentRecord r = DocumentRecord::make_new(f);
  EXPECT_EQ(document_listing_line(3, r),
            "    3 ADAMS              2   01/02/93    12  to   140   *B:\\CASES\\ADAMS      ");
  // With 0000 as page text the line shows the numeric pages 10001 and 12000 instead. Setting the
  // index flag also removes the star that marks a document not yet indexed.
  f.first_page_text = "0000";
  f.last_page_text = "0000";
  f.first_page = 10001;
  f.last_page = 12000;
  f.drive = "";
  r = DocumentRecord::make_new(f);
  r.set_master_index_flag(1);
  EXPECT_EQ(document_listing_line(12, r),
            "   12 ADAMS              2   01/02/93  10001 to 12000      \\CASES\\ADAMS      ");
}

TEST_F(CaseSetupTest, IndexingRunMergesUnindexedDocumentsAndStopsAtAFailure) {
  ASSERT_EQ(establish_case(dir.path(), "SMITH", "Smith").outcome, EstablishOutcome::created);
  add_set("ADAMS", 1, "ADAMS", {"apple", "pear"});
  add_set("BROWN", 1, "BROWN", {"apple"});
  add_set("CLARK", 1, "CLARK", {"plum"});
  for (const char* n : {"ADAMS", "BROWN", "CLARK"})
    ASSERT_EQ(add_document_to_case(dir.path(), "SMITH", n, 1).outcome, AddOutcome::added);
  // The bytes are kept so that the second run can find the dictionary again.
  const std::string brown_d = read_file(dir / "BROWN.D1");
  remove_file(dir / "BROWN.D1");

  // ADAMS is merged before the run meets the missing dictionary of BROWN. The failed document is
  // still reported, with 0 words, which makes two entries, and CLARK is not reached.
  IndexingRunResult r = index_case(dir.path(), "SMITH");
  EXPECT_EQ(r.indexed, 1);
  EXPECT_EQ(r.error_code, indexer_error::open_document_dictionary);
  EXPECT_EQ(r.failed_document, 2);
  ASSERT_EQ(r.documents.size(), 2u);
  EXPECT_EQ(r.documents[0].line, "Indexing ADAMS vol 1  doc # 1     2  words.");
  EXPECT_EQ(r.documents[1].words, 0);
  {
    // The flags on disk must match the partial run, since the next run picks its documents by
    // them.
    RecordFile f = case_file();
    EXPECT_EQ(read_document(f, 1).master_index_flag(), 1);
    EXPECT_EQ(read_document(f, 2).master_index_flag(), 0);
    EXPECT_EQ(read_document(f, 3).master_index_flag(), 0);
  }

  replace_file(dir / "BROWN.D1", brown_d);
  std::vector<int> seen;
  // The callback is told whether a document is finished; counting only the calls with false
  // records each document once, at its start.
  r = index_case(dir.path(), "SMITH", [&](const IndexedDocument& d, bool finished) {
    if (!finished) seen.push_back(d.document);
  });
  EXPECT_EQ(seen, (std::vector<int>{2, 3}));
  EXPECT_EQ(r.error_code, 0);
  // With every flag now set, a further run finds nothing to do and reports no documents.
  r = index_case(dir.path(), "SMITH");
  EXPECT_TRUE(r.documents.empty());

  RecordFile d(dir / "SMITH.DIC", 4096, RecordFile::Mode::input), x(dir / "SMITH.DIX", 128, RecordFile::Mode::input);
  MasterIndexReader reader(d, x, read_master_index_header(x));
  // The word apple occurs in ADAMS from the first run and BROWN from the second, so two postings
  // show that the later merge kept the earlier entries.
  EXPECT_EQ(reader.postings(*reader.find_word("apple")).size(), 2u);
  EXPECT_EQ(reader.postings(*reader.find_word("plum")), (std::vector<Posting>{{3, 431}}));
}

}  // namespace
}  // namespace vbtx
