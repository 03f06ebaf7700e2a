// Condensed transcripts read back with poppler: the number of sheets, the frames' text, the
// word index and the annotations.

#include "condensed/condensed_transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "condensed/word_index.h"
#include "support/pdf_readback.h"
#include "viewer/document_image.h"
#include "viewer/document_set.h"
#include "viewer/document_writer.h"
#include "viewer/x_file.h"

namespace vbtx {
namespace {

namespace fs = std::filesystem;

// Volume 1 of DEPO: pages 10 to 16, page 13 a gap without text; line l of page p holds
// "line<p>x<l>" and the words given for it below.
class CondensedTranscriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder name, so tests of this fixture running side by side
    // with the same seed don't share files. Clearing the folder first drops whatever an aborted
    // run left there.
    dir = fs::temp_directory_path() /
          ("vbtx-condensed-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    DocumentImage image;
    image.case_name = "LEE V. PARR";
    image.witness = "ANN LEE";
    image.date = "05/06/24";
    image.lines_per_page = 5;
    image.first_page = 10;
    // These 300 filler words take the first positions of the word list, and the search in `word`
    // starts behind them. The first test word, line10x1, therefore gets first_word + 300 and alpha
    // gets first_word + 301, which each later alpha reuses.
    for (int i = 0; i < 300; ++i) image.words.push_back("common" + std::to_string(1000 + i));
    auto word = [&](const std::string& w) {
      auto at = std::find(image.words.begin() + 300, image.words.end(), w);
      // The insertion may move the list's storage, so `at` is taken from its result and the
      // position is measured from a fresh begin().
      if (at == image.words.end()) at = image.words.insert(image.words.end(), w);
      return token_value::first_word + static_cast<int>(at - image.words.begin());
    };
    for (int page = 10; page <= 16; ++page) {
      ImagePage p;
      if (page != 13) {
        for (int line = 1; line <= 5; ++line) {
          p.add_line(true, line);
          p.add_token({word("line" + std::to_string(page) + "x" + std::to_string(line)), 0});
          if ((page == 10 && line == 1) || (page == 14 && line == 2)) p.add_token({word("alpha"), 0});
          // The second alpha on 10:1 gives one line a repeated word, which the word index test
          // needs.
          if (page == 10 && line == 1) p.add_token({word("alpha"), 0});
          if (page == 16 && line == 5) p.add_token({word("zulu"), 0});
        }
      }
      // Page 13 is stored too, though empty. Page numbers follow from first_page and the position,
      // so leaving it out would turn page 14 into page 13.
      image.pages.push_back(p);
    }
    write_document_set(image, dir, "DEPO", 1);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Each call opens the set from its files again, so a test sees what was written to disk and not
  // the state of an earlier Document.
  Document open() const { return Document::open(dir / "DEPO", 1); }

  fs::path dir;
};

TEST_F(CondensedTranscriptTest, SheetCountIsPagesWithTextPerSheetPlusTheIndex) {
  struct Case {
    int per_sheet;
    bool index;
    int sheets;
  };
  // Six pages with text: 2 sheets of 4, 3 of 2, 6 of 1; the index takes one sheet.
  for (const Case& c : std::vector<Case>{{4, true, 3}, {2, true, 4}, {1, true, 7}, {4, false, 2}}) {
    CondensedOptions options;
    options.pages_per_sheet = c.per_sheet;
    options.word_index = c.index;
    // Each round overwrites the same file, so it has to be read back before the next round starts.
    const fs::path pdf = dir / "out.pdf";
    const CondensedResult r = write_condensed_transcript(open(), pdf, options);
    EXPECT_EQ(r.pages, 6);
    EXPECT_EQ(r.sheets, c.sheets) << c.per_sheet << c.index;
    const testing::PdfReadback back = testing::read_pdf(pdf);
    ASSERT_TRUE(back.loaded);
    EXPECT_EQ(back.pages, c.sheets) << c.per_sheet << c.index;
    // The last sheet's own number equals the total, index sheet included: "Page 3 of 3" for four
    // pages a sheet with the index.
    EXPECT_NE(back.page_text.back().find("Page " + std::to_string(c.sheets) + " of " + std::to_string(c.sheets)),
              std::string::npos);
  }
}

TEST_F(CondensedTranscriptTest, FramesKeepThePrintedPageNumbersAndTheLineNumbers) {
  const fs::path pdf = dir / "out.pdf";
  write_condensed_transcript(open(), pdf, {});
  const testing::PdfReadback back = testing::read_pdf(pdf);
  // The checks below index the first two sheets, so a wrong count has to end the test here. With
  // the default options the six pages fill two sheets, 10, 11, 12 and 14 on the first, and the
  // index is the third.
  ASSERT_EQ(back.pages, 3);
  const std::string& first = back.page_text[0];
  for (const char* text : {"LEE V. PARR", "ANN LEE", "Page 10", "Page 11", "Page 12", "Page 14",
                           "1 line10x1 alpha alpha", "5 line12x5", "Page 1 of 3"})
    EXPECT_NE(first.find(text), std::string::npos) << text << "\n" << first;
  // The gap has no frame; the next page keeps its number.
  EXPECT_EQ(first.find("Page 13"), std::string::npos);
  EXPECT_NE(back.page_text[1].find("Page 15"), std::string::npos);
  EXPECT_NE(back.page_text[1].find("Page 16"), std::string::npos);
  for (const testing::PdfFontUse& f : back.fonts) EXPECT_TRUE(f.embedded) << f.name;
}

TEST_F(CondensedTranscriptTest, WordIndexListsIndexedWordsAlphabeticallyWithEveryOccurrence) {
  const std::vector<WordIndexEntry> index = document_word_index(open());
  ASSERT_FALSE(index.empty());
  EXPECT_EQ(index.front().word, "alpha");
  EXPECT_EQ(index.back().word, "zulu");
  EXPECT_TRUE(std::is_sorted(index.begin(), index.end(), [](auto& a, auto& b) { return a.word < b.word; }));
  // A line holding a word twice is one occurrence of it, as the occurrence chains count them.
  EXPECT_EQ(index.front().lines, (std::vector<PrintedLine>{{10, 1}, {14, 2}}));
  EXPECT_EQ(index.back().lines, (std::vector<PrintedLine>{{16, 5}}));
  // The count also shows that the filler words stay out: common1000 would sort between alpha and
  // line10x1, where the checks of the first and last entry don't look.
  EXPECT_EQ(index.size(), 2u + 30u);  // alpha, zulu and one word for each of the 30 lines

  const fs::path pdf = dir / "out.pdf";
  write_condensed_transcript(open(), pdf, {});
  // The index follows the two sheets of frames. The number behind a word counts lines, so alpha
  // has 2 although it stands in the text three times.
  const std::string text = testing::read_pdf(pdf).page_text.at(2);
  for (const char* expected : {"WORD INDEX", "alpha (2)", "10:1, 14:2", "zulu (1)", "16:5", "line15x3 (1)"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

TEST_F(CondensedTranscriptTest, AnnotatedLinesAreMarkedAndListedInPageOrder) {
  {
    Document doc = open();
    const XHeader& x = doc.header().x;
    // Turns a printed page into its position in the volume, counted from 1, with the empty page 13
    // included: page 11 is 2 and page 14 is 5.
    auto g = [&](int page, int line) { return global_line(page - 10 + 1, line, 5); };
    // The annotation on the latest page is added first, so the page order checked at the end can't
    // come from the order of adding.
    ASSERT_EQ(add_line_annotation(doc.annotation_file(), doc.text_file(), x, g(14, 2), AnnotationType::issue, "MOTIVE"),
              AnnotationOutcome::done);
    ASSERT_EQ(add_line_annotation(doc.annotation_file(), doc.text_file(), x, g(11, 3), AnnotationType::cross_reference,
                                  "Exhibit 9"),
              AnnotationOutcome::done);
    ASSERT_EQ(add_line_annotation(doc.annotation_file(), doc.text_file(), x, g(11, 3), AnnotationType::note,
                                  "Ask about\r\nthe ledger\n\r"),
              AnnotationOutcome::done);
  }
  CondensedOptions options;
  options.annotations = true;
  const fs::path pdf = dir / "out.pdf";
  const CondensedResult r = write_condensed_transcript(open(), pdf, options);
  EXPECT_EQ(r.annotations, 3);
  // Two sheets of frames, one of the index and one of annotations.
  EXPECT_EQ(r.sheets, 4);
  const testing::PdfReadback back = testing::read_pdf(pdf);
  ASSERT_EQ(back.pages, 4);
  // The two annotations on 11:3 share one pair of brackets, a letter for each.
  EXPECT_NE(back.page_text[0].find("[XN]"), std::string::npos) << back.page_text[0];
  EXPECT_NE(back.page_text[0].find("[I]"), std::string::npos) << back.page_text[0];
  const std::string& appendix = back.page_text[3];
  const auto at = [&](const char* s) { return appendix.find(s); };
  // These checks must come before the comparisons: a missing text yields npos, the largest value,
  // and would pass as the right side of EXPECT_LT.
  ASSERT_NE(at("ANNOTATIONS"), std::string::npos) << appendix;
  ASSERT_NE(at("11:3 [X] Exhibit 9"), std::string::npos) << appendix;
  ASSERT_NE(at("11:3 [N] Ask about"), std::string::npos) << appendix;
  ASSERT_NE(at("the ledger"), std::string::npos) << appendix;
  ASSERT_NE(at("14:2 [I] MOTIVE"), std::string::npos) << appendix;
  EXPECT_LT(at("[X] Exhibit 9"), at("[N] Ask about"));
  EXPECT_LT(at("[N] Ask about"), at("[I] MOTIVE"));
}

TEST_F(CondensedTranscriptTest, AFileThatCannotBeWrittenIsAnErrorAndLeavesNothing) {
  // The parent folder is never created, which makes the write fail while the document itself opens
  // as in the other tests.
  const fs::path pdf = dir / "no-such-folder" / "out.pdf";
  EXPECT_THROW(write_condensed_transcript(open(), pdf, {}), RunTimeError);
  EXPECT_FALSE(fs::exists(pdf));
}

}  // namespace
}  // namespace vbtx
