/*
 * Plays scripted input through ScriptedKeyboard and checks the keys and Shift states that come
 * out, alone and behind a Console. A script is built by chained calls and then used up by
 * read_key, where Shift changes, actions and idle polls give no key.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include "platform/console.h"

namespace vbtx {
namespace {

using std::chrono::milliseconds;

TEST(ScriptedKeyboardTest, PlaysKeysShiftChangesAndActionsInOrder) {
  ScriptedKeyboard k;
  int seen = 0;
  // This queues six steps, one for each read_key; the seventh read below finds nothing left and
  // throws.
  k.type("a").shift_down().press_extended(scan::f1).then([&] { ++seen; }).shift_up().idle();
  Key a = k.read_key(milliseconds(0));
  EXPECT_TRUE(a.is_character('a'));
  EXPECT_EQ(a.shift, ShiftState::up);
  EXPECT_TRUE(k.read_key(milliseconds(0)).is_none());  // the Shift press
  EXPECT_EQ(k.shift_state(), ShiftState::down);
  Key f1 = k.read_key(milliseconds(0));
  EXPECT_TRUE(f1.is_extended(59));
  EXPECT_EQ(f1.shift, ShiftState::down);
  EXPECT_TRUE(k.read_key(milliseconds(0)).is_none());
  EXPECT_EQ(seen, 1);
  k.read_key(milliseconds(0));
  EXPECT_EQ(k.shift_state(), ShiftState::up);
  k.read_key(milliseconds(0));
  EXPECT_TRUE(k.finished());
  EXPECT_THROW(k.read_key(milliseconds(0)), ScriptExhausted);
}

TEST(ScriptedKeyboardTest, ShiftCanBeUnknownAsOnMostTerminals) {
  ScriptedKeyboard k;
  k.shift_known(false).shift_down().type("x");
  k.read_key(milliseconds(0));
  EXPECT_EQ(k.shift_state(), ShiftState::unknown);
  EXPECT_EQ(k.read_key(milliseconds(0)).shift, ShiftState::unknown);
}

TEST(ScriptedKeyboardTest, ConsoleWaitSkipsEmptyPollsAndToneCounts) {
  Screen s;
  ScriptedKeyboard k;
  Console c(s, k);
  // The three idle polls give no key, so wait_key has to reach the fourth step.
  k.idle(3).press_character(13);
  EXPECT_TRUE(c.wait_key().is_character(13));
  c.tone();
  c.tone();
  EXPECT_EQ(s.tone_count(), 2);
}

TEST(AltLetterTest, ScanCodesOfTheLetterKeys) {
  // The codes follow the place of the key, not the alphabet. Case does not matter, and a character
  // that is no letter gives 0.
  EXPECT_EQ(scan::alt_letter('q'), 16);
  EXPECT_EQ(scan::alt_letter('A'), 30);
  EXPECT_EQ(scan::alt_letter('m'), 50);
  EXPECT_EQ(scan::alt_letter('1'), 0);
}

}  // namespace
}  // namespace vbtx
