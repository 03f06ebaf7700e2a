/*
 * Drives the auto-summary screen with a scripted keyboard and checks what it shows, what it leaves
 * in the hand-over block and the case header, and where it chains next. A test writes a case and
 * settings through AutoSummaryFixture, then queues keys; nothing is played until run(). Display
 * checks sit in then() callbacks between the keys, because they must see the screen as it stands
 * at that moment, while block, header and files are read after run() returns.
 */
#include <gtest/gtest.h>

#include "autosummary_fixture.h"
#include "platform/files.h"

namespace vbtx::testing {
namespace {

PageLines one_page() { return {{"Q. Did you sign the contract?", "A. Yes."}}; }

TEST(AutoSummaryScreen, ShowsTheKeywordsAndSettings) {
  AutoSummaryFixture f;
  f.write_case({make_document(one_page())});
  f.set_case_settings(7, false);
  f.set_keywords({"contract", "damage\\i"});
  f.keys.then([&] {
    EXPECT_EQ(f.screen.text(1, 4, 4), "Case");
    EXPECT_EQ(f.screen.text(1, 43, 7), " JONES ");
    EXPECT_EQ(f.screen.text(1, 71, 8), "01/02/93");
    // Keyword n stands on row n + 3 in a field of 44 characters from column 5, so row 6 below is
    // the empty third slot.
    EXPECT_EQ(f.screen.text(4, 2, 51), " > contract____________________________________    ");
    EXPECT_EQ(f.screen.text(5, 5, 12), "damage\\i____");
    EXPECT_EQ(f.screen.text(6, 5, 44), std::string(44, '_'));
    EXPECT_EQ(f.screen.text(4, 61, 16), "* Auto-Summary *");
    EXPECT_EQ(f.screen.text(7, 64, 7), "Printer");
    EXPECT_EQ(f.screen.text(10, 60, 12), "1 DOCUMENTS ");
    EXPECT_EQ(f.screen.text(11, 61, 16), "FMT = DOC by KEY");
    EXPECT_EQ(f.screen.text(12, 61, 15), "LINE LIMIT =  7");
    EXPECT_EQ(f.screen.text(13, 61, 16), "Q&A CONTEXT NO  ");
    EXPECT_EQ(f.screen.row_text(25).substr(0, 80),
              "1=AddWrd 2=Delete 3=Clear 4=Load 5=Save 6=ChgDv 7=PrtRp 8=ChgFmt 9=Edit 10=Exit ");
  });
  f.keys.press_extended(scan::down);
  f.keys.then([&] {
    EXPECT_EQ(f.screen.text(4, 2, 2), "  ");
    EXPECT_EQ(f.screen.text(5, 2, 2), " >");
  });
  f.exit();
  EXPECT_EQ(f.run(), Chain::to("VBTX003"));
  EXPECT_EQ(f.block.keyword_count, 2);
  EXPECT_EQ(f.block.current_keyword, 2);
}

TEST(AutoSummaryScreen, FormatMenuSetsTheFormatLineLimitAndQaContextInTheCaseHeader) {
  AutoSummaryFixture f;
  f.write_case({make_document(one_page())});
  // Starts from 10 and YES, so that the 3 and NO expected below can come only from menu entries 7
  // and 8.
  f.set_case_settings(10, true);
  f.choose_format(3);
  f.keys.then([&] { EXPECT_EQ(f.screen.text(11, 67, 10), "KEY by DOC"); });
  f.choose_format(7);
  f.keys.type("x");                        // refused: digits only
  f.keys.press_character(keychar::enter);  // empty: asked again
  f.keys.type("3").press_character(keychar::enter);
  f.choose_format(8);
  f.keys.press_extended(scan::down).press_character(keychar::enter);  // NO
  f.keys.then([&] {
    EXPECT_EQ(f.screen.text(12, 61, 15), "LINE LIMIT =  3");
    EXPECT_EQ(f.screen.text(13, 61, 16), "Q&A CONTEXT NO  ");
  });
  f.exit();
  f.run();
  // Read through the program's own channel, so the F10 exit must leave the case file open.
  const CaseHeader header = read_case_header(f.channels.case_file);
  EXPECT_EQ(header.line_limit(), 3);
  EXPECT_EQ(header.qa_context_flag(), 0);
}

TEST(AutoSummaryScreen, AddAndDeleteEditTheListAndTwentyKeywordsRefuseAnother) {
  AutoSummaryFixture f;
  f.write_case({make_document(one_page())});
  f.keys.press_extended(scan::f1).type("Contract").press_character(keychar::enter);
  f.keys.press_extended(scan::f1).type("+bad").press_character(keychar::enter);  // beep, asked again
  f.keys.type("sign").press_character(keychar::enter);
  f.keys.press_extended(scan::up).press_extended(scan::f1 + 1);  // delete keyword 1
  f.exit();
  f.run();
  ASSERT_EQ(f.block.keyword_count, 1);
  // With keyword 1 deleted, sign has moved from slot 2 to slot 1; texts and hit lists both count
  // from 1 and must stay in step.
  EXPECT_EQ(f.block.keyword_texts[1], "sign");
  EXPECT_EQ(f.block.keyword_hit_lists[1].size(), 4u);  // one hit, searched at once

  AutoSummaryFixture g;
  g.write_case({make_document(one_page())});
  std::vector<std::string> twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back("k" + std::to_string(i));
  g.set_keywords(twenty);
  // With all 20 slots taken F1 opens no entry field, so no text is queued and the next key is
  // already F10.
  g.keys.press_extended(scan::f1);
  g.exit();
  g.run();
  EXPECT_EQ(g.block.keyword_count, 20);
  EXPECT_GE(g.screen.tone_count(), 1);
}

TEST(AutoSummaryScreen, ReportToADiskFileThroughChangeDevice) {
  AutoSummaryFixture f;
  f.write_case({make_document(one_page())});
  f.set_case_settings(0, false);
  f.set_keywords({"contract"});
  // F6 asks for a name and then a number, which together make SUMMARY.R07. It has to come before
  // F7, which prints to the device set by then.
  f.keys.press_extended(scan::f1 + 5)
      .type("SUMMARY")
      .press_character(keychar::enter)
      .type("07")
      .press_character(keychar::enter);
  f.keys.press_character(keychar::enter);  // keep the printer control codes
  f.print();
  f.exit();
  f.run();
  ASSERT_TRUE(file_exists(f.path("SUMMARY.R07")));
  const std::string report = read_file(f.path("SUMMARY.R07"));
  EXPECT_NE(report.find(" 1 Q. Did you sign the contract? \r\nREPORT COMPLETED.\r\n\x0C"), std::string::npos);
  EXPECT_EQ(f.printed_text(), "");
}

TEST(AutoSummaryScreen, StartedWithoutTheOpenFilesMarkerItEndsAtOnce) {
  AutoSummaryFixture f;
  f.write_case({make_document(one_page())});
  // With this marker the program leaves without needing a key, so none is queued; it still closes
  // the case file that write_case opened.
  f.block.start_marker = start_marker_selection_menu;
  EXPECT_TRUE(f.run().ends_system());
  EXPECT_FALSE(f.channels.case_file.is_open());
}

TEST(AutoSummaryScreen, AMissingAnnotationFileIsAnErrorReportAndNoWorkFileRemains) {
  AutoSummaryFixture f;
  f.write_case({make_document(one_page())});
  remove_file(f.path("DOC1.E1"));
  f.set_keywords({"\\i"});
  f.choose_format(4);
  f.print();
  f.keys.then([&] {
    EXPECT_EQ(f.screen.text(25, 1, 29), "File not found error in line ");
    EXPECT_NE(f.screen.row_text(25).find(" -- Any key to RESTART or <ESC> to ABORT"), std::string::npos);
  });
  // A key other than Esc restarts through VBTX009 instead of the usual VBTX003, so no F10 follows.
  f.keys.press_character('x');
  EXPECT_EQ(f.run(), Chain::to("VBTX009"));
  EXPECT_FALSE(file_exists(f.path("VBTXWORK.TMP")));
}

}  // namespace
}  // namespace vbtx::testing
