#include "platform/output_file.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/run_time_error.h"
#include "support/scratch_directory.h"

namespace vbtx {
namespace {

using testing::ScratchDirectory;

int error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const RunTimeError& e) {
    return e.number();
  }
  return 0;
}

TEST(OutputFile, ReplaceEmptiesTheFileAndAppendKeepsIt) {
  ScratchDirectory dir;
  const auto path = dir / "REPORT.R1";
  replace_file(path, "old contents\n");
  {
    OutputFile file(path, OutputFile::Mode::append);
    file.write("more\n");
    file.close();
  }
  EXPECT_EQ(read_file(path), "old contents\nmore\n");
  {
    OutputFile file(path, OutputFile::Mode::replace);
    file.write("new\n");
  }  // closed by its destructor
  EXPECT_EQ(read_file(path), "new\n");
  OutputFile created(dir / "NEW.R1", OutputFile::Mode::append);
  created.write(std::string(100000, 'x'));
  created.close();
  EXPECT_EQ(read_file(dir / "NEW.R1").size(), 100000u);
}

TEST(OutputFile, FailuresAreRunTimeErrors) {
  ScratchDirectory dir;
  EXPECT_EQ(error_of([&] { OutputFile(dir / "NO" / "FILE", OutputFile::Mode::replace); }), err::file_not_found);
  EXPECT_EQ(error_of([&] {
              OutputFile full("/dev/full", OutputFile::Mode::append);
              full.write("x");
            }),
            err::disk_full);
  EXPECT_EQ(error_of([&] {
              OutputFile closed(dir / "CLOSED", OutputFile::Mode::replace);
              closed.close();
              closed.write("x");
            }),
            err::bad_file_number);
  OutputFile moved_from(dir / "MOVED", OutputFile::Mode::replace);
  OutputFile moved_to = std::move(moved_from);
  EXPECT_FALSE(moved_from.is_open());
  EXPECT_TRUE(moved_to.is_open());
}

}  // namespace
}  // namespace vbtx
