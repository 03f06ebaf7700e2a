/*
 * Checks the keyword reports, DOC by KEY (format 1) and DOC by PAG (format 2), against the printed
 * lines. A test writes documents, sets keywords and usually the line limit and Q&A context, then
 * queues F7 and the keys that follow for run() to play. The program prints a cover page, then for
 * a document its heading and a window of lines around a hit that no earlier window has shown.
 * report_body cuts off the cover, so that most comparisons start at the first document.
 * Dictionaries that cannot be used, an absent printer and Esc are covered too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "support/cups_scheduler.h"

#include "autosummary_fixture.h"
#include "platform/files.h"
#include "setup/control_file.h"

namespace vbtx::testing {
namespace {

PageLines sample_pages() {
  return {{
      "Q. Did you sign the contract?",
      "A. Yes.",
      "Q. Whence?",
      "A. In May, [ sic ] I think.",
      "Q. Who else was there?",
      "A. Napoleon.",
      "Q. And the contract was signed?",
      "A. Yes, the contract was signed.",
  }};
}

std::vector<std::string> report_body(const std::vector<std::string>& lines) {
  // The count of 1000 stands for the rest of the report, since lines_from stops at the last line;
  // without this heading the result is empty.
  return lines_from(lines, "JONES                 01/02/93   DOCUMENT # 1 ", 1000);
}

TEST(KeywordReport, DocByKeyPrintsTheCoverPageAndOneWindowPerHitOutsideEarlierWindows) {
  AutoSummaryFixture f;
  f.write_case({make_document(sample_pages())});
  f.set_case_settings(1, false);
  f.set_keywords({"contract"});
  f.print();
  f.exit();
  EXPECT_EQ(f.run(), Chain::to("VBTX003"));
  const auto lines = f.printed();
  ASSERT_GE(lines.size(), 60u);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1], "Page   1                  V E R B A T R I X  kq                 DOC by KEY");
  EXPECT_EQ(lines[2], "AUTO-SUMMARY" + std::string(47, ' ') + "Run Date 01-02-1993");
  EXPECT_EQ(lines[3], "Case SMITH V. JONES");
  EXPECT_EQ(lines[4], std::string(79, '='));
  EXPECT_EQ(lines[6], "        1  DOCUMENTS");
  EXPECT_EQ(lines[11], "        KEYWORDS");
  EXPECT_EQ(lines[14], "        contract____________________________________");
  // 41 - 1 empty lines after the keywords, then the next page.
  EXPECT_EQ(lines[55], "\x0C");
  EXPECT_EQ(lines[56], "Page   2                  V E R B A T R I X  kq                 DOC by KEY");
  const std::vector<std::string> expected = {
      "JONES                 01/02/93   DOCUMENT # 1 ",
      std::string(65, '-'),
      std::string(33, ' ') + "- - - - -",
      "contract",
      "        [    1: 1]  Occ #  1 of 3 ",
      "  JONES              01/02/93",
      "",
      " 1 Q. Did you sign the contract? ",
      " 2 A. Yes. ",
      std::string(33, ' ') + "- - - - -",
      "contract",
      "        [    1: 6]  Occ #  2 of 3 ",
      "  JONES              01/02/93",
      "",
      " 6 A. Napoleon. ",
      " 7 Q. And the contract was signed? ",
      " 8 A. Yes, the contract was signed. ",
      "REPORT COMPLETED.",
      "\x0C",
  };
  EXPECT_EQ(report_body(lines), expected);
}

TEST(KeywordReport, LineLimitZeroPrintsTheHitLineAloneWithoutKeywordOrOccurrenceLine) {
  AutoSummaryFixture f;
  f.write_case({make_document(sample_pages())});
  f.set_case_settings(0, false);
  f.set_keywords({"napoleon"});
  f.print();
  f.exit();
  f.run();
  const std::vector<std::string> expected = {
      "JONES                 01/02/93   DOCUMENT # 1 ",
      std::string(65, '-'),
      std::string(33, ' ') + "- - - - -",
      "        [    1: 6]",
      "",
      " 6 A. Napoleon. ",
      "REPORT COMPLETED.",
      "\x0C",
  };
  EXPECT_EQ(report_body(f.printed()), expected);
}

TEST(KeywordReport, QaContextPrintsFromTheQuestionToTheLineBeforeTheNextQuestion) {
  AutoSummaryFixture f;
  f.write_case({make_document(sample_pages())});
  f.set_case_settings(5, true);
  f.set_keywords({"sic"});
  f.print();
  f.exit();
  f.run();
  const auto body = report_body(f.printed());
  // Skips the document heading, the rule, the separator, the keyword, the place and the witness
  // line.
  const std::vector<std::string> window(body.begin() + 6, body.end());
  const std::vector<std::string> expected = {
      "", " 3 Q. Whence? ", " 4 A. In May, [sic] I think. ", "REPORT COMPLETED.", "\x0C",
  };
  EXPECT_EQ(window, expected);
  EXPECT_EQ(body[4], "        [    1: 3]  Occ #  1 of 1 ");
}

TEST(KeywordReport, AWindowCrossingAPagePrintsThePageLineAndHighlightsHitsWithThePrinterCodes) {
  AutoSummaryFixture f;
  // With 3 lines a page from page 7 on, the hit is the last line of page 7. A limit of 1 takes
  // 7:2, 7:3 and 8:1, so the window has to cross into page 8.
  f.write_case({make_document({{"one", "two", "three contract"}, {"four", "five"}}, "JONES", 3, 7)});
  {
    ControlFileImage image = default_control_file();
    image.set_print_mode_on(2, "<b");
    image.set_print_mode_off(2, "b>");
    // The channel has to be open before write_control_file can write the printer codes through it,
    // and both steps must precede run().
    f.channels.control_file = RecordFile(f.path("VBTX.CTL"), control_channel_record_length);
    write_control_file(f.channels.control_file, image);
  }
  f.set_case_settings(1, false);
  f.set_keywords({"contract"});
  f.print();
  f.exit();
  f.run();
  const auto body = report_body(f.printed());
  // The codes of mode 2 enclose the number of the hit line and the word found, each separately;
  // lines without a hit get none.
  const std::vector<std::string> expected = {
      "JONES                 01/02/93   DOCUMENT # 1 ",
      std::string(65, '-'),
      std::string(33, ' ') + "- - - - -",
      "contract",
      "        [    7: 2]  Occ #  1 of 1 ",
      "  JONES              01/02/93",
      "",
      " 2 two ",
      "<b 3b> three <bcontractb> ",
      "Page  8 ",
      " 1 four ",
      "REPORT COMPLETED.",
      "\x0C",
  };
  EXPECT_EQ(body, expected);
}

// The report of "elephant" (no hits) over ADAMS and JONES, after `damage` has done its work
// on the first document's dictionary.
std::vector<std::string> report_with_damaged_dictionary(
    const std::function<void(const std::filesystem::path& dictionary)>& damage) {
  AutoSummaryFixture f;
  f.write_case({make_document(sample_pages(), "ADAMS"), make_document(sample_pages(), "JONES")});
  // Has to come after write_case, which creates the case's files, and before run(). DOC1 belongs
  // to ADAMS, which leaves JONES intact to show that the report goes on.
  damage(f.path("DOC1.D1"));
  f.set_case_settings(1, false);
  f.set_keywords({"elephant"});
  f.print();
  f.exit();
  f.run();
  return f.printed();
}

TEST(KeywordReport, NoHitsAndAMissingDictionaryAreReportedAndTheReportGoesOn) {
  const auto lines = report_with_damaged_dictionary([](const auto& d) { remove_file(d); });
  const auto body =
      lines_from(lines, "ADAMS              Vol 1    DOC1 NOT FOUND IN THE CURRENT DIRECTORY  --  DOC# 1 ", 8);
  EXPECT_EQ(lines[55], "\x0C");  // the lines begin page 2
  // The notice takes the place of the document heading, and no NO OCCURRENCES line follows it,
  // unlike for JONES, whose dictionary was searched.
  const std::vector<std::string> expected = {
      "ADAMS              Vol 1    DOC1 NOT FOUND IN THE CURRENT DIRECTORY  --  DOC# 1 ",
      std::string(65, '-'),
      "",
      "JONES                 01/02/93   DOCUMENT # 2 ",
      std::string(65, '-'),
      "",
      "elephant    NO OCCURRENCES",
      "REPORT COMPLETED.",
  };
  EXPECT_EQ(body, expected);
}

TEST(KeywordReport, ADamagedDictionaryIsSaidToBeUnreadableNotMissing) {
  const auto lines = report_with_damaged_dictionary([](const auto& d) { replace_file(d, std::string(40, '\xff')); });
  const std::string head = "ADAMS              Vol 1    DOC1 DICTIONARY CANNOT BE READ: ";
  // The reason between the colon and the document number is left open; just the text on either
  // side of it is fixed.
  const auto notice =
      std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(head); });
  ASSERT_NE(notice, lines.end());
  EXPECT_TRUE(notice->ends_with("  --  DOC# 1 ")) << *notice;
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("NOT FOUND") != std::string::npos; }),
            0);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "JONES                 01/02/93   DOCUMENT # 2 "), lines.end());
}

TEST(KeywordReport, EmptyKeywordListReturnsAtOnce) {
  AutoSummaryFixture f;
  f.write_case({make_document(sample_pages())});
  // F7 comes back to the screen without printing, not even a form feed, so F10 is still needed to
  // leave.
  f.print();
  f.exit();
  EXPECT_EQ(f.run(), Chain::to("VBTX003"));
  EXPECT_EQ(f.printed_text(), "");
}

TEST(KeywordReport, DocByPageMergesTheKeywordsInPageOrder) {
  AutoSummaryFixture f;
  f.write_case({make_document(sample_pages())});
  f.set_case_settings(0, false);
  f.set_keywords({"napoleon", "whence"});
  f.choose_format(2);
  f.print();
  f.exit();
  f.run();
  const auto lines = f.printed();
  EXPECT_EQ(lines[1], "Page   1                  V E R B A T R I X  kq                 DOC by PAG");
  const auto body = report_body(lines);
  ASSERT_GE(body.size(), 10u);
  EXPECT_EQ(body[3], "        [    1: 3]");
  EXPECT_EQ(body[5], " 3 Q. Whence? ");
  EXPECT_EQ(body[7], "        [    1: 6]");
  EXPECT_EQ(body[9], " 6 A. Napoleon. ");
}

// Each passage of a page-ordered run is headed by the keywords that hit inside it: apart,
// each window names its own keyword; joined in one window, both, in the order of the list.
TEST(KeywordReport, DocByPagePassagesAreHeadedByTheKeywordsThatHitInThem) {
  struct Case {
    int line_limit;
    std::vector<std::string> headings;
  } cases[] = {{1, {"whence", "napoleon"}}, {3, {"napoleon", "whence"}}};
  for (const Case& c : cases) {
    AutoSummaryFixture f;
    f.write_case({make_document(sample_pages())});
    f.set_case_settings(c.line_limit, false);
    f.set_keywords({"napoleon", "whence"});
    f.choose_format(2);
    f.print();
    f.exit();
    f.run();
    const auto body = report_body(f.printed());
    std::vector<std::string> headings;
    // Collects the lines between a separator and the place line; rfind with position 0 tests
    // whether a line starts with the bracket text.
    for (std::size_t i = 0; i + 1 < body.size(); ++i)
      if (body[i] == std::string(33, ' ') + "- - - - -")
        for (std::size_t j = i + 1; j < body.size() && body[j].rfind("        [", 0) != 0; ++j)
          headings.push_back(body[j]);
    EXPECT_EQ(headings, c.headings) << "line limit " << c.line_limit;
  }
}

// F7 with a printer that does not exist: "PRINTER NOT INSTALLED" with the scheduler's
// reason, one key, and back to the report menu; never the device error line.
TEST(KeywordReport, AMissingCupsPrinterIsNotInstalledAndLeavesForTheReportMenu) {
  CupsScheduler cups;
  if (!cups.running()) GTEST_SKIP() << cups.why_not();
  AutoSummaryFixture f;
  f.write_case({make_document(sample_pages())});
  // Replaces the fixture's file: setting, so the name is taken as that of a printer.
  f.settings_map["VBTX_PRINTER"] = "NOSUCH";
  f.set_keywords({"contract"});
  std::string shown, reason;
  // The texts are copied while the notice is on the screen and checked after run(), when the
  // screen may have moved on.
  f.print().then([&] {
    shown = f.screen.text(12, 22, 28);
    reason = f.screen.row_text(25);
  });
  f.keys.type("x");
  EXPECT_EQ(f.run(), Chain::to(program_name::report_menu));
  EXPECT_EQ(shown, "       PRINTER NOT INSTALLED");
  EXPECT_EQ(reason.find("error in line"), std::string::npos) << reason;
  EXPECT_NE(reason.find_first_not_of(' '), std::string::npos);
  EXPECT_TRUE(cups.jobs().empty());
}

TEST(KeywordReport, EscDuringTheReportEndsItWithReportCompleted) {
  AutoSummaryFixture f;
  f.write_case({make_document(sample_pages())});
  f.set_case_settings(1, false);
  f.set_keywords({"contract"});
  f.print();
  // Queued directly behind F7, so it is read during the report, which stops after the document
  // heading and before the first window. The closing line and the form feed are still printed, and
  // the screen comes back for F10.
  f.keys.press_character(keychar::esc);
  f.exit();
  f.run();
  const auto body = report_body(f.printed());
  const std::vector<std::string> expected = {"JONES                 01/02/93   DOCUMENT # 1 ", std::string(65, '-'),
                                             "REPORT COMPLETED.", "\x0C"};
  EXPECT_EQ(body, expected);
}

}  // namespace
}  // namespace vbtx::testing
