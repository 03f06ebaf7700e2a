#include "viewer/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <fstream>

#include "viewer/annotation_file.h"
#include "viewer/document_names.h"
#include "viewer/search_fixture.h"

namespace vbtx {
namespace {

using testing::at;
using testing::make_image;

// Page 1 and page 2 of the main fixture document.
const testing::PageLines main_pages = {
    {
        "the contract was signed",   // 1
        "contracts and contractor",  // 2
        "a subcontract exists",      // 3
        "red car",                   // 4
        "blue truck",                // 5
        "car",                       // 6
        "",                          // 7
        "exhibit_5 shown",           // 8
        "truck",                     // 9
    },
    {
        "contract",  // 1
    },
};

class SearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::fresh_directory(::testing::UnitTest::GetInstance()->current_test_info()->name());
    write_document_set(make_image(main_pages, "SMITH"), dir_, "SMITH", 1);
  }

  SearchDocument document(int key, const std::string& name, int volume = 1) {
    SearchDocument d;
    d.key = key;
    d.number = key;
    d.serial = key;
    d.base = dir_ / name;
    d.volume = volume;
    return d;
  }

  SearchScope scope_of(std::vector<SearchDocument> documents) {
    SearchScope s;
    s.case_document_count = static_cast<int>(documents.size());
    s.documents = std::move(documents);
    return s;
  }

  KeywordEntry search(const std::string& text, const SearchScope& scope, SearchReport* report = nullptr) {
    KeywordEntry e;
    e.text = text;
    SearchReport r = search_keyword(e, scope);
    if (report) *report = r;
    return e;
  }

  std::filesystem::path dir_;
};

std::vector<std::int16_t> lines_of(const KeywordEntry& e) {
  std::vector<std::int16_t> lines;
  for (const auto& h : e.hit_list) lines.push_back(h.line);
  return lines;
}

TEST_F(SearchTest, ExpressionsFindTheirLines) {
  struct Case {
    const char* expression;
    std::vector<std::int16_t> lines;
  } cases[] = {
      {"CONTRACT", {at(1, 1), at(2, 1)}},             // capitals find the lower-case word only
      {"contract*", {at(1, 1), at(1, 2), at(2, 1)}},  // contracts and contractor: line 2 is one hit
      {"*tract", {at(1, 1), at(1, 3), at(2, 1)}},
      {"*tract*", {at(1, 1), at(1, 2), at(1, 3), at(2, 1)}},
      {"contract*<contractor>", {at(1, 1), at(1, 2), at(2, 1)}},
      {"car+truck", {at(1, 4), at(1, 5), at(1, 6), at(1, 9)}},
      {"red^3^truck", {at(1, 5)}},  // line 9 lies 5 lines away
      {"red truck", {at(1, 5)}},    // a phrase: within two lines
      {"red^1^truck", {}},          // distance 1: the same line only
      {"red car", {at(1, 4)}},
      {"car^2^red", {at(1, 4)}},  // the later term's lines are kept
      {"truck^1000^red", {}},     // not a distance: one word that is not there
      {"exhibit 5", {at(1, 8)}},  // one word of the dictionary
      {"exhibit*", {at(1, 8)}},
      {"the", {}},            // a common word never gives a hit
      {"\\-t contract", {}},  // no text and no annotations: nothing
      {"zebra", {}},
  };
  auto scope = scope_of({document(1, "SMITH")});
  for (const auto& c : cases) {
    SearchReport report;
    auto e = search(c.expression, scope, &report);
    EXPECT_EQ(lines_of(e), c.lines) << c.expression;
    EXPECT_FALSE(e.cut_mark);
    EXPECT_TRUE(report.failed_documents.empty()) << c.expression;
  }
}

TEST_F(SearchTest, WordListNamesTheMatchedWordsOfEachDocument) {
  auto scope = scope_of({document(1, "SMITH")});
  auto e = search("contract*<contracts>", scope);
  ASSERT_EQ(e.word_list.size(), 2u);  // contract and contractor
  for (const auto& w : e.word_list) {
    EXPECT_EQ(w.document_key, 1);
    EXPECT_GE(w.word_number, 431);
  }
  EXPECT_NE(e.word_list[0].word_number, e.word_list[1].word_number);
}

TEST_F(SearchTest, HitsAreSortedByDocumentThenLineAndCarryTheKey) {
  write_document_set(make_image({{"car"}, {"", "", "car"}}, "JONES"), dir_, "JONES", 2);
  // Selection order: JONES first.
  auto scope = scope_of({document(1, "JONES", 2), document(2, "SMITH")});
  auto e = search("car", scope);
  std::vector<Hit> expected = {{1, at(1, 1)}, {1, at(2, 3)}, {2, at(1, 4)}, {2, at(1, 6)}};
  EXPECT_EQ(e.hit_list, expected);
}

TEST_F(SearchTest, DamagedOrMissingDocumentsAreLeftOutAndTheSearchGoesOn) {
  write_document_set(make_image({{"car"}}, "BROKEN"), dir_, "BROKEN", 1);
  write_document_set(make_image({{"car"}}, "LAST"), dir_, "LAST", 1);
  {  // a dictionary of nonsense
    std::ofstream out(document_file_path(dir_ / "BROKEN", 'D', 1), std::ios::binary | std::ios::trunc);
    out << "\xFD\x01\x02 garbage that is no dictionary block";
  }
  auto scope = scope_of({document(1, "SMITH"), document(2, "MISSING"), document(3, "BROKEN"), document(4, "LAST")});
  SearchReport report;
  auto e = search("car", scope, &report);
  EXPECT_EQ(report.failed_documents, (std::vector<int>{2, 3}));
  std::vector<Hit> expected = {{1, at(1, 4)}, {1, at(1, 6)}, {4, at(1, 1)}};
  EXPECT_EQ(e.hit_list, expected);
}

// A document whose occurrence file has no usable header, whose chain breaks off, or whose
// chain holds a line outside the document is damaged: it is reported and adds no hits.
TEST_F(SearchTest, DamagedOccurrenceFilesAreReportedNotSearchedAsIfSound) {
  struct Case {
    const char* name;
    std::function<void(std::fstream&)> damage;
  };
  auto put16 = [](std::fstream& f, long at, int v) {
    f.seekp(at);
    f.put(static_cast<char>(v & 0xFF)).put(static_cast<char>((v >> 8) & 0xFF));
  };
  const Case cases[] = {
      {"lines per page 0", [&](std::fstream& f) { put16(f, 82, 0); }},
      {"chain link past the file",
       [&](std::fstream& f) {
         // Every chain head points far beyond the file.
         f.seekp(0, std::ios::end);
         long records = static_cast<long>(f.tellp()) / 28;
         for (long r = 61; r <= records; ++r) put16(f, (r - 1) * 28 + 26, 30000);
       }},
      {"line beyond the last page",
       [&](std::fstream& f) {
         f.seekp(0, std::ios::end);
         long records = static_cast<long>(f.tellp()) / 28;
         for (long r = 61; r <= records; ++r) put16(f, (r - 1) * 28 + 4, 9000 - 32000);
       }},
  };
  for (const Case& c : cases) {
    write_document_set(make_image({{"car", "car car", "", "car"}, {"car"}}, "DAMAGED"), dir_, "DAMAGED", 1);
    {
      std::fstream f(document_file_path(dir_ / "DAMAGED", 'X', 1), std::ios::in | std::ios::out | std::ios::binary);
      c.damage(f);
    }
    SearchReport report;
    auto e = search("car", scope_of({document(1, "DAMAGED"), document(2, "SMITH")}), &report);
    EXPECT_EQ(report.failed_documents, (std::vector<int>{1})) << c.name;
    for (const Hit& h : e.hit_list) EXPECT_EQ(h.document_key, 2) << c.name;
  }
}

TEST_F(SearchTest, ChainsThatLoopOrPointOutsideTheFileDoNotHang) {
  // Every chain link of the .X file pointed back at the first chain record.
  auto x = document_file_path(dir_ / "SMITH", 'X', 1);
  {
    std::fstream f(x, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(0, std::ios::end);
    long records = static_cast<long>(f.tellp()) / 28;
    for (long r = 61; r <= records; ++r) {
      f.seekp((r - 1) * 28 + 2);
      f.put(1).put(0);  // next = record 61
    }
  }
  auto e = search("contract*", scope_of({document(1, "SMITH")}));
  EXPECT_LE(e.hit_count(), 5000);  // finished, whatever the damaged chains held
}

TEST_F(SearchTest, HitListIsCutAtFiveThousandWithTheCutMark) {
  testing::PageLines many(201, std::vector<std::string>(25, "word"));  // 5025 lines
  write_document_set(make_image(many), dir_, "MANY", 1);
  testing::PageLines exact(200, std::vector<std::string>(25, "word"));  // 5000 lines
  write_document_set(make_image(exact), dir_, "EXACT", 1);

  auto cut = search("word", scope_of({document(1, "MANY")}));
  EXPECT_EQ(cut.hit_count(), 5000);
  EXPECT_TRUE(cut.cut_mark);
  EXPECT_EQ(cut.hit_list.back().line, at(200, 25));  // the first 5000 in line order

  auto full = search("word", scope_of({document(1, "EXACT")}));
  EXPECT_EQ(full.hit_count(), 5000);
  EXPECT_FALSE(full.cut_mark);

  // Documents after the cut still give their words to the word list, in either order of keys.
  auto later = search("word", scope_of({document(1, "MANY"), document(2, "EXACT")}));
  EXPECT_TRUE(later.cut_mark);
  EXPECT_EQ(later.hit_list.back(), (Hit{1, at(200, 25)}));
  ASSERT_EQ(later.word_list.size(), 2u);
  EXPECT_EQ(later.word_list[1].document_key, 2);
  auto reversed_scope = scope_of({document(2, "EXACT"), document(1, "MANY")});
  auto reversed = search("word", reversed_scope);
  EXPECT_EQ(reversed.hit_list, later.hit_list);
  EXPECT_TRUE(reversed.cut_mark);
}

// A line is one hit: several matching words on it, or a text hit and an annotation of it, give
// one hit, so the count and the cut at 5000 count lines.
TEST_F(SearchTest, ALineIsOneHitHoweverManyOfItsWordsAndAnnotationsMatch) {
  testing::PageLines pages(130, std::vector<std::string>(25, "cohen trump"));  // 3250 lines
  write_document_set(make_image(pages, "PAIRS"), dir_, "PAIRS", 1);
  {
    AnnotationFile e(document_file_path(dir_ / "PAIRS", 'E', 1));
    ASSERT_EQ(e.add_annotation(at(1, 1), AnnotationType::note, "cohen again"), AnnotationOutcome::done);
  }
  auto scope = scope_of({document(1, "PAIRS")});
  for (const char* text : {"cohen+trump", "\\n cohen", "cohen^1^trump", "c*+t*", "*o*"}) {
    auto e = search(text, scope);
    EXPECT_EQ(e.hit_count(), 3250) << text;
    EXPECT_FALSE(e.cut_mark) << text;
    EXPECT_EQ(std::adjacent_find(e.hit_list.begin(), e.hit_list.end()), e.hit_list.end()) << text;
  }
}

// The cut counts lines across documents read on several threads: 20 documents of 300 lines,
// two matching words a line, are cut after the 5000th line, in document order.
TEST_F(SearchTest, TheCutCountsLinesAcrossDocumentsReadOnSeveralThreads) {
  std::vector<SearchDocument> documents;
  for (int k = 1; k <= 20; ++k) {
    const std::string name = "PART" + std::to_string(k);
    write_document_set(make_image(testing::PageLines(12, std::vector<std::string>(25, "cohen trump")), name), dir_,
                       name, 1);
    documents.push_back(document(k, name));
  }
  auto e = search("cohen+trump", scope_of(documents));
  EXPECT_TRUE(e.cut_mark);
  ASSERT_EQ(e.hit_count(), 5000);
  EXPECT_EQ(e.hit_list[299], (Hit{1, at(12, 25)}));
  EXPECT_EQ(e.hit_list.back(), (Hit{17, at(8, 25)}));  // 16 whole documents and 200 lines
  EXPECT_EQ(e.word_list.size(), 40u);                  // every document names its two words
}

// Common words have no occurrences. Inside a phrase or a distance search one is a gap that
// widens the distance to the next word; alone it finds nothing and the report names it.
TEST_F(SearchTest, ACommonWordInAPhraseIsAGap) {
  write_document_set(
      make_image({{"bill of lading", "bill", "of", "lading", "", "", "bill", "", "", "", "lading"}}, "CARGO"), dir_,
      "CARGO", 1);
  auto scope = scope_of({document(1, "CARGO")});
  struct Case {
    const char* expression;
    std::vector<std::int16_t> lines;
  } cases[] = {
      {"bill^3^lading", {at(1, 1), at(1, 4)}},
      {"bill of lading", {at(1, 1), at(1, 4)}},  // as bill^3^lading
      {"bill lading", {at(1, 1)}},               // within two lines
      {"bill of the lading", {at(1, 1), at(1, 4)}},
      {"of lading", {at(1, 1), at(1, 4), at(1, 11)}},
  };
  for (const auto& c : cases) EXPECT_EQ(lines_of(search(c.expression, scope)), c.lines) << c.expression;
  SearchReport report;
  auto alone = search("of", scope, &report);
  EXPECT_TRUE(alone.hit_list.empty());
  EXPECT_EQ(report.common_word, "of");
}

// An annotation text is cut into words as the importer cuts the text, so the words of a text
// keep "-" and "'" between letters and ":" "," "." "/" between digits in an annotation too.
TEST_F(SearchTest, AnnotationWordsAreCutAsTheTextIsCut) {
  {
    AnnotationFile e(document_file_path(dir_ / "SMITH", 'E', 1));
    ASSERT_EQ(e.add_annotation(at(1, 3), AnnotationType::cross_reference, "C-Span clip at 9:21, see Mar-a-Lago."),
              AnnotationOutcome::done);
    ASSERT_EQ(e.add_annotation(at(1, 5), AnnotationType::note, "didn't pay $5,000 on 4/30/24 (see 12.5)"),
              AnnotationOutcome::done);
  }
  struct Case {
    const char* expression;
    bool found;
  } cases[] = {
      {"\\-t\\x c-span", true}, {"\\-t\\x 9:21", true},   {"\\-t\\x mar-a-lago", true}, {"\\-t\\x MAR-A-LAGO", true},
      {"\\-t\\x clip", true},   {"\\-t\\x *span", true},  {"\\-t\\x span", false},      {"\\-t\\x lago", false},
      {"\\-t\\x 21", false},    {"\\-t\\n didn't", true}, {"\\-t\\n 5,000", true},      {"\\-t\\n 4/30/24", true},
      {"\\-t\\n 12.5", true},   {"\\-t\\n didn", false},  {"\\-t\\n 000", false},
  };
  auto scope = scope_of({document(1, "SMITH")});
  for (const auto& c : cases) EXPECT_EQ(!search(c.expression, scope).hit_list.empty(), c.found) << c.expression;
}

TEST_F(SearchTest, AnnotationSwitchesAddTheLinesOfMatchingAnnotations) {
  {
    AnnotationFile e(document_file_path(dir_ / "SMITH", 'E', 1));
    ASSERT_EQ(e.add_annotation(at(1, 6), AnnotationType::note, "Discussed the CONTRACT,\r\nat length"),
              AnnotationOutcome::done);
    ASSERT_EQ(e.add_annotation(at(1, 9), AnnotationType::issue, "truck-damages"), AnnotationOutcome::done);
    ASSERT_EQ(e.add_annotation(at(1, 7), AnnotationType::cross_reference, "see Exhibit 5"), AnnotationOutcome::done);
    ASSERT_EQ(e.add_annotation(at(2, 1), AnnotationType::marker, ""), AnnotationOutcome::done);
  }
  struct Case {
    const char* expression;
    std::vector<std::int16_t> lines;
  } cases[] = {
      {"\\n contract", {at(1, 1), at(1, 6), at(2, 1)}},  // the note's line is added to the text hits
      {"\\-t\\n contract", {at(1, 6)}},                  // only the notes
      {"\\-t\\n contr*", {at(1, 6)}},
      {"\\-t\\n *ract", {at(1, 6)}},
      {"\\-t\\n contract length", {at(1, 6)}},  // every term in the note
      {"\\-t\\n contract zebra", {}},
      {"\\-t\\n contract<contract>", {}},
      {"\\-t\\i contract", {}},  // the note is not an issue
      {"\\-t\\i truck", {}},     // "-" between letters stays in the word
      {"\\-t\\i truck-damages", {at(1, 9)}},
      {"\\-t\\n\\i contract+truck*", {at(1, 6), at(1, 9)}},
      {"\\-t\\x exhibit 5", {at(1, 7)}},
      {"\\-t\\m anything", {at(2, 1)}},  // every marker
  };
  auto scope = scope_of({document(1, "SMITH")});
  for (const auto& c : cases) EXPECT_EQ(lines_of(search(c.expression, scope)), c.lines) << c.expression;
}

TEST_F(SearchTest, NothingToSearchGivesEmptyLists) {
  auto scope = scope_of({document(1, "SMITH")});
  KeywordEntry e;
  e.text = "^2^car";
  e.hit_list = {{1, 1}};
  e.word_list = {{1, 500}};
  e.cut_mark = true;
  search_keyword(e, scope);
  EXPECT_TRUE(e.hit_list.empty());
  EXPECT_TRUE(e.word_list.empty());
  EXPECT_FALSE(e.cut_mark);
  EXPECT_TRUE(search("car", scope_of({})).hit_list.empty());
}

}  // namespace
}  // namespace vbtx
