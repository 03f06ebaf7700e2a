/*
 * Runs the startup program against scripted keys and a simulated screen, then checks the screen,
 * the shared block, the control file and the chain to the next program. Keys and callbacks are
 * queued before run() and consumed in that order, so a callback placed ahead of a key sees the
 * screen while the program waits for it.
 */
#include "startup/startup_program.h"

#include <gtest/gtest.h>

#include "platform/byte_order.h"
#include "platform/files.h"
#include "selection/app/suite_fixture.h"

namespace vbtx {
namespace {

class StartupTest : public ::testing::Test, public testing::SuiteFixture {
 protected:
  // A new program object is made for each run, so whatever carries over between two runs does so
  // through the session or the disk.
  Chain run() { return StartupProgram().run(session); }
};

TEST_F(StartupTest, ShowsTheTitleScreenAndChainsToTheSelectionMenuWithFreshMarkers) {
  // Stale values are planted so that the checks after the run prove that startup clears them.
  block.case_id = "LEFTOVER";
  block.document_count = 9;
  keys.then([&] {
    EXPECT_EQ(at(1, 5, 1), "\xC9");
    EXPECT_EQ(at(1, 76, 1), "\xBB");
    EXPECT_EQ(at(23, 5, 1), "\xC8");
    EXPECT_EQ(at(2, 26, 24), " V e r b a t r i x - KQ ");
    EXPECT_EQ(at(4, 20, 35), "FULL-TEXT SEARCH & RETRIEVAL SYSTEM");
    EXPECT_EQ(at(4, 61, 12), "Rev 3.2 - KQ");
    EXPECT_EQ(screen.attribute(4, 61), 0x07);
    EXPECT_EQ(at(16, 33, 8), "WARRANTY");
    EXPECT_EQ(at(24, 10, 26), "Press any key to continue.");
    // The right border must still stand at column 76 beside the text rows; a line that is too long
    // would have overwritten it.
    for (int r = 9; r <= 22; ++r) EXPECT_EQ(at(r, 76, 1), "\xBA") << "row " << r << " overruns the frame";
  });
  keys.press_character(' ');
  EXPECT_EQ(run(), Chain::to("VBTX008"));
  EXPECT_EQ(block.start_marker, 12);
  EXPECT_EQ(block.report_type, 248);
  EXPECT_EQ(block.case_id, "");
  EXPECT_EQ(block.document_count, 0);
}

TEST_F(StartupTest, ANewInstallationGetsATwoRecordControlFileWithTheScratchSegment) {
  keys.press_character(' ');
  run();
  ASSERT_EQ(std::filesystem::file_size(path("VBTX.CTL")), 76u);
  RecordFile file(path("VBTX.CTL"), 38, RecordFile::Mode::input);
  EXPECT_EQ(get_int16(file.read(2).data() + 36), startup_scratch_segment);
  EXPECT_FALSE(has_signature(file));
}

TEST_F(StartupTest, StartingTwiceChangesNothingElseInTheControlFile) {
  write_control_file();
  keys.press_character(' ').press_character(' ');
  run();
  // The reference copy is taken after the first run, since that run may itself store the scratch
  // segment.
  const std::string first = read_file(path("VBTX.CTL"));
  run();
  EXPECT_EQ(read_file(path("VBTX.CTL")), first);
  RecordFile file(path("VBTX.CTL"), 38, RecordFile::Mode::input);
  EXPECT_TRUE(has_signature(file));
  EXPECT_EQ(read_control_file(file).case_id(), "SMITH");
}

TEST_F(StartupTest, NormalColoursFollowTheFirstNineColourRecords) {
  struct Case {
    ColourElement element;
    ColourPair pair;
    int background;
  };
  // Master keyword is record 4 and shift function record 13, so the first nine colour records are
  // 4 to 12 and the last case falls outside them.
  const std::vector<Case> cases = {
      {ColourElement::master_keyword, {15, 7}, 0},
      {ColourElement::title, {14, 0}, 1},
      {ColourElement::shift_function, {14, 2}, 0},
  };
  for (const auto& c : cases) {
    ControlFileImage image = default_control_file();
    ColourTable colours = monochrome_colours();
    colours[c.element] = c.pair;
    image.set_colours(colours);
    {
      RecordFile f(path("VBTX.CTL"), 38);
      // The qualifier is needed because the fixture has a write_control_file of its own, which
      // hides the free function. The block around it closes the file before the program opens it.
      vbtx::write_control_file(f, image);
    }
    keys.press_character(' ');
    run();
    EXPECT_EQ(block.normal_colours, (ColourPair{7, c.background}));
    EXPECT_EQ(screen.attribute(24, 10), ColourPair(7, c.background).attribute());
  }
}

TEST(StartupErrorLine, Table) {
  // Known error numbers give a fixed text without the line number, so the 3 does not appear; 61
  // falls through to the general form, which shows both numbers.
  EXPECT_EQ(startup_error_line(70, 3), "Disk write protect error - remove write protect tab - try again.");
  EXPECT_EQ(startup_error_line(24, 3), "Device timeout error - check disk drives - try again.");
  EXPECT_EQ(startup_error_line(61, 42), "Error #  61  in line #  42 ");
}

TEST_F(StartupTest, AnUnwritableControlFileShowsTheErrorLineAndEnds) {
  std::filesystem::create_directory(path("VBTX.CTL"));  // a directory cannot be opened as a file
  // No key is queued, so the program has to end without waiting for one.
  EXPECT_TRUE(run().ends_system());
  // Without this check an empty message would match an empty piece of the screen below.
  EXPECT_NE(session.exit_message, "");
  EXPECT_EQ(at(24, 1, session.exit_message.size()), session.exit_message);
  EXPECT_EQ(session.exit_message_row, 24);  // where it stays once the terminal is given back
}

}  // namespace
}  // namespace vbtx
