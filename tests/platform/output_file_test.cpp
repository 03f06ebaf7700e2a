/*
 * Writes reports through OutputFile and checks what is on disk after normal closes, refused opens
 * and failed writes. A file is opened to replace or to append, written and closed; when a write
 * fails, a RunTimeError is raised and the file is closed and put back. Injected faults choose
 * which write fails, and a scratch directory for each case keeps the results apart.
 */
#include "platform/output_file.h"

#include <gtest/gtest.h>

#include "platform/file_faults.h"
#include "platform/files.h"
#include "platform/run_time_error.h"
#include "support/run_time_error_number.h"
#include "support/scratch_directory.h"

namespace vbtx {
namespace {

using testing::ScratchDirectory;

using testing::error_of;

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
  // Appending to a missing file creates it, and a single write of 100000 bytes must arrive whole.
  OutputFile created(dir / "NEW.R1", OutputFile::Mode::append);
  created.write(std::string(100000, 'x'));
  created.close();
  EXPECT_EQ(read_file(dir / "NEW.R1").size(), 100000u);
}

TEST(OutputFile, FailuresAreRunTimeErrors) {
  ScratchDirectory dir;
  EXPECT_EQ(error_of([&] { OutputFile(dir / "NO" / "FILE", OutputFile::Mode::replace); }), err::file_not_found);
  EXPECT_EQ(error_of([&] {
              // /dev/full can be opened, but writes to it fail for lack of space. Nothing closes
              // the file explicitly here, so the write itself must raise the error.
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
  // The open file passes to moved_to, and moved_from must count as closed so that only one object
  // ends up closing it.
  OutputFile moved_to = std::move(moved_from);
  EXPECT_FALSE(moved_from.is_open());
  EXPECT_TRUE(moved_to.is_open());
}

// A report that cannot be written to its end leaves no partial report: a file written anew
// is removed, and a file appended to keeps what it held before, whichever write fails.
TEST(OutputFile, AFailedWriteOrCloseTakesBackWhatTheReportWrote) {
  struct Case {
    OutputFile::Mode mode;
    bool existed;
    const char* left;  // nullptr: no file
  };
  // Replacing empties an old file at opening, so there is nothing to give back and the file goes
  // in both replace cases. An append that created its file goes back to length zero and leaves it
  // empty.
  const Case cases[] = {
      {OutputFile::Mode::replace, false, nullptr},
      {OutputFile::Mode::replace, true, nullptr},
      {OutputFile::Mode::append, true, "earlier report\n"},
      {OutputFile::Mode::append, false, ""},
  };
  for (const Case& c : cases) {
    for (long k = 1; k <= 3; ++k) {
      ScratchDirectory dir;
      const auto path = dir / "REPORT.R1";
      if (c.existed) replace_file(path, "earlier report\n");
      // The file is opened before the fault is set, so k counts from the first write. With k = 2
      // the first line has already been written and must be taken back too.
      OutputFile file(path, c.mode);
      std::string detail;
      {
        auto fault = FaultInjection::fail_at(k, ENOSPC);
        try {
          for (int line = 0; line < 3; ++line) file.write("a line of the report\r\n");
        } catch (const RunTimeError& e) {
          EXPECT_EQ(e.number(), err::disk_full);
          detail = e.detail();
        }
        EXPECT_TRUE(fault.fired()) << k;
      }
      // The failed write has closed the file by itself, with no call of close().
      EXPECT_FALSE(file.is_open());
      EXPECT_NE(detail.find("REPORT.R1"), std::string::npos) << detail;
      if (c.left == nullptr) {
        EXPECT_FALSE(std::filesystem::exists(path)) << k;
        EXPECT_NE(detail.find("the partial file was removed"), std::string::npos) << detail;
      } else {
        EXPECT_EQ(read_file(path), c.left) << k;
        EXPECT_NE(detail.find("taken back"), std::string::npos) << detail;
      }
    }
  }
  // A device keeps what it was given and is never removed.
  EXPECT_THROW(
      {
        OutputFile full("/dev/full", OutputFile::Mode::replace);
        full.write("x");
      },
      RunTimeError);
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

}  // namespace
}  // namespace vbtx
