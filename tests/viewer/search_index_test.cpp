// The search with the master case index on and off gives the same results, on a case where the
// index rules out most documents.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "casefile/case_file.h"
#include "casefile/master_index.h"
#include "indexer/indexer.h"
#include "viewer/annotation_file.h"
#include "viewer/document_names.h"
#include "viewer/search.h"
#include "viewer/search_fixture.h"
#include "viewer/search_scope.h"

namespace vbtx {
namespace {

using testing::at;
using testing::make_image;

constexpr int documents = 30;

class SearchIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::fresh_directory(::testing::UnitTest::GetInstance()->current_test_info()->name());
    RecordFile cases(dir_ / "TRIAL.CAS", case_layout::record_length);
    create_case_file(cases, "TRIAL");
    create_master_index(dir_, "TRIAL");
    for (int i = 1; i <= documents; ++i) add(i, i == 3 || i == 17);
    cases.close();
    auto run = index_case(dir_, "TRIAL");
    ASSERT_EQ(run.error_code, 0);
    ASSERT_EQ(run.indexed, documents);
  }

  // Document i: witness W<i>; "zebra" only where `zebra`, "zebu" in document 20.
  void add(int i, bool zebra) {
    std::string name = "DOC" + std::to_string(i);
    testing::PageLines pages = {{"apple pie", zebra ? "the zebra ran" : "a horse ran", i == 20 ? "zebu" : "cow"},
                                {"apple", zebra ? "zebras" : "dog"}};
    char witness[8];
    std::snprintf(witness, sizeof witness, "W%02d", i);
    write_document_set(make_image(pages, witness), dir_, name, 1);
    RecordFile cases(dir_ / "TRIAL.CAS", case_layout::record_length);
    DocumentRecord::Fields f;
    f.name = name;
    f.volume = 1;
    f.witness = witness;
    add_document(cases, DocumentRecord::make_new(f), "TRIAL");
  }

 public:
  struct Both {
    KeywordEntry on, off;
    SearchReport with_index, without_index;
  };
  Both search_both(const std::string& text, const std::vector<int>& numbers = {}) {
    Both b;
    auto scope = case_search_scope(dir_, "TRIAL", numbers);
    b.on.text = b.off.text = text;
    b.with_index = search_keyword(b.on, scope);
    scope.master_dictionary.clear();
    scope.master_index.clear();
    b.without_index = search_keyword(b.off, scope);
    return b;
  }

 protected:
  std::filesystem::path dir_;
};

void expect_same(const SearchIndexTest::Both& b, const std::string& text) {
  EXPECT_EQ(b.on.hit_list, b.off.hit_list) << text;
  EXPECT_EQ(b.on.word_list, b.off.word_list) << text;
  EXPECT_EQ(b.on.cut_mark, b.off.cut_mark) << text;
}

TEST_F(SearchIndexTest, SameResultsWithTheIndexOnAndOff) {
  for (const char* text : {"zebra", "zeb*", "zebra*<zebras>", "*ebra*", "*bu", "apple^2^zebra", "zebra+cow",
                           "apple pie", "absent", "apple"}) {
    auto b = search_both(text);
    expect_same(b, text);
    EXPECT_TRUE(b.with_index.used_master_index) << text;
    EXPECT_FALSE(b.without_index.used_master_index) << text;
  }
  // The index rules out all but the documents with zebra.
  auto zebra = search_both("zebra");
  EXPECT_EQ(zebra.with_index.documents_skipped, documents - 2);
  EXPECT_EQ(zebra.with_index.documents_searched, 2);
  EXPECT_EQ(zebra.without_index.documents_searched, documents);
  ASSERT_EQ(zebra.on.hit_count(), 2);
  EXPECT_EQ(zebra.on.hit_list[0], (Hit{3, at(1, 2)}));
  EXPECT_EQ(zebra.on.hit_list[1], (Hit{17, at(1, 2)}));
  auto zeb = search_both("zeb*");
  EXPECT_EQ(zeb.with_index.documents_searched, 3);  // with the zebu of document 20
}

// A large selection is read on several threads; the lists must be those of the documents
// searched one at a time, put together in document order.
TEST_F(SearchIndexTest, ALargeSelectionGivesTheListsOfItsDocumentsInOrder) {
  for (const char* text : {"apple", "a*", "*o*", "apple^2^zebra*", "zebra+cow+dog"}) {
    auto whole = case_search_scope(dir_, "TRIAL");
    whole.master_dictionary.clear();
    whole.master_index.clear();
    KeywordEntry all;
    all.text = text;
    search_keyword(all, whole);

    KeywordEntry joined;
    for (const SearchDocument& d : whole.documents) {
      SearchScope one = whole;
      one.documents = {d};
      KeywordEntry single;
      single.text = text;
      search_keyword(single, one);
      joined.hit_list.insert(joined.hit_list.end(), single.hit_list.begin(), single.hit_list.end());
      joined.word_list.insert(joined.word_list.end(), single.word_list.begin(), single.word_list.end());
    }
    EXPECT_EQ(all.hit_list, joined.hit_list) << text;
    EXPECT_EQ(all.word_list, joined.word_list) << text;
  }
}

TEST_F(SearchIndexTest, AnnotationsOfSkippedDocumentsAreStillSearched) {
  {
    auto scope = case_search_scope(dir_, "TRIAL");
    const auto& d = scope.documents[9];  // no zebra in its text
    AnnotationFile e(document_file_path(d.base, 'E', d.volume));
    ASSERT_EQ(e.add_annotation(at(2, 1), AnnotationType::note, "a zebra, says the witness"), AnnotationOutcome::done);
  }
  auto b = search_both("\\n zebra");
  expect_same(b, "\\n zebra");
  EXPECT_EQ(b.on.hit_count(), 3);
}

TEST_F(SearchIndexTest, DocumentsNotYetIndexedAreSearched) {
  add(documents + 1, true);  // flag 0: not in the index
  auto b = search_both("zebra");
  expect_same(b, "zebra");
  EXPECT_EQ(b.on.hit_count(), 3);
}

TEST_F(SearchIndexTest, IndexIsConsultedFromFivePercentOfTheCase) {
  // 1 of 30 documents is 3.3 %; 2 of 30 are 6.7 %.
  EXPECT_FALSE(search_both("zebra", {3}).with_index.used_master_index);
  auto two = search_both("zebra", {17, 3});
  EXPECT_TRUE(two.with_index.used_master_index);
  expect_same(two, "zebra");
  ASSERT_EQ(two.on.hit_count(), 2);
  EXPECT_EQ(two.on.hit_list[0].document_key, 1);  // keys follow the selection: document 17 first
  // The "\#" switch turns the index off.
  auto off = search_both("\\#zebra");
  EXPECT_FALSE(off.with_index.used_master_index);
  expect_same(off, "\\#zebra");
}

// The gap rule gives the same lists with the index on and off ("the" is a common word).
TEST_F(SearchIndexTest, PhrasesWithCommonWordsGiveTheSameResultsWithTheIndexOnAndOff) {
  for (const char* text : {"the zebra ran", "horse the ran", "apple the the zebras", "zebra the+horse ran"}) {
    auto b = search_both(text);
    expect_same(b, text);
    EXPECT_TRUE(b.with_index.used_master_index) << text;
  }
  EXPECT_EQ(search_both("the zebra ran").on.hit_count(), 2);
}

// A search reads and writes nothing but what it reads: in a folder where nothing may be
// written it finds what it finds elsewhere, and no file of the folder is created or changed.
TEST_F(SearchIndexTest, ASearchInAReadOnlyFolderWorksAndChangesNothing) {
  namespace fs = std::filesystem;
  {  // one document without an annotation file, one with a note
    auto scope = case_search_scope(dir_, "TRIAL");
    fs::remove(document_file_path(scope.documents[4].base, 'E', scope.documents[4].volume));
    AnnotationFile e(document_file_path(scope.documents[9].base, 'E', scope.documents[9].volume));
    ASSERT_EQ(e.add_annotation(at(2, 1), AnnotationType::note, "a zebra, says the witness"), AnnotationOutcome::done);
  }
  std::vector<std::pair<std::string, Both>> writable;
  const char* texts[] = {"zebra", "zeb*", "*o*", "apple pie", "\\n zebra"};
  for (const char* text : texts) writable.emplace_back(text, search_both(text));

  auto snapshot = [&] {
    std::vector<std::string> files;
    for (const auto& f : fs::directory_iterator(dir_))
      files.push_back(f.path().filename().string() + " " + std::to_string(fs::file_size(f.path())) + " " +
                      std::to_string(fs::last_write_time(f.path()).time_since_epoch().count()));
    std::sort(files.begin(), files.end());
    return files;
  };
  const auto before = snapshot();
  for (const auto& f : fs::directory_iterator(dir_))
    fs::permissions(f.path(), fs::perms::owner_read | fs::perms::group_read);
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  for (const auto& [text, expected] : writable) {
    auto b = search_both(text);
    expect_same(b, text);
    EXPECT_EQ(b.on.hit_list, expected.on.hit_list) << text;
    EXPECT_EQ(b.with_index.failed_documents, expected.with_index.failed_documents) << text;
    EXPECT_EQ(b.without_index.failed_documents, expected.without_index.failed_documents) << text;
  }
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(snapshot(), before);
  for (const auto& f : fs::directory_iterator(dir_))
    fs::permissions(f.path(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SearchIndexTest, DamagedIndexMeansEveryDocumentIsSearched) {
  // A group table and a block count that point far beyond the files.
  RecordFile index(master_index_path(dir_, "TRIAL"), 128);
  std::vector<std::uint8_t> junk(128, 0x7F);
  index.write(2, junk);
  index.write(1, junk);
  index.close();
  auto b = search_both("zebra");
  expect_same(b, "zebra");
  EXPECT_EQ(b.on.hit_count(), 2);
}

}  // namespace
}  // namespace vbtx

namespace vbtx {
namespace {

TEST(DocumentBasePath, RelativeNamesAreTakenInTheProgramDirectory) {
  auto dir = testing::fresh_directory("base_path");
  std::filesystem::create_directories(dir / "depos");
  EXPECT_EQ(document_base_path(dir, "SMITH"), dir / "SMITH");
  EXPECT_EQ(document_base_path(dir, "DEPOS\\SMITH"), dir / "depos" / "SMITH");  // found without regard to case
  EXPECT_EQ(document_base_path(dir, "NEW\\SMITH"), dir / "NEW" / "SMITH");
}

}  // namespace
}  // namespace vbtx
