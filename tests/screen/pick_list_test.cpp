/*
 * Runs pick_from_list against scripted keys and checks both the result and the box left on the
 * screen. A list from make_pick_list goes in with a frame rectangle and a title; out come the key
 * that ended the choice and the number of the highlighted entry, counted from 1. Checks in then()
 * look at the scrolled box before the next key is read.
 */
#include "screen/pick_list.h"

#include <gtest/gtest.h>

#include "screen_test_support.h"

namespace vbtx {
namespace {

using testing::HeadlessConsole;

// Numbered names show from the screen alone how far a box has scrolled.
std::vector<std::string> numbered(int n) {
  std::vector<std::string> entries;
  for (int i = 1; i <= n; ++i) entries.push_back("ENTRY" + std::to_string(i));
  return make_pick_list(entries);
}

TEST(PickListTest, DrawsTheDoubleFrameWithTheTitleAndHighlightsTheFirstEntry) {
  HeadlessConsole c;
  c.keys.press_character(13);
  auto list = make_pick_list({"SMITH vol 1", "JONES vol 2"});
  PickResult r = pick_from_list(c.console, ScreenRectangle{4, 35, 10, 60}, "DIR", list);
  EXPECT_EQ(r.result_key, pick_result::enter);
  EXPECT_EQ(r.selected_entry, 1);
  // top line: 201, 24 x 205, 187; " DIR " from position floor((25 - 5 - 1) / 2) + 2 = 11
  std::string top = "\xC9" + std::string(24, '\xCD') + "\xBB";
  // Position 11 on the line is index 10 in the string.
  top.replace(10, 5, " DIR ");
  EXPECT_EQ(c.at(4, 35, 26), top);
  EXPECT_EQ(c.at(10, 35, 26), "\xC8" + std::string(24, '\xCD') + "\xBC");
  EXPECT_EQ(c.screen.character(5, 35), 0xBA);
  EXPECT_EQ(c.screen.character(9, 60), 0xBA);
  EXPECT_EQ(c.screen.attribute(4, 35), 0x70);
  // Text starts two columns inside the frame's left edge, at 35 + 2 = 37. The highlight swaps 0x70
  // for 0x07.
  EXPECT_EQ(c.at(5, 37, 11), "SMITH vol 1");
  EXPECT_EQ(c.screen.attribute(5, 37), 0x07);  // highlighted
  EXPECT_EQ(c.at(6, 37, 11), "JONES vol 2");
  EXPECT_EQ(c.screen.attribute(6, 37), 0x70);
}

// The result is entry 1 although there is no such entry, so a caller must check for an empty list
// before using the number. Down is ignored without a tone.
TEST(PickListTest, AnEmptyListShowsAnEmptyBoxAndEnterGivesEntryOne) {
  HeadlessConsole c;
  c.keys.press_extended(scan::down).press_character('A').press_character(13);
  PickResult r = pick_from_list(c.console, ScreenRectangle{4, 35, 10, 60}, "EMPTY", make_pick_list({}));
  EXPECT_EQ(r.result_key, pick_result::enter);
  EXPECT_EQ(r.selected_entry, 1);
  EXPECT_EQ(c.at(5, 36, 24), std::string(24, ' '));
  EXPECT_EQ(c.screen.tone_count(), 1);  // the letter beeps: already at the last entry
}

// The highlighted entry is reported after Esc too, here 2 after one Down. Look at result_key
// before acting on selected_entry.
TEST(PickListTest, EscGivesResultKeyOne) {
  HeadlessConsole c;
  c.keys.press_extended(scan::down).press_character(27);
  PickResult r = pick_from_list(c.console, ScreenRectangle{4, 35, 10, 60}, "T", numbered(3));
  EXPECT_EQ(r.result_key, pick_result::esc);
  EXPECT_EQ(r.selected_entry, 2);
}

// The search starts after the highlighted entry and ignores case. From ADAMS the first "m" finds
// MILLER (3), and a second "m" goes on to MOORE (4).
TEST(PickListTest, TypedLetterMovesToTheNextEntryWithThatOrALaterInitial) {
  HeadlessConsole c;
  auto list = make_pick_list({"ADAMS", "BAKER", "MILLER", "MOORE", "NASH", "PARK"});
  c.keys.press_character('m').press_character(13);
  EXPECT_EQ(pick_from_list(c.console, ScreenRectangle{2, 2, 12, 30}, "T", list).selected_entry, 3);
  c.keys.press_character('m').press_character('m').press_character(13);
  EXPECT_EQ(pick_from_list(c.console, ScreenRectangle{2, 2, 12, 30}, "T", list).selected_entry, 4);
  EXPECT_EQ(c.screen.tone_count(), 0);
  // Beyond the last initial: moves to the last entry and beeps.
  c.keys.press_character('z').press_character(13);
  EXPECT_EQ(pick_from_list(c.console, ScreenRectangle{2, 2, 12, 30}, "T", list).selected_entry, 6);
  EXPECT_EQ(c.screen.tone_count(), 1);
}

// Rows 5 to 20 show 16 entries. From entry 1, PgDn goes to 18, which lands on the bottom row, so
// the top row shows 18 - 15 = 3. The next PgDn would reach 35 and stops at 20.
TEST(PickListTest, PgDnInABoxOf18RowsMoves17EntriesScrollingAndStopsAtTheLast) {
  HeadlessConsole c;
  ScreenRectangle box{4, 35, 21, 77};  // 18 rows, 16 visible
  c.keys.press_extended(scan::page_down).then([&] {
    EXPECT_EQ(c.at(5, 37, 7), "ENTRY3 ");   // 17 entries on, scrolled by two lines
    EXPECT_EQ(c.at(20, 37, 7), "ENTRY18");  // the highlight on the last visible row
    EXPECT_EQ(c.screen.attribute(20, 37), 0x07);
    EXPECT_EQ(c.screen.attribute(19, 37), 0x70);
  });
  c.keys.press_extended(scan::page_down).press_character(13);
  PickResult r = pick_from_list(c.console, box, "FILES", numbered(20));
  EXPECT_EQ(r.selected_entry, 20);
  EXPECT_EQ(c.at(20, 37, 7), "ENTRY20");
  // The frame survives the scrolling.
  EXPECT_EQ(c.screen.character(20, 35), 0xBA);
  EXPECT_EQ(c.screen.character(21, 35), 0xC8);
}

TEST(PickListTest, UpAtTheTopScrollsBackAndEntriesAreCutToTheWidth) {
  HeadlessConsole c;
  ScreenRectangle box{1, 1, 4, 10};  // 2 visible rows, text width 6
  // The second Down reaches entry 3 and scrolls the two rows to entries 2 and 3. The second Up
  // leaves the top row and scrolls back to 1 and 2.
  c.keys.press_extended(scan::down)
      .press_extended(scan::down)
      .press_extended(scan::up)
      .press_extended(scan::up)
      .press_character(13);
  PickResult r = pick_from_list(c.console, box, "T", numbered(5));
  EXPECT_EQ(r.selected_entry, 1);
  // Eight columns from column 3 cover the six of text, one blank and the frame in column 10, so
  // text running over its width would show here.
  EXPECT_EQ(c.at(2, 3, 8), "ENTRY1 \xBA");
  EXPECT_EQ(c.at(3, 3, 8), "ENTRY2 \xBA");
  EXPECT_EQ(c.screen.attribute(2, 3), 0x07);
}

TEST(PickListTest, CountIsBoundedByTheListItself) {
  HeadlessConsole c;
  // Element 0 holds the count as text and the entries follow from element 1. The number 50 is not
  // believed: PgDn stops at entry 2, the last one present.
  std::vector<std::string> list = {"50", "ONE", "TWO"};  // claims more entries than it holds
  c.keys.press_extended(scan::page_down).press_character(13);
  EXPECT_EQ(pick_from_list(c.console, ScreenRectangle{1, 1, 10, 30}, "T", list).selected_entry, 2);
}

}  // namespace
}  // namespace vbtx
