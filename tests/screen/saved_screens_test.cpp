/*
 * Checks that save_screen and restore_screen work as a stack: each save puts the cells of a
 * rectangle on a new level and each restore takes the top level off again. Both report failure
 * through their result and leave the level count as it was.
 */
#include "screen/saved_screens.h"

#include <gtest/gtest.h>

namespace vbtx {
namespace {

TEST(SavedScreensTest, RestorePutsBackCharactersAndColoursYellowOnBlue) {
  Screen s;
  s.put_text(5, 10, "HELLO", 0x1E);
  s.put_text(6, 10, "WORLD", 0x4F);
  s.set_colour(2, 0);
  ScreenStack stack;
  ScreenRectangle r{5, 10, 6, 14};
  ASSERT_TRUE(save_screen(s, stack, r));
  EXPECT_EQ(stack.level_count(), 1);
  // Overwrites the whole screen, so anything that reads as before must have come from the stack.
  s.fill(1, 1, 25, 80, Cell{'#', 0x70});
  ASSERT_TRUE(restore_screen(s, stack, r));
  EXPECT_EQ(stack.level_count(), 0);
  EXPECT_EQ(s.text(5, 10, 5), "HELLO");
  EXPECT_EQ(s.attribute(5, 12), 0x1E);
  EXPECT_EQ(s.text(6, 10, 5), "WORLD");
  EXPECT_EQ(s.attribute(6, 14), 0x4F);
  EXPECT_EQ(s.character(5, 15), '#');  // outside the rectangle nothing is put back
  EXPECT_FALSE(s.cursor_visible());
  EXPECT_EQ(s.colour(), ColourPair(2, 0));
  EXPECT_TRUE(stack.level(0).characters.empty());  // the level is emptied
}

// Bit 0x80 of the attribute is dropped on the way back, so 0x9E returns as 0x1E.
TEST(SavedScreensTest, BlinkBitIsNotRestored) {
  Screen s;
  s.put_text(1, 1, "A", 0x9E);
  ScreenStack stack;
  ScreenRectangle r{1, 1, 1, 1};
  ASSERT_TRUE(save_screen(s, stack, r));
  ASSERT_TRUE(restore_screen(s, stack, r));
  EXPECT_EQ(s.attribute(1, 1), 0x1E);
}

// Restoring also sets the caller's rectangle to that of the level below. The one variable can
// therefore unwind nested dialogs, provided the restores run in reverse order of the saves.
TEST(SavedScreensTest, NestedDialogsUnwindWithTheSameRectangle) {
  Screen s;
  ScreenStack stack;
  ScreenRectangle outer{2, 2, 10, 40}, inner{4, 4, 6, 20};
  s.put_text(4, 4, "under both", 0x07);
  ASSERT_TRUE(save_screen(s, stack, outer));
  s.put_text(4, 4, "outer dial", 0x70);
  ASSERT_TRUE(save_screen(s, stack, inner));
  s.put_text(4, 4, "inner dial", 0x1F);
  ScreenRectangle r = inner;
  ASSERT_TRUE(restore_screen(s, stack, r));
  EXPECT_EQ(r, outer);
  EXPECT_EQ(s.text(4, 4, 10), "outer dial");
  ASSERT_TRUE(restore_screen(s, stack, r));
  EXPECT_EQ(r, outer);  // no level below: the rectangle stays as it was
  EXPECT_EQ(s.text(4, 4, 10), "under both");
}

// Eleven levels fit. The bad rectangles are, in order, row 0, row 26, bottom above top, right
// before left, and column 81.
TEST(SavedScreensTest, RefusesATwelfthLevelARestoreAtLevelZeroAndBadRectangles) {
  Screen s;
  ScreenStack stack;
  ScreenRectangle r{1, 1, 2, 2};
  EXPECT_FALSE(restore_screen(s, stack, r));
  for (int i = 0; i < 11; ++i) EXPECT_TRUE(save_screen(s, stack, r)) << i;
  EXPECT_FALSE(save_screen(s, stack, r));
  EXPECT_EQ(stack.level_count(), 11);
  for (ScreenRectangle bad : {ScreenRectangle{0, 1, 2, 2}, ScreenRectangle{1, 1, 26, 2}, ScreenRectangle{5, 1, 4, 2},
                              ScreenRectangle{1, 10, 2, 9}, ScreenRectangle{1, 1, 2, 81}}) {
    ScreenStack empty;
    EXPECT_FALSE(save_screen(s, empty, bad));
    EXPECT_EQ(empty.level_count(), 0);
  }
}

}  // namespace
}  // namespace vbtx
