/*
 * Runs the placeholder program twice over one session. A space must chain to VBTX008 with the
 * menu's values in the block and the control file still open; Esc must end the system and close
 * it.
 */
#include "selection/app/unbuilt_program.h"

#include <gtest/gtest.h>

#include "selection/app/suite_fixture.h"

namespace vbtx {
namespace {

class UnbuiltProgramTest : public ::testing::Test, public testing::SuiteFixture {};

TEST_F(UnbuiltProgramTest, AnyKeyLeadsBackToTheSelectionMenuAndEscEndsTheSystem) {
  write_control_file();
  channels.control_file = RecordFile(path("VBTX.CTL"), 38);
  block.start_marker = start_marker_files_open;
  block.report_type = report_type_keyword_index;
  // Queued ahead of the key, so the check sees the message while the program is waiting for an
  // answer.
  keys.then([&] {
    EXPECT_NE(row(11).find("The program VBTX006 is not part of this installation yet."), std::string::npos)
        << testing::screen_dump(screen);
  });
  keys.press_character(' ');
  UnbuiltProgram program("VBTX006");
  EXPECT_EQ(program.run(session), Chain::to("VBTX008"));
  EXPECT_EQ(block.start_marker, start_marker_selection_menu);
  EXPECT_EQ(block.report_type, report_type_selection_menu);
  EXPECT_TRUE(channels.control_file.is_open()) << "the selection menu gets the channels as they were";

  keys.press_character(keychar::esc);
  EXPECT_TRUE(program.run(session).ends_system());
  EXPECT_FALSE(channels.control_file.is_open());
}

}  // namespace
}  // namespace vbtx
