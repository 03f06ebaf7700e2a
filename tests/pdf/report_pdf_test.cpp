/*
 * Feeds write_report_pdf reports made of text lines, form feeds and printer codes, then reads the
 * PDF back to check its pages, words, fonts and positions. Most tests go through draw(), which
 * supplies the bold codes, writes R.PDF in the test's own folder and returns the readback; word()
 * then finds a single word on a page. Reports with nothing to draw bypass draw(), because it
 * expects a file to be written. The last test checks escape_sequence_length by itself, on the byte
 * length of printer sequences.
 */
#include "pdf/report_pdf.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "support/pdf_readback.h"

namespace vbtx::pdf {
namespace {

namespace fs = std::filesystem;
using vbtx::testing::PdfReadback;
using vbtx::testing::PdfWord;
using vbtx::testing::read_pdf;

const std::string bold_on = "\x1B(s3B";
const std::string bold_off = "\x1B(s0B";

class ReportPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("vbtx-report-pdf-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Fills in both bold codes when the look has no code for switching on, so a test that sets its
  // own keeps them. A failed write is recorded with EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  PdfReadback draw(const std::string& report, ReportLook look = {}) {
    if (look.print_on_codes.empty()) {
      look.print_on_codes = bold_on;
      look.print_off_codes = bold_off;
    }
    EXPECT_TRUE(write_report_pdf(report, look, folder_ / "R.PDF"));
    return read_pdf(folder_ / "R.PDF");
  }
  // Finds the first word equal to the text on a page counted from 0, or null. The pointer leads
  // into `pdf`, which must outlive it.
  static const PdfWord* word(const PdfReadback& pdf, int page, const std::string& text) {
    for (const PdfWord& w : pdf.words[static_cast<std::size_t>(page)])
      if (w.text == text) return &w;
    return nullptr;
  }
  fs::path folder_;
};

TEST_F(ReportPdfTest, AFormFeedEndsAPageButAddsNoBlankPageAtTheStartOrTheEnd) {
  struct Case {
    std::string report;
    int pages;
  } cases[] = {
      {"one\r\n", 1},
      {"\x0C\r\nbanner\r\n\x0C\r\nreport\r\n\x0C\r\n", 2},  // print from disk: FF first and last
      {"one\r\n\x0C\x0Cthree\r\n\x0C", 3},                  // a blank page between two is kept
      {"no line end at all", 1},
  };
  // In the third case the first form feed ends page 1, the second ends an empty page 2, and the
  // one after "three" opens no fourth page.
  for (const Case& c : cases) {
    const auto pdf = draw(c.report);
    EXPECT_EQ(pdf.pages, c.pages) << c.report;
  }
  const auto pdf = draw("first page\r\n\x0Csecond page\r\n");
  ASSERT_EQ(pdf.pages, 2);
  EXPECT_NE(pdf.page_text[0].find("first page"), std::string::npos);
  EXPECT_NE(pdf.page_text[1].find("second page"), std::string::npos);
}

TEST_F(ReportPdfTest, TextBetweenThePrintCodesIsBoldAndTheCodesAreNotDrawn) {
  // The second bold stretch runs over a line end, so the bold state has to carry from one line to
  // the next.
  const auto pdf = draw("Q. Did you see " + bold_on + "ACCIDENT" + bold_off + " happen?\r\n" + bold_on +
                        "LASTS\r\nACROSS" + bold_off + " LINES\r\n");
  ASSERT_EQ(pdf.pages, 1);
  // Dropping only the ESC byte would leave the rest of the code as visible text, which is what
  // these two checks look for.
  EXPECT_EQ(pdf.page_text[0].find("(s3B"), std::string::npos) << pdf.page_text[0];
  EXPECT_EQ(pdf.page_text[0].find("(s0B"), std::string::npos) << pdf.page_text[0];
  for (const char* bold : {"ACCIDENT", "LASTS", "ACROSS"}) {
    const PdfWord* w = word(pdf, 0, bold);
    ASSERT_NE(w, nullptr) << bold << "\n" << pdf.page_text[0];
    EXPECT_EQ(w->font, "DejaVuSansMono-Bold") << bold;
  }
  for (const char* regular : {"happen?", "LINES", "see"}) {
    const PdfWord* w = word(pdf, 0, regular);
    ASSERT_NE(w, nullptr) << regular;
    EXPECT_EQ(w->font, "DejaVuSansMono") << regular;
  }
}

TEST_F(ReportPdfTest, TheLongestLineFitsThePageWidthAndTheMarginIsKept) {
  // Margins of 36 points on a 612 point sheet leave 540 points. At 200 columns that is 2.7 points
  // a column, so the type must shrink to about size 4.5.
  for (const std::size_t width : {84u, 132u, 200u}) {
    // Four columns are held back for the margin inserted next, which makes the line exactly
    // `width` columns long.
    std::string rule(width - 4, '=');
    rule.insert(0, "    ");  // a report margin of four columns
    const auto pdf = draw("LEFT\r\n    LEFT\r\n" + rule + "\r\n");
    ASSERT_EQ(pdf.pages, 1);
    // The rule is one word on one line: it did not wrap.
    const PdfWord* w = word(pdf, 0, std::string(width - 4, '='));
    ASSERT_NE(w, nullptr) << width << "\n" << pdf.page_text[0];
    EXPECT_LE(w->right, 612 - 36 + 0.5) << width;
    // The margin keeps its four columns: the indented word starts where the rule does.
    std::vector<const PdfWord*> lefts;
    for (const PdfWord& x : pdf.words[0])
      if (x.text == "LEFT") lefts.push_back(&x);
    ASSERT_EQ(lefts.size(), 2u);
    EXPECT_NEAR(lefts[0]->left, 36, 1);
    EXPECT_NEAR(lefts[1]->left, w->left, 0.5) << width;
    // Rules out an indent that was lost for both the word and the rule, which the comparison
    // before it would accept.
    EXPECT_GT(lefts[1]->left, lefts[0]->left + 1);
  }
}

TEST_F(ReportPdfTest, ALongPageIsSpacedToFitTheSheet) {
  std::string report;
  // Ninety lines in the 720 points between the margins leave about 8 points a line; at 12 points
  // they would need 1080.
  for (int i = 1; i <= 90; ++i) report += "line " + std::to_string(i) + "\r\n";
  const auto pdf = draw(report);
  ASSERT_EQ(pdf.pages, 1);
  const PdfWord* last = word(pdf, 0, "90");
  ASSERT_NE(last, nullptr);
  EXPECT_LE(last->bottom, 792 - 36 + 1);
}

TEST_F(ReportPdfTest, AReportWithNothingToDrawWritesNoFile) {
  // Nothing at all, a form feed alone, blank lines around a form feed, and print codes without
  // text all count as nothing to draw.
  for (const std::string report : {"", "\x0C", "\r\n\x0C\r\n   \r\n", "\x1B(s3B\x1B(s0B\x0C"}) {
    ReportLook look{"T", bold_on, bold_off};
    EXPECT_FALSE(write_report_pdf(report, look, folder_ / "EMPTY.PDF"));
    EXPECT_FALSE(fs::exists(folder_ / "EMPTY.PDF"));
  }
}

TEST(EscapeSequences, EachSequenceIsPassedOverWhole) {
  // The trailing x is not part of a sequence and shows that the count stops in time. In the second
  // case the lower-case o lets the sequence go on and the capital A ends it, giving 7 bytes.
  struct Case {
    std::string bytes;
    std::size_t length;
  } cases[] = {
      {"\x1B(s3Bx", 5},    // PCL bold on
      {"\x1B&l1o2Ax", 7},  // PCL with two values
      {"\x1B(10Ux", 5},    // PCL symbol set
      {"\x1B"
       "Ex",
       2},                 // ESC E
      {"\x1B-1x", 3},      // underline with its parameter
      {"\x1B[1;31mx", 7},  // ECMA-48
      {"\x1B", 1},
      {"x", 0},
  };
  // The message leaves out the first byte, which is ESC in all cases but the last. For a one-byte
  // string substr(1) is valid and empty.
  for (const Case& c : cases) EXPECT_EQ(escape_sequence_length(c.bytes, 0), c.length) << c.bytes.substr(1);
}

}  // namespace
}  // namespace vbtx::pdf
