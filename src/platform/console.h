#pragma once
// What a program is handed to talk to the user: the screen it draws into and the keyboard it
// reads. On a real terminal both come from the Terminal (terminal.h); in tests they are a
// plain Screen and a ScriptedKeyboard.

#include <chrono>

#include "platform/keyboard.h"
#include "platform/screen.h"

namespace vbtx {

class Console {
 public:
  Console(Screen& screen, Keyboard& keyboard) : screen_(&screen), keyboard_(&keyboard) {}

  Screen& screen() const { return *screen_; }
  Keyboard& keyboard() const { return *keyboard_; }

  // A key if one is waiting, otherwise a key of kind none.
  Key poll_key() const { return keyboard_->read_key(std::chrono::milliseconds(0)); }
  // Waits at most `wait` for a key.
  Key read_key(std::chrono::milliseconds wait) const { return keyboard_->read_key(wait); }
  // Waits as long as it takes for a key.
  Key wait_key() const;
  ShiftState shift_state() const { return keyboard_->shift_state(); }
  // The short tone of a rejected key.
  void tone() const { screen_->tone(); }

 private:
  Screen* screen_;
  Keyboard* keyboard_;
};

}  // namespace vbtx
