// F8, the set-up utility run in-process on case maintenance's own console and channel 1, and
// F9, the user's shell started in the program directory with the current directory restored.

#include <gtest/gtest.h>

#include <unistd.h>

#include "casefile/app/case_maintenance_fixture.h"
#include "casefile/app/case_maintenance_texts.h"
#include "platform/files.h"

namespace vbtx {
namespace {

using testing::CaseMaintenanceTest;
using testing::f;
using testing::screen_dump;

class SetUpAndShellTest : public CaseMaintenanceTest {
 protected:
  // Channel 1 open on a signed control file naming SMITH, as the selection menu leaves it.
  void open_control_channel() {
    write_control_file("SMITH", "SMITH V. JONES");
    channels.control_file = RecordFile(path("VBTX.CTL"), control_layout::record_length);
  }
  ControlFileImage control_file_on_disk() {
    RecordFile file(path("VBTX.CTL"), control_layout::record_length, RecordFile::Mode::input);
    return read_control_file(file);
  }
  // A shell script as $SHELL that writes its working directory into `marker`.
  void shell_script(const std::filesystem::path& marker) {
    write_text("shell.sh", "#!/bin/sh\npwd > '" + marker.string() + "'\n");
    std::filesystem::permissions(path("shell.sh"), std::filesystem::perms::owner_all);
    settings_map["SHELL"] = path("shell.sh").string();
  }
};

TEST_F(SetUpAndShellTest, TheSetUpUtilityRunsInProcessAndACaseSelectedAfterItsSaveReachesTheControlFile) {
  std::filesystem::create_directory(path("boot"));
  settings_map["VBTX_DRIVE_C"] = path("boot").string();
  open_control_channel();
  make_case("JONES", "JONES V. SMITH");
  make_case();  // the control file names SMITH
  ASSERT_EQ(control_file_on_disk().case_id(), "SMITH");
  keys.press_extended(f(8));
  keys.then([&] { EXPECT_TRUE(row_contains(3, "CONTROL FILE INITIALIZATION")) << screen_dump(screen); });
  keys.press_character(' ');
  keys.then([&] { EXPECT_TRUE(row_contains(10, "1. Screen  Setup")) << screen_dump(screen); });
  keys.press_character('0').press_character('S').press_character('C');
  // Back on the menu, with the case as it was; then JONES is selected.
  keys.then([&] {
    EXPECT_EQ(at(1, 1, 22), " CASE FILE MAINTENANCE") << screen_dump(screen);
    EXPECT_EQ(at(4, 10, 7), "  SMITH");
  });
  keys.press_extended(f(5));
  keys.then([&] { EXPECT_TRUE(row_contains(7, "SMITH    CAS")) << screen_dump(screen); });
  enter();  // JONES comes first in the listing
  keys.then([&] { EXPECT_EQ(at(4, 10, 7), "  JONES") << screen_dump(screen); });
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  channels.control_file.close();
  const ControlFileImage saved = control_file_on_disk();
  EXPECT_TRUE(saved.is_signed());
  EXPECT_EQ(saved.case_id(), "JONES");
  EXPECT_EQ(saved.case_title(), "JONES V. SMITH");
  EXPECT_EQ(std::filesystem::file_size(path("VBTX.CTL")), 532u);
}

TEST_F(SetUpAndShellTest, LeavingTheSetUpUtilityWithoutSavingLeavesTheControlFileAlone) {
  open_control_channel();
  make_case();
  const std::string before = read_file(path("VBTX.CTL"));
  keys.press_extended(f(8));
  keys.press_character(' ').press_character('0').press_character('E');
  keys.then([&] { EXPECT_EQ(at(4, 10, 7), "  SMITH") << screen_dump(screen); });
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008"));
  EXPECT_EQ(read_file(path("VBTX.CTL")), before);
  EXPECT_TRUE(channels.control_file.is_open());
}

TEST_F(SetUpAndShellTest, TheShellStartsInTheProgramDirectoryAndTheCurrentDirectoryIsRestored) {
  make_case();
  const auto marker = path("shell-pwd");
  shell_script(marker);
  // The process runs elsewhere than in the program directory.
  const auto before = std::filesystem::current_path();
  ASSERT_NE(std::filesystem::canonical(before), std::filesystem::canonical(directory));
  keys.press_extended(f(9));
  keys.then([&] {
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_EQ(at(4, 10, 7), "  SMITH") << screen_dump(screen);
    EXPECT_EQ(row(25), centred_message(menu_prompt));
  });
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  ASSERT_TRUE(file_exists(marker));
  std::string written = read_file(marker);
  while (!written.empty() && written.back() == '\n') written.pop_back();
  EXPECT_EQ(std::filesystem::canonical(written), std::filesystem::canonical(directory));
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(SetUpAndShellTest, AnInterruptDuringTheShellIsTheShellsAndTheProgramGoesOn) {
  make_case();
  // The shell sends an interrupt to this program, as a Ctrl+C typed at a shell without job
  // control does to the whole process group.
  write_text("shell.sh", "#!/bin/sh\nkill -INT $PPID\nexit 0\n");
  std::filesystem::permissions(path("shell.sh"), std::filesystem::perms::owner_all);
  settings_map["SHELL"] = path("shell.sh").string();
  struct sigaction previous {};
  sigaction(SIGINT, nullptr, &previous);
  keys.press_extended(f(9));
  keys.then([&] { EXPECT_EQ(at(4, 10, 7), "  SMITH") << screen_dump(screen); });
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, previous.sa_handler);
}

TEST_F(SetUpAndShellTest, AShellThatCannotBeStartedIsReported) {
  make_case();
  settings_map["SHELL"] = path("no-such-shell").string();
  keys.press_extended(f(9));
  keys.then([&] { EXPECT_TRUE(row_contains(25, "cannot be started.")) << screen_dump(screen); });
  enter();
  keys.then([&] { EXPECT_EQ(at(4, 10, 7), "  SMITH"); });
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008"));
}

}  // namespace
}  // namespace vbtx
