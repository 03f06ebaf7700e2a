// The screen set-up menu and its options.

#include "setup/app/screen_setup_screen.h"

#include "setup/app/set_up_program.h"

namespace vbtx {

// Runs the screen colour menu and holds the colour choice that the save later reads. The
// customized screen receives a reference to that choice, so the choice must be declared before it
// and live as long.
ScreenSetUpScreen::ScreenSetUpScreen(SetUpProgram& program) : program_(program), customized_(program, colours_) {}

void ScreenSetUpScreen::draw() {
  program_.clear_work_area();
  program_.work_text(2, 25, "0. Exit");
  program_.work_text(4, 25, "1. Monochrome");
  program_.work_text(6, 25, "2. Default Colors");
  program_.work_text(8, 25, "3. Customized Colors");
}

void ScreenSetUpScreen::run() {
  for (;;) {
    draw();
    const Key key = program_.read_option();
    if (key.is_character('1')) {
      // Setting both tables makes the customized screen start from this selection, with its Enter
      // values matching what would be saved.
      colours_.initial = colours_.current = monochrome_colours();
      program_.prompt(1, 9, " Monochrome selected. Press any key to continue.");
    } else if (key.is_character('2')) {
      colours_.initial = colours_.current = default_colours();
      program_.prompt(1, 9, " Default colors selected. Press any key to continue.");
    } else if (key.is_character('3')) {
      customized_.run();
    } else if (key.is_character('0')) {
      return;
    } else {
      program_.invalid_option();
    }
  }
}

}  // namespace vbtx
