/*
 * Checks the disk queries against real files, folders, a link and a device, with a scratch
 * directory for most of the tests. What is missing or of the wrong kind must come back as an empty
 * optional or false, not as an error. Temporary paths are judged by their form alone: no file is
 * created from them.
 */
#include "platform/disk.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/files.h"
#include "support/scratch_directory.h"

namespace vbtx {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDirectory;

TEST(Disk, RegularFileGivesTheLengthAndTimeOfFilesOnly) {
  ScratchDirectory dir;
  replace_file(dir / "FIVE", "12345");
  fs::create_directories(dir / "FOLDER");
  fs::create_symlink(dir / "FIVE", dir / "LINK");
  const std::time_t before = std::time(nullptr);
  const auto five = regular_file(dir / "FIVE");
  ASSERT_TRUE(five.has_value());
  EXPECT_EQ(five->length, 5u);
  // The file's time and the clock are read separately, so a few seconds of difference are allowed.
  EXPECT_LE(std::abs(five->modified - before), 5);
  EXPECT_EQ(regular_file(dir / "LINK")->length, 5u);  // a link is followed
  EXPECT_FALSE(regular_file(dir / "FOLDER").has_value());
  EXPECT_FALSE(regular_file(dir / "NONE").has_value());
  // /dev/null exists but is a character device, so it has no length to report.
  EXPECT_FALSE(regular_file("/dev/null").has_value());
}

TEST(Disk, ReadableAndWritableFollowThePermissions) {
  ScratchDirectory dir;
  replace_file(dir / "OPEN", "x");
  replace_file(dir / "SHUT", "x");
  fs::permissions(dir / "SHUT", fs::perms::none);
  fs::create_directories(dir / "LOCKED");
  // The folder can still be listed and entered; only creating entries in it is denied.
  fs::permissions(dir / "LOCKED", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_TRUE(file_readable(dir / "OPEN"));
  EXPECT_FALSE(file_readable(dir / "NONE"));
  EXPECT_TRUE(folder_writable(dir.path()));
  EXPECT_FALSE(folder_writable(dir / "NONE"));
  if (::geteuid() != 0) {  // root reads and writes whatever the permissions say
    EXPECT_FALSE(file_readable(dir / "SHUT"));
    EXPECT_FALSE(folder_writable(dir / "LOCKED"));
  }
  fs::permissions(dir / "LOCKED", fs::perms::owner_all);
}

TEST(Disk, FreeSpaceIsKnownForAFolderAndNotForAMissingOne) {
  ScratchDirectory dir;
  const auto space = free_space(dir.path());
  ASSERT_TRUE(space.has_value());
  // Other programs write meanwhile: the two figures agree within what they may have written.
  const std::uintmax_t available = fs::space(dir.path()).available;
  // Both figures are unsigned, so the smaller is taken from the larger; otherwise the difference
  // could wrap to a huge number. The tolerance is 256 MiB.
  EXPECT_LT(*space > available ? *space - available : available - *space, 256u << 20);
  EXPECT_FALSE(free_space(dir / "NONE").has_value());
}

TEST(Disk, TemporaryFilePathsAreNewEachTimeAndInTheTemporaryFolder) {
  const auto first = temporary_file_path("vbtx-test-", ".pdf");
  const auto second = temporary_file_path("vbtx-test-", ".pdf");
  EXPECT_NE(first, second);
  EXPECT_EQ(first.parent_path(), fs::temp_directory_path());
  EXPECT_EQ(first.extension(), ".pdf");
  // rfind with position 0 tests for a prefix: the name must start with the given text, the process
  // id and a dash.
  EXPECT_EQ(first.filename().string().rfind("vbtx-test-" + std::to_string(::getpid()) + "-", 0), 0u);
}

}  // namespace
}  // namespace vbtx
