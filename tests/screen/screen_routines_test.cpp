/*
 * Checks the full-screen image, the help page swap, the scrolling and clearing of fixed windows,
 * and the printing of a single word. The tests fill a Screen, call one routine and look at cells
 * on both sides of the window's edge.
 */
#include "screen/screen_routines.h"

#include <gtest/gtest.h>

namespace vbtx {
namespace {

// An image holds two bytes for each cell, character then attribute, so 25 x 80 x 2 = 4000. The
// text at row 25, column 78 reaches the last cell, and an image one byte short is refused.
TEST(ScreenRoutinesTest, SavedImageRestoresEveryCell) {
  Screen s;
  s.put_text(1, 1, "top", 0x1E);
  s.put_text(25, 78, "end", 0x4F);
  std::string image = save_text_screen(s);
  ASSERT_EQ(image.size(), 4000u);
  EXPECT_EQ(image.substr(0, 2), std::string("t\x1E"));
  Screen other;
  HelpPage help;
  EXPECT_TRUE(restore_text_screen(other, 0, image, help));
  EXPECT_EQ(other.cells(), s.cells());
  EXPECT_FALSE(restore_text_screen(other, 0, image.substr(1), help));
}

// The help page must be loaded with mode 1 before it can be shown. Showing it with 1 keeps the
// covered screen and 0 brings that back, so the calls come in pairs.
TEST(ScreenRoutinesTest, HelpPageCoversTheScreenAndGoesAgain) {
  Screen page;
  page.put_text(1, 1, "HELP PAGE", 0x02);
  Screen s;
  s.put_text(3, 3, "document text", 0x07);
  Screen before = s;
  HelpPage help;
  show_help(s, help, 1);  // no help page yet: nothing happens
  EXPECT_EQ(s.cells(), before.cells());
  ASSERT_TRUE(restore_text_screen(s, 1, save_text_screen(page), help));
  EXPECT_EQ(s.cells(), before.cells());  // mode 1 only takes the image
  show_help(s, help, 1);
  EXPECT_EQ(s.text(1, 1, 9), "HELP PAGE");
  EXPECT_EQ(s.attribute(1, 1), 0x02);
  show_help(s, help, 0);
  EXPECT_EQ(s.cells(), before.cells());
}

TEST(ScreenRoutinesTest, TextWindowScrollsWithinItsRowsAndRightColumn) {
  Screen s;
  // Each row gets its own letter, row 1 "A" to row 20 "T", so a moved row can be recognised.
  for (int r = 1; r <= 20; ++r) s.put_text(r, 1, std::string(80, static_cast<char>('A' + r - 1)), 0x07);
  // The window starts at row 2, so 17 rows end at row 18, and its columns are 1 to 67.
  scroll_text_up(s, 17, 67, ColourPair{7, 1});
  EXPECT_EQ(s.character(1, 1), 'A');   // the title row stays
  EXPECT_EQ(s.character(2, 1), 'C');   // row 2 now holds what was row 3
  EXPECT_EQ(s.character(2, 68), 'B');  // right of the window nothing moves
  EXPECT_EQ(s.character(18, 1), ' ');  // the new last line is blank
  EXPECT_EQ(s.attribute(18, 67), 0x17);
  EXPECT_EQ(s.character(19, 1), 'S');
  scroll_text_down(s, 17, 67, ColourPair{7, 0});
  EXPECT_EQ(s.character(2, 1), ' ');
  EXPECT_EQ(s.character(3, 1), 'C');
}

TEST(ScreenRoutinesTest, ClearsCoverTheirWindows) {
  Screen s;
  s.fill(1, 1, 25, 80, Cell{'x', 0x07});
  // Counted from row 2, 22 rows end at row 23.
  clear_text_window(s, 22, 79, ColourPair{7, 1});
  EXPECT_EQ(s.character(2, 1), ' ');
  EXPECT_EQ(s.character(23, 79), ' ');
  EXPECT_EQ(s.character(23, 80), 'x');
  EXPECT_EQ(s.character(24, 1), 'x');
  // This window covers rows 19 to 24 over the full width. The colour pair 0 on 3 makes attribute
  // 0x30.
  clear_concordance_window(s, ColourPair{0, 3});
  EXPECT_EQ(s.attribute(19, 1), 0x30);
  EXPECT_EQ(s.character(24, 80), ' ');
  EXPECT_EQ(s.character(25, 1), 'x');
  clear_work_area(s, ColourPair{7, 0});
  EXPECT_EQ(s.character(1, 1), 'x');
  EXPECT_EQ(s.character(25, 80), 'x');
}

TEST(ScreenRoutinesTest, ScrollWindowFunctionsAndLineCountZero) {
  Screen s;
  s.put_text(5, 5, "a", 0x07);
  s.put_text(6, 5, "b", 0x07);
  scroll_window(s, 0x1F, 5, 5, 6, 5, 1, scroll_function::down);
  EXPECT_EQ(s.character(6, 5), 'a');
  EXPECT_EQ(s.attribute(5, 5), 0x1F);
  // A line count of zero does not mean no scrolling: it blanks the whole window in the given
  // attribute.
  scroll_window(s, 0x70, 5, 5, 6, 5, 0, scroll_function::up);
  EXPECT_EQ(s.character(6, 5), ' ');
  EXPECT_EQ(s.attribute(6, 5), 0x70);
  scroll_window(s, 0x07, 0, 5, 6, 5, 1, scroll_function::up);  // off the screen: nothing
  scroll_window(s, 0x07, 5, 5, 6, 5, 1, 3);                    // unknown function: nothing
  EXPECT_EQ(s.attribute(6, 5), 0x70);
}

// Digits 1 to 4 add a full stop, comma, question mark or colon. Adding 5 to the digit also makes
// the first letter a capital, so 6 is a capital with a full stop.
TEST(ScreenRoutinesTest, PrintWordAppliesTheDigitCutsAtTheRightColumnAndKeepsTheCursor) {
  struct Digit {
    int digit;
    const char* text;
  } cases[] = {{0, "witness"},  {1, "witness."}, {2, "witness,"}, {3, "witness?"},
               {4, "witness:"}, {5, "Witness"},  {6, "Witness."}, {9, "Witness:"}};
  for (const auto& c : cases) EXPECT_EQ(word_with_digit("witness", c.digit), c.text);
  Screen s;
  s.locate(3, 60);
  // Columns 60 to 64 take five of the eight characters of "Witness." and column 65 stays blank.
  // The result is the uncut length, 8, and the cursor does not move, so the caller must advance
  // it.
  EXPECT_EQ(print_word(s, "witness", 6, ColourPair{14, 1}, 64), 8);
  EXPECT_EQ(s.text(3, 60, 6), "Witne ");
  EXPECT_EQ(s.attribute(3, 60), 0x1E);
  EXPECT_EQ(s.cursor_column(), 60);
  struct Words : WordSource {
    std::string word_text(int n) const override { return n == 7 ? "exhibit" : ""; }
  } words;
  s.locate(4, 1);
  EXPECT_EQ(print_word(s, words, 7, 2, ColourPair{7, 0}, 80), 8);
  EXPECT_EQ(s.text(4, 1, 8), "exhibit,");
}

}  // namespace
}  // namespace vbtx
