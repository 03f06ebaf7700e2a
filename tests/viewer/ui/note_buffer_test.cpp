#include "viewer/ui/note_buffer.h"

#include <gtest/gtest.h>

#include "viewer/note_text.h"

namespace vbtx {
namespace {

void type(NoteBuffer& b, std::string_view text) {
  for (char c : text) b.type_character(c);
}

TEST(NoteBuffer, TypingWrapsAtSpacesAndCursorFollowsTheDisplay) {
  NoteBuffer b;
  type(b, std::string(60, 'a') + " bbbbbbbb");
  ASSERT_EQ(b.rows().size(), 2u);
  EXPECT_EQ(b.rows()[0].length, 61u);
  EXPECT_EQ(b.place().row, 1u);
  EXPECT_EQ(b.place().column, 8u);
  b.move_up();
  EXPECT_EQ(b.place().row, 0u);
  EXPECT_EQ(b.place().column, 8u);
  b.move_end();
  EXPECT_EQ(b.cursor(), 60u);  // on the trailing space of the soft row
  b.move_down();
  EXPECT_EQ(b.cursor(), b.text().size());
}

TEST(NoteBuffer, EnterBackspaceAndDeleteTreatTheHardBreakAsOne) {
  NoteBuffer b;
  type(b, "abc");
  b.enter();
  type(b, "def");
  EXPECT_EQ(b.text(), "abc\r\ndef");
  ASSERT_EQ(b.rows().size(), 2u);
  EXPECT_TRUE(b.rows()[0].hard);
  b.move_home();
  b.move_left();  // over the whole break, onto the CR at the end of row 1
  EXPECT_EQ(b.cursor(), 3u);
  EXPECT_EQ(b.place().row, 0u);
  EXPECT_EQ(b.place().column, 3u);
  b.delete_character();
  EXPECT_EQ(b.text(), "abcdef");
  b.toggle_insert();
  b.enter();
  b.backspace();
  EXPECT_EQ(b.text(), "abcdef");
}

TEST(NoteBuffer, OvertypeNeverWritesOverABreakAndBackspaceBlanks) {
  NoteBuffer b("ab\r\ncd");
  EXPECT_FALSE(b.insert_mode());
  b.move_right();
  b.move_right();
  b.type_character('X');  // at the CR: inserted
  EXPECT_EQ(b.text(), "abX\r\ncd");
  b.move_left();
  b.type_character('Y');  // over X: replaced
  EXPECT_EQ(b.text(), "abY\r\ncd");
  b.backspace();
  EXPECT_EQ(b.text(), "ab \r\ncd");
  // Enter in overtype mode with text after the cursor moves to the next row.
  b.enter();
  EXPECT_EQ(b.text(), "ab \r\ncd");
  EXPECT_EQ(b.cursor(), 5u);
}

TEST(NoteBuffer, NeverGrowsPastTheLimitAndKeepsWhatIsThere) {
  NoteBuffer b(std::string(3999, 'q'));
  b.move_down(1000);
  b.move_end();
  EXPECT_EQ(b.cursor(), 3999u);
  EXPECT_TRUE(b.type_character('r'));
  EXPECT_FALSE(b.type_character('s'));
  EXPECT_FALSE(b.insert_hard_break());
  EXPECT_EQ(b.text().size(), note_buffer_limit);
  EXPECT_EQ(b.text().back(), 'r');
  // A text longer than the limit is cut without splitting a break.
  NoteBuffer cut(std::string(3999, 'q') + "\r\nmore");
  EXPECT_EQ(cut.text(), std::string(3999, 'q'));
}

TEST(NoteBuffer, FullRowAtTheEndGetsAnEmptyRowForTheCursor) {
  NoteBuffer b;
  type(b, std::string(64, 'z'));
  ASSERT_EQ(b.rows().size(), 2u);
  EXPECT_EQ(b.place().row, 1u);
  EXPECT_EQ(b.place().column, 0u);
}

}  // namespace
}  // namespace vbtx
