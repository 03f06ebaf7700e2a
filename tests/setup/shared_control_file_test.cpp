// The control file with two programs on it: the suite keeps it open on channel 1 while the
// set-up utility saves at another terminal, and each keeps what the other wrote.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/record_file.h"
#include "setup/control_file.h"
#include "support/child_process.h"

namespace vbtx {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;

class SharedControlFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("shared_control_file_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    path_ = dir_ / "VBTX.CTL";
    create_default_control_file(path_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  ControlFileImage on_disk() {
    RecordFile f(path_, control_layout::record_length, RecordFile::Mode::input);
    return read_control_file(f);
  }
  static ColourTable other_colours() {
    ColourTable c = default_colours();
    c[ColourElement::title] = {14, 4};
    return c;
  }
  fs::path dir_, path_;
};

TEST_F(SharedControlFileTest, ASaveAtAnotherTerminalAndTheSuitesCaseRecordBothReachTheFile) {
  RecordFile channel(path_, control_layout::record_length);  // the suite's channel 1
  write_scratch_segment(channel, 0x1234);
  // The set-up utility read its image before the suite wrote the case record below.
  ControlFileImage image = on_disk();
  write_case_record(channel, "SMITH", "SMITH V. JONES");
  ChildProcess set_up([&](const auto&) {
    image.set_colours(other_colours());
    image.sign();
    RecordFile file(path_, control_layout::record_length);
    save_set_up(file, image);
    return 0;
  });
  ASSERT_EQ(set_up.wait(), 0);
  ControlFileImage saved = on_disk();
  EXPECT_EQ(saved.colours(), other_colours());
  EXPECT_TRUE(saved.is_signed());
  EXPECT_EQ(saved.case_id(), "SMITH");  // kept from the disk, not from the utility's image
  EXPECT_EQ(saved.scratch_segment(), 0x1234);
  // The suite's channel still names the file on disk: its next case record lands there.
  write_case_record(channel, "JONES", "JONES V. SMITH");
  saved = on_disk();
  EXPECT_EQ(saved.case_id(), "JONES");
  EXPECT_EQ(saved.colours(), other_colours());
  EXPECT_EQ(fs::file_size(path_), 532u);
}

}  // namespace
}  // namespace vbtx
