#pragma once
// The printer set-up of the set-up utility: the three printers whose codes are known, and the
// custom installation, which asks the codes that turn the special print mode on and off.

#include "setup/app/custom_codes_screen.h"

namespace vbtx {

class SetUpProgram;

class PrinterSetUpScreen {
 public:
  explicit PrinterSetUpScreen(SetUpProgram& program);

  // Draws the menu and carries out options until option 0.
  void run();
  // The menu with the printer the control file image names.
  void draw();

 private:
  SetUpProgram& program_;
  CustomCodesScreen codes_on_;
  CustomCodesScreen codes_off_;
};

}  // namespace vbtx
