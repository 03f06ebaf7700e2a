/*
 * Treats Screen as a grid of 25 rows and 80 columns counted from 1, and checks writing, clipping,
 * scrolling and the search for changed cells by reading cells back. Moving the cursor off the grid
 * raises an error, while writes are clipped and reads give blanks. The last test covers the
 * conversions between code page 437 and UTF-8.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/run_time_error.h"

namespace vbtx {
namespace {

TEST(ScreenCellsTest, PrintWritesInTheCurrentColourAndWrapsWithoutScrolling) {
  Screen s;
  // The attribute byte holds the background in its high half and the foreground in its low half:
  // 14 on 1 gives 0x1E.
  s.set_colour(14, 1);
  s.locate(3, 78);
  s.print("abcd");
  EXPECT_EQ(s.text(3, 78, 3), "abc");
  EXPECT_EQ(s.text(4, 1, 1), "d");
  EXPECT_EQ(s.attribute(4, 1), 0x1E);
  EXPECT_EQ(s.cursor_row(), 4);
  EXPECT_EQ(s.cursor_column(), 2);
  // x lands in column 79 and y in column 80. There is no row to wrap to, so z replaces y.
  s.locate(25, 79);
  s.print("xyz");
  EXPECT_EQ(s.text(25, 79, 2), "xz");  // the last cell is overwritten, nothing scrolls
  EXPECT_EQ(s.row_text(1), std::string(80, ' '));
}

TEST(ScreenCellsTest, BlinkingForegroundSetsTheBlinkBit) {
  Screen s;
  // Foreground 20 is colour 4 plus 16 for blinking. The 16 moves to the top bit of the attribute:
  // 0x80 + 0x04 = 0x84.
  s.set_colour(16 + 4, 0);
  s.print("x");
  EXPECT_EQ(s.attribute(1, 1), 0x84);
}

TEST(ScreenCellsTest, LocateOutsideTheScreenIsAnIllegalFunctionCall) {
  Screen s;
  s.locate(2, 2);
  // Each pair lies one step beyond one of the four edges.
  for (auto [r, c] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    try {
      s.locate(r, c);
      ADD_FAILURE() << r << "," << c;
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number(), illegal_function_call);
    }
  }
  // A refused locate leaves the cursor where it was.
  EXPECT_EQ(s.cursor_row(), 2);
  EXPECT_EQ(s.cursor_column(), 2);
}

TEST(ScreenCellsTest, WritesOutsideTheScreenAreCutAndReadsGiveBlanks) {
  Screen s;
  s.put_text(1, 78, "abcdef", 0x1F);
  EXPECT_EQ(s.text(1, 78, 10), "abc");
  s.put_text(26, 1, "zz", 0x1F);
  // The rectangle reaches to row 40 and column 90 and is cut at 25 and 80.
  s.fill(20, 70, 40, 90, Cell{'#', 0x4F});
  EXPECT_EQ(s.character(25, 80), '#');
  EXPECT_EQ(s.cell(0, 0), Cell{});
  EXPECT_EQ(s.cell(26, 81), Cell{});
}

TEST(ScreenCellsTest, ScrollMovesTheRectangleOnlyAndFillsWithTheAttribute) {
  Screen s;
  for (int r = 1; r <= 5; ++r) s.put_text(r, 1, std::string(10, static_cast<char>('0' + r)), 0x07);
  // The rectangle is rows 2 to 4 and columns 3 to 5. Row 2 takes "333" from row 3 in those columns
  // and keeps its own digits elsewhere; the last row of the rectangle becomes blank there.
  s.scroll_up(2, 3, 4, 5, 1, 0x1E);
  EXPECT_EQ(s.row_text(2).substr(0, 10), "2233322222");
  EXPECT_EQ(s.row_text(3).substr(0, 10), "3344433333");
  EXPECT_EQ(s.row_text(4).substr(0, 10), "44   44444");
  EXPECT_EQ(s.attribute(4, 3), 0x1E);
  EXPECT_EQ(s.row_text(5).substr(0, 10), "5555555555");
  // Two lines down over rows 1 to 5: the old row 1 arrives in row 3, and rows 1 and 2 are blank.
  s.scroll_down(1, 1, 5, 10, 2, 0x07);
  EXPECT_EQ(s.row_text(3).substr(0, 10), "1111111111");
  EXPECT_EQ(s.row_text(1).substr(0, 10), std::string(10, ' '));
  s.scroll_up(1, 1, 5, 10, 0, 0x70);  // 0 lines clears
  EXPECT_EQ(s.row_text(5).substr(0, 10), std::string(10, ' '));
  EXPECT_EQ(s.attribute(5, 10), 0x70);
}

TEST(ScreenCellsTest, ChangedCellsAreCountedAgainstAnEarlierCopy) {
  Screen s;
  Screen::Cells before = s.cells();
  auto generation = s.generation();
  s.put_text(10, 10, "abc", 0x07);
  s.put_text(10, 10, "a", 0x07);  // unchanged against the copy after all writes: only 3 differ
  EXPECT_EQ(count_changed_cells(before, s.cells()), 3);
  EXPECT_GT(s.generation(), generation);
  int calls = 0;
  for_each_changed_cell(before, s.cells(), [&](int row, int column, Cell) {
    EXPECT_EQ(row, 10);
    EXPECT_EQ(column, 10 + calls);
    ++calls;
  });
  EXPECT_EQ(calls, 3);
}

TEST(Cp437Test, BoxLinesArrowsAndCheckMarkAreTheRealCharacters) {
  EXPECT_EQ(cp437_to_utf8("\xC9\xCD\xBB\xBA\xC8\xBC"), "╔═╗║╚╝");
  EXPECT_EQ(cp437_to_utf8("\x10\x1A\xFB\x7F"), "►→√⌂");
  EXPECT_EQ(cp437_to_utf8("Az"), "Az");
  // Each code but 32 must come back from its glyph, which also means that no two of these codes
  // share a glyph.
  for (int c = 1; c < 256; ++c) {
    if (c != 32) {
      EXPECT_EQ(cp437_of(cp437_glyph(static_cast<std::uint8_t>(c))), c) << c;
    }
  }
  // The euro sign has no place in the code page and \xff is not valid UTF-8; each gives one
  // question mark.
  EXPECT_EQ(utf8_to_cp437("╔é€\xff"), std::string("\xC9\x82??"));
}

}  // namespace
}  // namespace vbtx
