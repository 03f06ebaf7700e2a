#include "platform/line_terminal.h"

#include <gtest/gtest.h>

namespace vbtx {
namespace {

TEST(LineTerminal, PcColoursBecomeAnsiColoursWithBrightAsBold) {
  struct Case {
    int foreground, background;
    const char* expected;
  };
  const Case cases[] = {
      {7, 0, "\x1b[22;37;40m"},  // white on black
      {15, 1, "\x1b[1;37;44m"},  // bright white on blue
      {14, 4, "\x1b[1;33;41m"},  // yellow on red: PC 6/14 is ANSI 3, PC 4 is ANSI 1
      {1, 2, "\x1b[22;34;42m"},  // blue on green
      {0, 7, "\x1b[22;30;47m"},
  };
  for (const Case& c : cases) EXPECT_EQ(ansi_colour_sequence(c.foreground, c.background), c.expected);
}

}  // namespace
}  // namespace vbtx
