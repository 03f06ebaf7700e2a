#pragma once
// The keyboard of the suite, as the PC keyboard reports it: a read yields nothing, one
// character, or an extended key named by its PC scan code. The terminal backend
// (terminal.h) translates what a terminal sends; ScriptedKeyboard feeds keys in tests.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vbtx {

// PC keyboard scan codes of the extended keys.
namespace scan {
inline constexpr int shift_tab = 15;
inline constexpr int f1 = 59;  // F1-F10 are 59-68
inline constexpr int f10 = 68;
inline constexpr int home = 71;
inline constexpr int up = 72;
inline constexpr int page_up = 73;
inline constexpr int left = 75;
inline constexpr int right = 77;
inline constexpr int end = 79;
inline constexpr int down = 80;
inline constexpr int page_down = 81;
inline constexpr int insert = 82;
inline constexpr int del = 83;
inline constexpr int shift_f1 = 84;  // Shift+F1-F10 are 84-93
inline constexpr int shift_f9 = 92;
inline constexpr int shift_f10 = 93;
inline constexpr int ctrl_f1 = 94;  // Ctrl+F1-F10 are 94-103
inline constexpr int alt_f1 = 104;  // Alt+F1-F10 are 104-113
inline constexpr int ctrl_left = 115;
inline constexpr int ctrl_right = 116;
inline constexpr int ctrl_end = 117;
inline constexpr int ctrl_page_down = 118;
inline constexpr int ctrl_home = 119;
inline constexpr int alt_1 = 120;  // Alt+1 ... Alt+9, Alt+0 are 120-129
inline constexpr int ctrl_page_up = 132;
inline constexpr int f11 = 133;
inline constexpr int f12 = 134;
inline constexpr int shift_f11 = 135;
inline constexpr int shift_f12 = 136;
inline constexpr int ctrl_up = 141;
inline constexpr int ctrl_down = 145;
// The scan code of Alt with a letter a-z (either case), or 0 for any other character.
int alt_letter(char letter);
}  // namespace scan

// Character codes the editor treats specially.
namespace keychar {
inline constexpr std::uint8_t backspace = 8;
inline constexpr std::uint8_t tab = 9;
inline constexpr std::uint8_t enter = 13;
inline constexpr std::uint8_t esc = 27;
}  // namespace keychar

enum class KeyKind { none, character, extended };

// Whether a Shift key is held: up or down where the platform can tell, unknown elsewhere.
enum class ShiftState { unknown, up, down };

struct Key {
  KeyKind kind = KeyKind::none;
  std::uint8_t code = 0;                   // the character code, or the scan code
  ShiftState shift = ShiftState::unknown;  // Shift as the key itself reported it
  std::string raw;                         // the bytes the terminal sent, if any

  static Key character(std::uint8_t c) { return Key{KeyKind::character, c, ShiftState::unknown, {}}; }
  static Key extended(std::uint8_t scan_code) { return Key{KeyKind::extended, scan_code, ShiftState::unknown, {}}; }
  bool is_none() const { return kind == KeyKind::none; }
  bool is_character(std::uint8_t c) const { return kind == KeyKind::character && code == c; }
  bool is_extended(int scan_code) const { return kind == KeyKind::extended && code == scan_code; }
  explicit operator bool() const { return kind != KeyKind::none; }
};

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Waits at most `wait` for a key and returns it, or a key of kind none. A wait of 0 polls.
  // A backend shows the screen's pending changes before it waits.
  virtual Key read_key(std::chrono::milliseconds wait) = 0;
  // Whether a Shift key is held at this moment.
  virtual ShiftState shift_state() = 0;
};

// Thrown by a ScriptedKeyboard that is read after its script has run out, so that a test of
// a screen that waits for more keys than it was given fails instead of hanging.
class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("the scripted keyboard has no more keys") {}
};

// A keyboard that plays a script: keys, Shift presses and releases, empty polls and actions
// (a test's look at the screen at that moment). Each read plays steps up to and including
// the next key or empty poll; a Shift change or an action also ends a read with no key, as
// a real poll would see nothing while the user only moves a Shift key.
class ScriptedKeyboard final : public Keyboard {
 public:
  ScriptedKeyboard() = default;

  ScriptedKeyboard& press(Key key);
  ScriptedKeyboard& press_extended(int scan_code) { return press(Key::extended(static_cast<std::uint8_t>(scan_code))); }
  ScriptedKeyboard& press_character(std::uint8_t c) { return press(Key::character(c)); }
  // One character key for every byte of `text`.
  ScriptedKeyboard& type(std::string_view text);
  ScriptedKeyboard& shift_down();
  ScriptedKeyboard& shift_up();
  // `count` reads that find no key.
  ScriptedKeyboard& idle(int count = 1);
  // Runs `action` when the script reaches this point.
  ScriptedKeyboard& then(std::function<void()> action);
  // Whether the Shift state is reported (down/up) or unknown, as on most terminals.
  ScriptedKeyboard& shift_known(bool known) {
    shift_known_ = known;
    return *this;
  }

  Key read_key(std::chrono::milliseconds wait) override;
  ShiftState shift_state() override;

  bool finished() const { return steps_.empty(); }
  int reads() const { return reads_; }

 private:
  struct Step {
    enum class Kind { key, shift_down, shift_up, idle, action } kind;
    Key key;
    std::function<void()> action;
  };
  std::deque<Step> steps_;
  bool shift_held_ = false;
  bool shift_known_ = true;
  int reads_ = 0;
};

}  // namespace vbtx
