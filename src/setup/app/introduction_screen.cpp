// The introduction: the frame with its title, the five lines on the utility, and the notice
// of a missing control file.

#include "setup/app/introduction_screen.h"

#include <array>

#include "setup/app/set_up_program.h"

namespace vbtx {

IntroductionScreen::IntroductionScreen(SetUpProgram& program, bool control_file_missing)
    : program_(program), control_file_missing_(control_file_missing) {}

void IntroductionScreen::draw() {
  Screen& screen = program_.screen();
  program_.draw_frame();
  screen.put_text(3, 25, "CONTROL FILE INITIALIZATION", SetUpProgram::normal);
  // The introduction is laid out on the screen's own rows, inside the middle box.
  static constexpr std::array<const char*, 5> lines = {
      " This VBTX-SET.EXE program will initialize control file information",
      " pertaining to the type of display and printer that you are using",
      " on your computer system. This program also creates or edits your",
      " system configuration file (CONFIG.SYS) to insure an adequate",
      " operating environment.",
  };
  for (std::size_t i = 0; i < lines.size(); ++i)
    screen.put_text(7 + 2 * static_cast<int>(i), 7, lines[i], SetUpProgram::normal);
  if (control_file_missing_) program_.prompt_text(2, 17, "VBTX.CTL file not found.");
}

void IntroductionScreen::run() {
  draw();
  program_.prompt(1, 17, " Press any key to continue.");
  program_.blank_prompt_line(2);
}

}  // namespace vbtx
