/*
 * Checks the issue summaries, formats 4 (alpha), 5 (date) and 6 (page), by their printed lines. A
 * test writes documents, hangs issues and notes on their lines, sets a keyword that normally ends
 * in the issue switch, and queues the format, F7 and F10 before run() plays them. The program
 * picks the matching issues, orders them by place or by sort text and prints them with their
 * notes; the tests then read the printer file back.
 */
#include <gtest/gtest.h>

#include "autosummary/summary_work_file.h"
#include "autosummary_fixture.h"
#include "platform/files.h"

namespace vbtx::testing {
namespace {

PageLines pages() {
  PageLines p;
  for (int page = 0; page < 3; ++page) {
    std::vector<std::string> lines;
    for (int line = 1; line <= 10; ++line)
      lines.push_back("word" + std::to_string(page) + " line" + std::to_string(line));
    p.push_back(lines);
  }
  return p;
}

std::vector<std::string> after_header(const std::vector<std::string>& lines) {
  // The summary page header is 6 lines (with one document 7) and an empty line.
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == std::string(79, '='))
      return std::vector<std::string>(lines.begin() + static_cast<long>(i) + 1, lines.end());
  return {};
}

TEST(IssueSummary, PageSummaryPairsIssuesWithNotesInLineOrderAndPrintsCitedPassages) {
  AutoSummaryFixture f;
  f.write_case({make_document(pages(), "JONES", 10, 1)});
  // The page argument counts from 1, as the place 2: 4 below shows. Page 2 is annotated before
  // page 1, so the expected order cannot come from the order of entry.
  f.annotate(1, 2, 4, AnnotationType::issue, "Damage claim");
  f.annotate(1, 2, 4, AnnotationType::note, "first note line\n\rsee [3:2-3:3] here\n\r");
  f.annotate(1, 1, 2, AnnotationType::issue, "Damage, lost wages");
  f.annotate(1, 1, 2, AnnotationType::note, "short\n\r");
  // This issue and the next must stay out of the report: this one has no note to pair with, and
  // Damages is a different word from damage.
  f.annotate(1, 1, 5, AnnotationType::issue, "Damage without note");
  f.annotate(1, 1, 7, AnnotationType::issue, "Damages");
  f.annotate(1, 1, 7, AnnotationType::note, "not this one\n\r");
  f.set_keywords({"damage\\i"});
  f.choose_format(6);
  f.print();
  f.exit();
  f.run();
  const auto lines = f.printed();
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "SMITH V. JONES" + std::string(56, ' ') + "PAGE  1 ");
  EXPECT_EQ(lines[2], std::string(30, ' ') + "V E R B A T R I X  kq");
  EXPECT_EQ(lines[3], "SUMMARIZATION REPORT" + std::string(15, ' ') + "PAGE  SMRY" + std::string(14, ' ') +
                          "Run Date 01-02-1993");
  EXPECT_EQ(lines[5], "JONES              Vol 1");
  const std::vector<std::string> expected = {
      "JONES              Vol 1",
      "",
      "  Damage, lost wages",
      std::string(69, ' ') + "[    1: 2]",
      std::string(13, ' ') + "  short",
      "",
      "  Damage claim",
      std::string(69, ' ') + "[    2: 4]",
      std::string(13, ' ') + "  first note line",
      std::string(13, ' ') + "  see [3:2-3:3] here",
      "",
      " 2 word2 line2 ",
      " 3 word2 line3 ",
      "",
      "",
      "\x0C",
  };
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 5, lines.end()), expected);
  EXPECT_FALSE(file_exists(f.path(work_file::name)));
}

TEST(IssueSummary, AlphaSummaryGroupsEqualSortTextsUnderOneTitleWithItsDate) {
  AutoSummaryFixture f;
  f.write_case({make_document(pages(), "JONES", 10, 1), make_document(pages(), "ADAMS", 10, 1)});
  f.annotate(1, 1, 3, AnnotationType::issue, "damages 3/5/91");
  f.annotate(1, 1, 3, AnnotationType::note, "one\n\r");
  // Differs from the JONES issue in case and blanks only. Both give the sort text DAMAGES
  // ^^910305, so they share one title, and the date stands beside the first note line of the group
  // without being repeated for the second entry.
  f.annotate(2, 1, 1, AnnotationType::issue, "Damages  3/5/91");
  f.annotate(2, 1, 1, AnnotationType::note, "two\n\rthree\n\r");
  f.annotate(1, 2, 1, AnnotationType::issue, "Alpha first");
  f.annotate(1, 2, 1, AnnotationType::note, "four\n\r");
  f.set_keywords({"*\\i"});
  f.choose_format(4);
  f.print();
  f.exit();
  f.run();
  const auto body = after_header(f.printed());
  const std::string doc1 = std::string(43, ' ') + "ADAMS              Vol 1 ";
  const std::string doc2 = std::string(43, ' ') + "JONES              Vol 1 ";
  // ADAMS sorts before JONES in the case file, so it is document 1 of the selection.
  const std::vector<std::string> expected = {
      "",
      "  ALPHA FIRST",
      doc2 + "[    2: 1]",
      "             "
      "  four",
      "",
      "  DAMAGES",
      doc1 + "[    1: 1]",
      "     03/05/91  two",
      "               three",
      "",
      doc2 + "[    1: 3]",
      "               one",
      "",
      "\x0C",
  };
  EXPECT_EQ(body, expected);
}

TEST(IssueSummary, AKeywordWithoutIssueSwitchPrintsNothingAndNoMatchPrintsAHeaderOnly) {
  AutoSummaryFixture f;
  f.write_case({make_document(pages(), "JONES", 10, 1)});
  f.annotate(1, 1, 3, AnnotationType::issue, "damages");
  f.annotate(1, 1, 3, AnnotationType::note, "one\n\r");
  // Without the issue switch the keyword asks for no issue, although it equals the text of one;
  // just the form feed is sent.
  f.set_keywords({"damages"});
  f.choose_format(5);
  f.print();
  f.exit();
  f.run();
  EXPECT_EQ(f.printed_text(), "\x0C");

  AutoSummaryFixture g;
  g.write_case({make_document(pages(), "JONES", 10, 1)});
  g.annotate(1, 1, 3, AnnotationType::issue, "damages");
  // Has the switch, here as a capital, but matches no issue: the 7 header lines are printed all
  // the same, then the form feed.
  g.set_keywords({"elephant\\I"});
  g.choose_format(5);
  g.print();
  g.exit();
  g.run();
  const auto lines = g.printed();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[3], "SUMMARIZATION REPORT" + std::string(15, ' ') + "DATE  SMRY" + std::string(14, ' ') +
                          "Run Date 01-02-1993");
  EXPECT_EQ(lines[7], "\x0C");
}

TEST(IssueSummary, ACitationOutsideTheDocumentOrIncompletePrintsTheNoteLineAlone) {
  AutoSummaryFixture f;
  f.write_case({make_document(pages(), "JONES", 10, 1)});
  f.annotate(1, 1, 3, AnnotationType::issue, "x");
  // Page 12 is past the document's 3 pages; [2:5] names an existing line but lacks the second end
  // of the range. Neither prints a passage, and the note lines stay as written.
  f.annotate(1, 1, 3, AnnotationType::note, "see [12:5-12:9]\n\rsee [2:5]\n\r");
  f.set_keywords({"\\i"});
  f.choose_format(6);
  f.print();
  f.exit();
  f.run();
  const auto body = after_header(f.printed());
  const std::vector<std::string> expected = {
      "JONES              Vol 1",
      "",
      "  x",
      std::string(69, ' ') + "[    1: 3]",
      std::string(13, ' ') + "  see [12:5-12:9]",
      std::string(13, ' ') + "  see [2:5]",
      "",
      "\x0C",
  };
  EXPECT_EQ(body, expected);
}

}  // namespace
}  // namespace vbtx::testing
