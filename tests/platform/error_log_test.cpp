/*
 * Checks the text of an error log line, and that reported errors reach the file named by
 * VBTX_ERROR_LOG. Both tests rely on a RunTimeError keeping the place where it was built, so the
 * position of lines in this source is part of what they test.
 */
#include "platform/error_log.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/files.h"
#include "support/scratch_directory.h"

namespace vbtx {
namespace {

TEST(ErrorLog, TheLineNamesTheSourceFileAndLineBesideTheNumberShown) {
  const RunTimeError error(err::file_not_found, std::source_location::current(), "SMITH.X2");
  // The error is built on the line before, hence the minus one; a line put between the two
  // statements breaks the test.
  const int line = static_cast<int>(std::source_location::current().line()) - 1;
  const std::string text = error_log_line(error);
  EXPECT_NE(text.find(" error 53 (File not found: SMITH.X2) in line " + std::to_string(line) +
                      " at tests/platform/error_log_test.cpp:" + std::to_string(line)),
            std::string::npos)
      << text;
}

TEST(ErrorLog, AReportedErrorIsAppendedToTheLogOfTheSetting) {
  testing::ScratchDirectory dir;
  const auto log = dir / "ERRORS.LOG";
  ::setenv("VBTX_ERROR_LOG", log.c_str(), 1);
  const RunTimeError first(err::disk_full);
  const RunTimeError second(err::path_not_found);
  EXPECT_EQ(report_place(first), first.place());
  EXPECT_EQ(report_place(second), second.place());
  ::unsetenv("VBTX_ERROR_LOG");
  const std::vector<std::string> lines = read_text_lines(log);
  // Two reports must give two lines, so the second may not overwrite the first.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("error 61 (Disk full)"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("error 76 (Path not found)"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("error_log_test.cpp:" + std::to_string(second.place())), std::string::npos) << lines[1];
}

}  // namespace
}  // namespace vbtx
