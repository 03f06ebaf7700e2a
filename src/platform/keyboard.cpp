// Scan codes of the Alt letters and the scripted keyboard of tests.

#include "platform/keyboard.h"

#include <utility>

namespace vbtx {

namespace scan {
// Both cases index the same table, so 'c' and 'C' both take entry 2 and give 46. No letter has
// code 0, which leaves 0 free to mean "not a letter".
int alt_letter(char letter) {
  // The PC keyboard's scan codes of the letter keys, a to z.
  static constexpr unsigned char codes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                              49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (letter >= 'a' && letter <= 'z') return codes[letter - 'a'];
  if (letter >= 'A' && letter <= 'Z') return codes[letter - 'A'];
  return 0;
}
}  // namespace scan

ScriptedKeyboard& ScriptedKeyboard::press(Key key) {
  steps_.push_back(Step{Step::Kind::key, std::move(key), {}});
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::type(std::string_view text) {
  // The cast keeps the byte's value where char is signed: a byte of 200 stays 200 instead of
  // arriving as a negative number.
  for (char c : text) press(Key::character(static_cast<std::uint8_t>(c)));
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::shift_down() {
  steps_.push_back(Step{Step::Kind::shift_down, {}, {}});
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::shift_up() {
  steps_.push_back(Step{Step::Kind::shift_up, {}, {}});
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::idle(int count) {
  // A count of zero or less adds no step.
  for (int i = 0; i < count; ++i) steps_.push_back(Step{Step::Kind::idle, {}, {}});
  return *this;
}

ScriptedKeyboard& ScriptedKeyboard::then(std::function<void()> action) {
  steps_.push_back(Step{Step::Kind::action, {}, std::move(action)});
  return *this;
}

Key ScriptedKeyboard::read_key(std::chrono::milliseconds) {
  // Counted before the check for an empty script, so the read that throws is counted too. The wait
  // is ignored: a script never sleeps.
  ++reads_;
  if (steps_.empty()) throw ScriptExhausted();
  // The step leaves the queue before it is played, so an action may itself add steps or read keys
  // without disturbing the step being run.
  Step step = std::move(steps_.front());
  steps_.pop_front();
  switch (step.kind) {
    case Step::Kind::key:
      // Only a key with no Shift state of its own takes the script's; one pressed with an explicit
      // up or down keeps it.
      if (shift_known_ && step.key.shift == ShiftState::unknown)
        step.key.shift = shift_held_ ? ShiftState::down : ShiftState::up;
      return step.key;
    case Step::Kind::shift_down: shift_held_ = true; break;
    case Step::Kind::shift_up: shift_held_ = false; break;
    case Step::Kind::idle: break;
    case Step::Kind::action:
      // Calling an empty std::function would throw, so an empty action passes as a read with no
      // key.
      if (step.action) step.action();
      break;
  }
  return Key{};
}

ShiftState ScriptedKeyboard::shift_state() {
  if (!shift_known_) return ShiftState::unknown;
  return shift_held_ ? ShiftState::down : ShiftState::up;
}

}  // namespace vbtx
