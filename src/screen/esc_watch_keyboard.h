#pragma once
// A keyboard in front of the session's keyboard that lets a running report or copy look for
// Esc without losing other keys: a key other than Esc found by `esc_pressed` is held and
// handed to the next read, and while a key is held no further key is taken.

#include <chrono>
#include <optional>

#include "platform/keyboard.h"

namespace vbtx {

class EscWatchKeyboard final : public Keyboard {
 public:
  explicit EscWatchKeyboard(Keyboard& inner) : inner_(inner) {}

  Key read_key(std::chrono::milliseconds wait) override {
    if (held_) {
      Key key = *held_;
      held_.reset();
      return key;
    }
    return inner_.read_key(wait);
  }
  ShiftState shift_state() override { return inner_.shift_state(); }

  // Polls for a key: true for Esc; any other key is held for later.
  bool esc_pressed() {
    if (held_) return false;
    const Key key = inner_.read_key(std::chrono::milliseconds(0));
    if (!key) return false;
    if (key.is_character(keychar::esc)) return true;
    held_ = key;
    return false;
  }

 private:
  Keyboard& inner_;
  std::optional<Key> held_;
};

}  // namespace vbtx
