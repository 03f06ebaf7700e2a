#pragma once
// The main menu of the set-up utility: the three set-ups and Exit, which asks whether to save.

namespace vbtx {

class SetUpProgram;

// What the user chose at the main menu; the program carries it out.
enum class SetUpMenuChoice { screen_setup, printer_setup, report_setup, save, exit };

class SetUpMenuScreen {
 public:
  explicit SetUpMenuScreen(SetUpProgram& program);

  // Draws the menu and reads options until one is chosen; option 0 asks Save or Exit.
  SetUpMenuChoice run();
  void draw();

 private:
  SetUpProgram& program_;
};

}  // namespace vbtx
