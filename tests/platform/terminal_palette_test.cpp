/*
 * Checks the arithmetic that turns PC colours into curses colours and pair numbers. With 8 colours
 * a bright foreground shares the number of its dark one and is told apart by bold.
 */
#include "platform/terminal_palette.h"

#include <gtest/gtest.h>

#include <set>

namespace vbtx {
namespace {

TEST(TerminalPaletteTest, PcColoursMapToCursesColours) {
  // PC blue (1) is curses blue (4), PC brown (6) curses yellow (3), PC red (4) curses red (1).
  EXPECT_EQ(curses_colour(1, 256), 4);
  EXPECT_EQ(curses_colour(6, 256), 3);
  EXPECT_EQ(curses_colour(4, 8), 1);
  // 14 is 8 + 6: the 6 becomes 3 and the 8 for brightness stays, which gives 11. With 8 colours
  // only the 3 is left.
  EXPECT_EQ(curses_colour(14, 256), 11);  // yellow: bright brown
  EXPECT_EQ(curses_colour(14, 8), 3);
  EXPECT_TRUE(needs_bold(14, 8));
  EXPECT_FALSE(needs_bold(14, 16));
  EXPECT_FALSE(needs_bold(6, 8));
}

TEST(TerminalPaletteTest, PairNumbersAreDistinctAndWhiteOnBlackIsTheDefaultPair) {
  // Curses keeps pair 0 for the terminal's default colours.
  EXPECT_EQ(colour_pair_number(7, 0, 256), 0);
  EXPECT_EQ(colour_pair_number(7, 0, 8), 0);
  std::set<int> sixteen, eight;
  for (int fg = 0; fg < 16; ++fg)
    for (int bg = 0; bg < 8; ++bg) {
      int p = colour_pair_number(fg, bg, 256);
      EXPECT_LT(p, 128);
      sixteen.insert(p);
      auto back = pc_colours_of_pair(p);
      EXPECT_EQ(back[0], fg);
      EXPECT_EQ(back[1], bg);
      int q = colour_pair_number(fg, bg, 8);
      EXPECT_LT(q, 64);
      eight.insert(q);
    }
  // 16 foregrounds by 8 backgrounds fill the numbers 0 to 127 without a gap. With 8 colours,
  // foregrounds n and n + 8 share a pair, which leaves 64.
  EXPECT_EQ(sixteen.size(), 128u);
  EXPECT_EQ(eight.size(), 64u);
}

}  // namespace
}  // namespace vbtx
