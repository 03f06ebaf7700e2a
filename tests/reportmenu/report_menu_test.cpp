/*
 * Runs the report menu program on scripted keys and checks the Chain it returns, the screen and
 * the fields it sets in the hand-over block. A choice comes as a function key or as typed digits
 * ended with Enter; F10 ends the system instead of chaining on. Keys have to be scripted before
 * run(), which reads them and returns once a choice is made.
 */
#include "reportmenu/report_menu_program.h"

#include <gtest/gtest.h>

#include "printing/printing_fixture.h"
#include "selection/hand_over_block.h"

namespace vbtx {
namespace {

struct ReportMenuTest : ::testing::Test {
  testing::PrintingFixture f;
  Chain run() { return make_report_menu_program()->run(f.session); }
};

TEST_F(ReportMenuTest, FunctionKeysSetTheReportTypeAndChain) {
  struct Case {
    int scan_code;
    std::string_view program;
    int report_type;
  } cases[] = {
      {scan::f1, program_name::keyword_index, 2},      {scan::f1 + 1, program_name::keyword_summary, 4},
      {scan::f1 + 2, program_name::auto_summary, 77},  {scan::f1 + 3, program_name::keyword_index, 1},
      {scan::f1 + 4, program_name::report_printer, 5}, {scan::f1 + 5, program_name::print_queue, 5},
      {scan::f1 + 7, program_name::viewer, 248},       {scan::f1 + 8, program_name::selection_menu, 248},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    testing::PrintingFixture g;
    // No choice sets 77, so seeing it again after F3 shows that this key leaves the type alone.
    g.block.report_type = 77;
    g.keys.press_extended(c.scan_code);
    EXPECT_EQ(make_report_menu_program()->run(g.session), Chain::to(c.program));
    EXPECT_EQ(g.block.report_type, c.report_type);
    // The selection menu gets 12, the value with which this program itself ends at once in the
    // last test.
    EXPECT_EQ(g.block.start_marker, c.program == program_name::selection_menu ? 12 : 117);
    EXPECT_EQ(g.at(12, 23, 18), "Please wait ......");
  }
}

TEST_F(ReportMenuTest, DrawsTheMenuAndIgnoresUnassignedKeys) {
  std::string title, f6, prompt;
  f.keys.press_extended(scan::f1 + 6).press_extended(scan::up).then([&] {
    title = f.at(2, 27, 21);
    f6 = f.at(15, 24, 40);
    prompt = f.at(23, 16, 42);
  });
  f.keys.press_extended(scan::f10);
  EXPECT_TRUE(run().ends_system());
  EXPECT_EQ(title, "R E P O R T   M E N U");
  EXPECT_EQ(f6, "F6  - BACKGROUND PRINTING OF REPORT FILE");
  EXPECT_EQ(prompt, "Press function key for desired selection. ");
  EXPECT_EQ(f.row(12), std::string(80, ' '));  // cleared on the way out
}

TEST_F(ReportMenuTest, TypedChoicesWorkLikeTheirKeys) {
  std::string echoed;
  // Neither 11 nor 0 is a choice, so the menu waits on. Backspace then takes back the 9.
  f.keys.type("11").press_character(keychar::enter).type("0").press_character(keychar::enter);
  f.keys.type("9").press_character(keychar::backspace).type("5").then([&] { echoed = f.at(23, 58, 2); });
  f.keys.press_character(keychar::enter);
  EXPECT_EQ(run(), Chain::to(program_name::report_printer));
  EXPECT_EQ(echoed, "5 ");
  EXPECT_EQ(f.block.report_type, 5);
}

TEST_F(ReportMenuTest, AThirdTypedCharacterIsRefused) {
  f.keys.type("123").press_character(keychar::enter).press_extended(scan::f10);
  const long tones = f.screen.tone_count();
  EXPECT_TRUE(run().ends_system());
  // The one tone belongs to the 3; Enter on the remaining 12 sounds none.
  EXPECT_EQ(f.screen.tone_count(), tones + 1);
}

TEST_F(ReportMenuTest, AnotherStartMarkerEndsAtOnceWithoutTheMenu) {
  f.block.start_marker = 12;
  EXPECT_TRUE(run().ends_system());
  EXPECT_EQ(f.row(2), std::string(80, ' '));
  EXPECT_TRUE(f.keys.finished());
}

}  // namespace
}  // namespace vbtx
