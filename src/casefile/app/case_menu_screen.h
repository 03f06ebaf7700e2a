#pragma once
// The menu screen of case maintenance: the selected case, its document count and the options
// F1 to F10.

#include "screen/key_state.h"

namespace vbtx {

class CaseMaintenance;

class CaseMenuScreen {
 public:
  explicit CaseMenuScreen(CaseMaintenance& program);

  // Draws the menu and returns the option key chosen (F1 to F10); the program carries it out.
  KeyState run();
  void draw();

 private:
  CaseMaintenance& program_;
};

}  // namespace vbtx
