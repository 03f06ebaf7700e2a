#pragma once
// A headless console for screen tests: a Screen and a ScriptedKeyboard.

#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace vbtx::testing {

struct HeadlessConsole {
  Screen screen;
  ScriptedKeyboard keys;
  Console console{screen, keys};

  // `length` characters of a row from `column`.
  std::string at(int row, int column, int length) const { return screen.text(row, column, length); }
};

}  // namespace vbtx::testing
