// The main menu: its options, the question of option 0 and the answer to an invalid key.

#include "setup/app/set_up_menu_screen.h"

#include "setup/app/set_up_program.h"

namespace vbtx {

// Shows the main menu and turns a key into a choice for the caller, which carries it out and calls
// again for the next one. Nothing is saved or changed here.
SetUpMenuScreen::SetUpMenuScreen(SetUpProgram& program) : program_(program) {}

void SetUpMenuScreen::draw() {
  program_.clear_work_area();
  program_.work_text(2, 25, "0. Exit");
  program_.work_text(4, 25, "1. Screen  Setup");
  program_.work_text(6, 25, "2. Printer Setup");
  program_.work_text(8, 25, "3. Report  Setup");
}

SetUpMenuChoice SetUpMenuScreen::run() {
  for (;;) {
    draw();
    const Key key = program_.read_option();
    if (key.is_character('1')) return SetUpMenuChoice::screen_setup;
    if (key.is_character('2')) return SetUpMenuChoice::printer_setup;
    if (key.is_character('3')) return SetUpMenuChoice::report_setup;
    if (!key.is_character('0')) {
      program_.invalid_option();
      // Going round again redraws the menu, which clears the rejected key echoed on the option
      // line.
      continue;
    }
    // Once option 0 is taken, this question repeats until S or E is typed in either case; there is
    // no way back to the menu from here.
    for (;;) {
      const Key answer = program_.prompt(1, 17, "Press <S>ave    <E>xit                            ");
      if (answer.is_character('S') || answer.is_character('s')) return SetUpMenuChoice::save;
      if (answer.is_character('E') || answer.is_character('e')) return SetUpMenuChoice::exit;
      program_.invalid_option();
    }
  }
}

}  // namespace vbtx
