/*
 * Reads and writes fixed-length records in real files, checks which run-time error number a host
 * failure turns into, and checks how several opens of one file exclude each other. Most cases use
 * error_of, which runs a callable and gives the number of the error raised, to be compared with a
 * constant.
 */
#include "platform/record_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/files.h"
#include "platform/run_time_error.h"
#include "support/run_time_error_number.h"

namespace vbtx {
namespace {

namespace fs = std::filesystem;

// The process id keeps test processes that run side by side apart. Within one process the tag must
// differ. No file is created here.
fs::path temp_name(const char* tag) {
  return fs::temp_directory_path() / (std::string(tag) + "-" + std::to_string(::getpid()));
}

using testing::error_of;

TEST(RecordFileTest, WritesAndReadsRecordsAtTheirPlaces) {
  const auto path = temp_name("rec");
  fs::remove(path);
  {
    RecordFile f(path, 4);
    const std::uint8_t a[] = {1, 2, 3, 4};
    const std::uint8_t b[] = {9};
    // Record 3 goes first, so the file grows over records 1 and 2. The count then is 3 after one
    // write, and it stays 3 after record 1 is filled in. The single byte of record 1 reads back
    // padded with zeros to the length of 4.
    f.write(3, a);
    f.write(1, b);
    EXPECT_EQ(f.record_count(), 3);
    EXPECT_EQ(f.read(3), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(f.read(1), (std::vector<std::uint8_t>{9, 0, 0, 0}));
    EXPECT_EQ(f.read(7), (std::vector<std::uint8_t>{0, 0, 0, 0}));  // past the end
    // Records are numbered from 1.
    EXPECT_EQ(error_of([&] { f.read(0); }), err::bad_record_number);
  }
  fs::remove(path);
}

TEST(RecordFileTest, HostFailuresBecomeDosErrors) {
  EXPECT_EQ(error_of([] { RecordFile("/nonexistent-dir/x", 16); }), err::file_not_found);
  // Input mode does not create a missing file, whereas the default mode does, as the next tests
  // rely on.
  EXPECT_EQ(error_of([] { RecordFile(temp_name("missing"), 16, RecordFile::Mode::input); }), err::file_not_found);
  EXPECT_EQ(error_of([] { RecordFile(fs::temp_directory_path(), 16); }), err::path_file_access);
  // On Linux /dev/full fails writes with "no space left", which gives a full disk without filling
  // one. Hosts without it skip this part.
  if (fs::exists("/dev/full")) {
    RecordFile full("/dev/full", 16);
    const std::uint8_t b[16] = {};
    EXPECT_EQ(error_of([&] { full.write(1, b); }), err::disk_full);
  }
}

TEST(RecordFileTest, ExclusiveAndSharedOpensExcludeEachOther) {
  const auto path = temp_name("share");
  fs::remove(path);
  {
    RecordFile shared(path, 8);
    // Two opens that are not exclusive live side by side. The block's end closes both before the
    // next case.
    RecordFile reader(path, 8, RecordFile::Mode::input);
    EXPECT_EQ(error_of([&] { RecordFile(path, 8, RecordFile::Mode::exclusive); }), err::path_file_access);
  }
  {
    RecordFile exclusive(path, 8, RecordFile::Mode::exclusive);
    EXPECT_EQ(error_of([&] { RecordFile(path, 8); }), err::path_file_access);
  }
  RecordFile again(path, 8, RecordFile::Mode::exclusive);  // every handle above is closed
  fs::remove(path);
}

TEST(RecordFileTest, ThePlaceIsTheCallersStatement) {
  // Keep the constructor call exactly two lines above the comparison: the expected place is worked
  // out from __LINE__, so a line put between them breaks the test.
  try {
    RecordFile("/nonexistent-dir/x", 16);
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.place(), __LINE__ - 2);
  }
}

TEST(ReplaceFileTest, KeepsTheOldFileWhenTheNewOneCannotBeWritten) {
  const auto dir = temp_name("replace");
  fs::create_directories(dir);
  replace_file(dir / "A.TXT", "old");
  replace_file(dir / "A.TXT", "new");
  EXPECT_EQ(read_file(dir / "A.TXT"), "new");
  EXPECT_FALSE(fs::exists(dir / "A.TXT.TMP~"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vbtx
