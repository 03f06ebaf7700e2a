/*
 * Drives edit_field and wait_for_command_key on a headless console, where a scripted keyboard
 * supplies the keys and an in-memory screen takes the output. A test queues its whole key sequence
 * first, then makes the call, which returns when a key ends the field or the wait. Checks on the
 * returned key state, the text, the cells and the tone count follow. Callbacks queued with then()
 * run between two keys, so they see the screen while the call is still waiting. The last group
 * covers the function key strip that is swapped while Shift is held.
 */
#include "screen/edit_field.h"

#include <gtest/gtest.h>

#include "screen_test_support.h"

namespace vbtx {
namespace {

using testing::HeadlessConsole;

// A fresh entry field of `width` at (5, 10), the way callers start one.
struct Field : HeadlessConsole {
  // Carries its settings from one start() to the next, so a test can run two fields in a row and
  // see what the first one left behind.
  FieldEditor field;
  Field() {
    // The two pairs differ so that a test can tell cells drawn by the field (14 on 1, attribute
    // 0x1E) from the colour set again at its end (7 on 0).
    field.entry_colours = ColourPair{14, 1};
    field.normal_colours = ColourPair{7, 0};
  }
  // Queue the keys before calling this: edit_field does not return until one of them ends the
  // field.
  void start(int width, int mode = entry_mode::fresh_field, bool esc_allowed = false) {
    field.maximum_length = width;
    field.entry_mode = mode;
    field.esc_allowed = esc_allowed;
    // A key without a key state of its own leaves this value in place, so such a field ends with
    // 99.
    field.key_state = key_state::esc;
    // The field takes its place from the cursor. Column 10 gives base_column 9, so position p lies
    // in column 9 + p.
    screen.locate(5, 10);
    edit_field(console, field);
  }
};

struct CommandCase {
  const char* name;
  Key key;
  KeyState expected;
};

// Each case gets a console of its own, so the tone count starts at zero and no key is left over
// from another case.
class CommandKeyWait : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandKeyWait, GivesTheKeyStateOfTheKey) {
  HeadlessConsole c;
  FieldEditor field;
  c.keys.press(GetParam().key);
  EXPECT_EQ(wait_for_command_key(c.console, field, false, false), GetParam().expected);
  EXPECT_EQ(c.screen.tone_count(), 0);
}

// Function keys run in step with their scan codes: F1 to F10 are 59 to 68 and give 1 to 10, while
// the shifted keys from 84 give the code less 63, so 91 gives 28. Shift+F9 (92) breaks the row and
// gives 99, as Alt+X does.
INSTANTIATE_TEST_SUITE_P(
    Keys, CommandKeyWait,
    ::testing::Values(CommandCase{"F1", Key::extended(59), 1}, CommandCase{"F10", Key::extended(68), 10},
                      CommandCase{"ShiftF1", Key::extended(84), 21}, CommandCase{"ShiftF8", Key::extended(91), 28},
                      CommandCase{"ShiftF10", Key::extended(93), 30}, CommandCase{"ShiftF9", Key::extended(92), 99},
                      CommandCase{"AltX", Key::extended(45), 99}, CommandCase{"Right", Key::extended(77), 12},
                      CommandCase{"Left", Key::extended(75), 13}, CommandCase{"CtrlLeft", Key::extended(115), 41},
                      CommandCase{"CtrlPgUp", Key::extended(132), 44}, CommandCase{"CtrlHome", Key::extended(119), 46},
                      CommandCase{"ShiftTab", Key::extended(15), 51}, CommandCase{"Tab", Key::character(9), 50},
                      CommandCase{"Enter", Key::character(13), 90}),
    [](const auto& info) { return std::string(info.param.name); });

// The two letters account for the two tones. Insert and Delete pass without a tone or any effect
// on the field, and F3 then ends the wait with 3.
TEST(CommandKeyWaitTest, LettersOnlyToneAndInsertDeleteDoNotEndTheWait) {
  HeadlessConsole c;
  FieldEditor field;
  c.keys.type("ab").press_extended(scan::insert).press_extended(scan::del).press_extended(scan::f1 + 2);
  EXPECT_EQ(wait_for_command_key(c.console, field, false, false), 3);
  EXPECT_EQ(c.screen.tone_count(), 2);
  EXPECT_EQ(field.text, "");
  EXPECT_FALSE(field.insert);
}

// The third argument decides what Esc does. With false it tones and the wait runs on to Enter,
// giving 90; with true it ends the wait with 99.
TEST(CommandKeyWaitTest, EscIsToneUnlessAllowedThenTextIsEsc) {
  HeadlessConsole c;
  FieldEditor field;
  c.keys.press_character(27).press_character(13);
  EXPECT_EQ(wait_for_command_key(c.console, field, false, false), 90);
  EXPECT_EQ(c.screen.tone_count(), 1);
  c.keys.press_character(27);
  EXPECT_EQ(wait_for_command_key(c.console, field, true, false), 99);
  EXPECT_EQ(field.text, "ESC");
  EXPECT_FALSE(field.esc_allowed);  // every end of a field clears it
}

TEST(EditFieldTest, FreshFieldDrawsUnderscoresInEntryColoursAndRestoresNormalColours) {
  Field f;
  f.keys.type("abc").press_character(13);
  f.start(6);
  // Seven columns are read for a field of six, to show that the underscores stop at column 15 and
  // column 16 stays blank.
  EXPECT_EQ(f.at(5, 10, 7), "abc___ ");
  EXPECT_EQ(f.screen.attribute(5, 10), ColourPair(14, 1).attribute());
  EXPECT_EQ(f.screen.attribute(5, 15), ColourPair(14, 1).attribute());
  EXPECT_EQ(f.field.text, "abc");
  EXPECT_EQ(f.field.key_state, 90);
  EXPECT_TRUE(f.field.changed);
  // Positions count from 1 and the cursor stands after the last character typed, so three letters
  // leave it at 4.
  EXPECT_EQ(f.field.cursor_position, 4);
  EXPECT_EQ(f.field.base_column, 9);
  EXPECT_EQ(f.screen.colour(), ColourPair(7, 0));
  EXPECT_FALSE(f.screen.cursor_visible());
}

TEST(EditFieldTest, ArrowsMoveInAFieldButHomeAndEndEndIt) {
  Field f;
  // Four letters leave the cursor at position 5. Two Lefts bring it to 3, which is column 9 + 3 =
  // 12.
  f.keys.type("abcd").press_extended(scan::left).press_extended(scan::left).then([&] {
    EXPECT_EQ(f.screen.cursor_column(), 12);  // on "c"
    EXPECT_TRUE(f.screen.cursor_visible());
  });
  // From position 3 the first two Rights reach 5 and the third has no effect, because nothing was
  // typed beyond it.
  f.keys.press_extended(scan::right).press_extended(scan::right).press_extended(scan::right).press_extended(scan::home);
  f.start(8);
  EXPECT_EQ(f.field.key_state, 15);
  EXPECT_EQ(f.field.cursor_position, 5);  // Right stops after the last character
  f.keys.press_extended(scan::end);
  f.start(8);
  EXPECT_EQ(f.field.key_state, 16);
}

// The fourth letter is refused with a tone and does not replace the "c" in the last column.
TEST(EditFieldTest, TypingIntoAFullFieldAtItsEndTones) {
  Field f;
  f.keys.type("abcd").press_character(13);
  f.start(3);
  EXPECT_EQ(f.field.text, "abc");
  EXPECT_EQ(f.screen.tone_count(), 1);
}

TEST(EditFieldTest, InsertModeInAFullFieldIgnoresSilentlyOvertypeReplaces) {
  Field f;
  // abc, Home-less: Left twice to "b", Insert on, type x (full: ignored), Insert off, type y.
  f.keys.type("abc").press_extended(scan::left).press_extended(scan::left).press_extended(scan::insert).then([&] {
    EXPECT_EQ(f.screen.cursor_shape(), insert_cursor);
  });
  // With insert on, "x" would need a fourth column and is dropped without a tone. With insert off
  // again, "y" replaces the "b" under the cursor.
  f.keys.type("x").press_extended(scan::insert).type("y").press_character(13);
  f.start(3);
  EXPECT_EQ(f.field.text, "ayc");
  EXPECT_EQ(f.at(5, 10, 3), "ayc");
  EXPECT_EQ(f.screen.tone_count(), 0);
  EXPECT_FALSE(f.field.insert);
  EXPECT_EQ(f.screen.cursor_shape(), normal_cursor);
}

// Left puts the cursor on "c" at position 2. The inserted "b" pushes "c" to position 3 and the
// cursor moves there with it, so the rest of the field has to be printed again.
TEST(EditFieldTest, InsertModeInsertsAndReprintsTheRest) {
  Field f;
  f.keys.type("ac").press_extended(scan::left).press_extended(scan::insert).type("b").press_character(13);
  f.start(5);
  EXPECT_EQ(f.field.text, "abc");
  EXPECT_EQ(f.at(5, 10, 5), "abc__");
  EXPECT_EQ(f.field.cursor_position, 3);
}

TEST(EditFieldTest, InsertModeIsOffWhenTheNextFieldStarts) {
  Field f;
  f.keys.press_extended(scan::insert).press_character(13);
  f.start(5);
  EXPECT_FALSE(f.field.insert);
  // Left stands on "b" and "x" replaces it. Had insert mode carried over from the first field, the
  // text would be "axb".
  f.keys.type("ab").press_extended(scan::left).type("x").press_character(13);
  f.start(5);
  EXPECT_EQ(f.field.text, "ax");  // overtype, not insert
}

// The cursor goes from position 5 to 3, on "c". Backspace takes out the "b" before it, the rest
// closes up, and the cursor stays with "c" at position 2.
TEST(EditFieldTest, BackspaceOnTheThirdOfFourRemovesTheSecond) {
  Field f;
  f.keys.type("abcd").press_extended(scan::left).press_extended(scan::left).press_character(8).press_character(13);
  f.start(6);
  EXPECT_EQ(f.field.text, "acd");
  EXPECT_EQ(f.field.cursor_position, 2);  // on what was the third character
  EXPECT_EQ(f.at(5, 10, 6), "acd___");
}

// The changed flag tells that an editing key was used, not that the text differs. A caller that
// needs a real difference must compare the texts.
TEST(EditFieldTest, BackspaceAtTheStartChangesNothingButSetsChanged) {
  Field f;
  f.field.text = "ab";
  // A field opened with edit_shown takes over a value that is already on the screen, so the test
  // puts it there first.
  f.screen.put_text(5, 10, "ab", 0x1E);
  f.keys.press_character(8).press_character(13);
  f.start(4, entry_mode::edit_shown);
  EXPECT_EQ(f.field.text, "ab");
  EXPECT_TRUE(f.field.changed);
  EXPECT_EQ(f.screen.tone_count(), 0);
}

// Two Lefts stand on "b". The first Delete leaves "ac", the second "a", and the third finds
// nothing under the cursor and changes nothing. Each freed column shows an underscore again.
TEST(EditFieldTest, DeleteRemovesUnderTheCursorAndBlanksTheLastColumn) {
  Field f;
  f.keys.type("abc")
      .press_extended(scan::left)
      .press_extended(scan::left)
      .press_extended(scan::del)
      .press_extended(scan::del)
      .press_extended(scan::del)
      .press_character(13);
  f.start(3);
  EXPECT_EQ(f.field.text, "a");
  EXPECT_EQ(f.at(5, 10, 3), "a__");
}

TEST(EditFieldTest, EditingAShownValueKeepsItAndClearsChangedUntilTyping) {
  Field f;
  f.field.text = "SMITH";
  // Set beforehand, so the check below proves that starting the field clears the flag and that Tab
  // does not set it.
  f.field.changed = true;
  f.screen.put_text(5, 10, "SMITH", 0x07);
  f.keys.press_character(9);
  f.field.cursor_position = 1;
  f.start(8, entry_mode::edit_shown);
  EXPECT_EQ(f.field.key_state, 50);
  EXPECT_EQ(f.field.text, "SMITH");
  EXPECT_FALSE(f.field.changed);
  EXPECT_EQ(f.field.base_column, 9);
}

// What was typed is lost: the text becomes "ESC". Key state 99 alone does not prove Esc, since an
// unknown scan code can end a field with the same value.
TEST(EditFieldTest, EscAllowedGivesEscWhateverWasTyped) {
  Field f;
  f.keys.type("abc").press_character(27);
  f.start(5, entry_mode::fresh_field, true);
  EXPECT_EQ(f.field.text, "ESC");
  EXPECT_EQ(f.field.key_state, 99);
}

// The codes 1 and 127 make the two tones, while 130 is taken as a character and lands in column
// 13, the fourth of the field.
TEST(EditFieldTest, ControlCharactersAndDelToneButTheCodePagesOwnCharactersAreTyped) {
  Field f;
  // "caf" and e-acute (130 in code page 437), then a control character and DEL.
  f.keys.type("caf").press_character(130).press_character(1).press_character(127).press_character(13);
  f.start(5);
  EXPECT_EQ(f.screen.tone_count(), 2);
  EXPECT_EQ(f.field.text, "caf\x82");
  EXPECT_EQ(f.screen.character(5, 13), 130);
  // A second console keeps this tone count apart from the two tones above. With digits_only set,
  // 130 is refused and "7" is taken.
  Field digits;
  digits.field.digits_only = true;
  digits.keys.press_character(130).press_character('7').press_character(13);
  digits.start(3);
  EXPECT_EQ(digits.screen.tone_count(), 1);
  EXPECT_EQ(digits.field.text, "7");
}

// Both switches hold for one field and must be set again before the next. The second field accepts
// letters because the end of the first cleared digits_only.
TEST(EditFieldTest, DigitsOnlyAndUpperCaseSwitchesAreResetAtTheEnd) {
  Field f;
  f.field.digits_only = true;
  f.keys.type("1a2").press_character(13);
  f.start(5);
  EXPECT_EQ(f.field.text, "12");
  EXPECT_EQ(f.screen.tone_count(), 1);
  EXPECT_FALSE(f.field.digits_only);
  f.field.upper_case = true;
  f.keys.type("ab1").press_character(13);
  f.start(5);
  EXPECT_EQ(f.field.text, "AB1");
  EXPECT_FALSE(f.field.upper_case);
}

// Shift+F9 still ends the field and keeps the "x". The key state is the one start() had set before
// the call.
TEST(EditFieldTest, UnknownScanCodeEndsTheFieldWithTheCallersKeyState) {
  Field f;
  f.keys.type("x").press_extended(scan::shift_f9);
  f.start(5);
  EXPECT_EQ(f.field.key_state, 99);
  EXPECT_EQ(f.field.text, "x");
}

// Records the strips that the wait asks for. Strip 0 is the main menu's and 4 stands for the
// caller's own, so a full show and restore reads {0, 4}.
struct StripWatch : HeadlessConsole {
  FieldEditor field;
  std::vector<int> strips;  // every strip drawn
  StripWatch() {
    field.strip_number = 4;
    // The lambda holds this object's address, so a copied StripWatch would go on recording and
    // drawing in the original.
    field.show_strip = [this](int n) {
      strips.push_back(n);
      screen.put_text(25, 1, n == 0 ? "MAIN MENU" : "OWN STRIP", 0x70);
    };
  }
  KeyState wait() {
    // A known cursor place, so that a test can check that drawing strips on row 25 leaves the
    // cursor where it was.
    screen.locate(3, 7);
    return wait_for_command_key(console, field, true, true);
  }
};

// Shift stays down over three idle polls, yet strip 0 is drawn once: the strip changes when the
// Shift state changes, not at each poll.
TEST(ShiftWatchTest, HoldingShiftShowsTheMainMenuStripReleasingRestoresIt) {
  StripWatch w;
  w.keys.idle().shift_down().idle(3).then([&] { EXPECT_EQ(w.at(25, 1, 9), "MAIN MENU"); });
  w.keys.shift_up().idle().then([&] { EXPECT_EQ(w.at(25, 1, 9), "OWN STRIP"); });
  w.keys.press_extended(scan::f1 + 1);
  EXPECT_EQ(w.wait(), 2);
  EXPECT_EQ(w.strips, (std::vector<int>{0, 4}));
  EXPECT_EQ(w.field.strip_number, 4);
  EXPECT_FALSE(w.field.strip_watch);
  EXPECT_EQ(w.screen.cursor_row(), 3);
  EXPECT_EQ(w.screen.cursor_column(), 7);
}

// The key arrives with Shift still down, so the end of the wait itself must put the own strip
// back. Scan code 84 + 2 gives 21 + 2 = 23.
TEST(ShiftWatchTest, F3WhileShiftIsHeldEndsTheWaitWithShiftF3) {
  StripWatch w;
  w.keys.shift_down().idle(2).press_extended(scan::shift_f1 + 2);
  EXPECT_EQ(w.wait(), 23);
  EXPECT_EQ(w.strips, (std::vector<int>{0, 4}));
  EXPECT_EQ(w.at(25, 1, 9), "OWN STRIP");
}

// The last argument turns the watch on. With false, show_strip is not called even though it is set
// and Shift is down.
TEST(ShiftWatchTest, NoWatchWithoutTheStripWatchFlag) {
  StripWatch w;
  w.keys.shift_down().idle(2).press_extended(scan::f1);
  w.screen.locate(3, 7);
  EXPECT_EQ(wait_for_command_key(w.console, w.field, false, false), 1);
  EXPECT_TRUE(w.strips.empty());
}

// With no Shift state to poll, the strip key shows the main menu strip, which stays through the
// idle polls. The next key takes it down and still counts: 84 + 5 gives 26.
TEST(ShiftWatchTest, WhereShiftCannotBeSeenTheStripKeyShowsTheStripUntilTheNextKey) {
  StripWatch w;
  w.keys.shift_known(false);
  w.keys.press_extended(strip_key_scan_code).idle(2).then([&] { EXPECT_EQ(w.at(25, 1, 9), "MAIN MENU"); });
  w.keys.press_extended(scan::shift_f1 + 5);
  EXPECT_EQ(w.wait(), 26);
  EXPECT_EQ(w.strips, (std::vector<int>{0, 4}));
}

// After the strip key a plain function key counts as shifted, which adds 20: F1 gives 21, F6 gives
// 26 and F10 gives 30. Up is not a function key and keeps its 11.
TEST(ShiftWatchTest, AFunctionKeyAfterTheStripKeyIsItsShiftKey) {
  struct Case {
    int scan_code;
    int key_state;
  };
  const Case cases[] = {{scan::f1, 21}, {scan::f1 + 5, 26}, {scan::f10, 30}, {scan::up, 11}};
  for (const Case& c : cases) {
    StripWatch w;
    w.keys.shift_known(false);
    w.keys.press_extended(strip_key_scan_code).press_extended(c.scan_code);
    EXPECT_EQ(w.wait(), c.key_state) << c.scan_code;
  }
}

// The second press takes the strip down and does not end the wait, so Enter is still needed and
// gives its usual 90.
TEST(ShiftWatchTest, TheStripKeyTwiceOnlyHidesTheStrip) {
  StripWatch w;
  w.keys.shift_known(false);
  w.keys.press_extended(strip_key_scan_code).press_extended(strip_key_scan_code).press_character(13);
  EXPECT_EQ(w.wait(), 90);
  EXPECT_EQ(w.strips, (std::vector<int>{0, 4}));
}

}  // namespace
}  // namespace vbtx
