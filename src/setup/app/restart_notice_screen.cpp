// The restart notice.

#include "setup/app/restart_notice_screen.h"

#include "setup/app/set_up_program.h"

namespace vbtx {

RestartNoticeScreen::RestartNoticeScreen(SetUpProgram& program) : program_(program) {}

void RestartNoticeScreen::draw() {
  program_.clear_work_area();
  program_.work_text(3, 5, "Your Config.sys file on boot drive was modified");
  program_.work_text(4, 5, "to allow for 20 open files and 30 file buffers ");
  program_.work_text(5, 5, "The control file initialization is complete    ");
  program_.work_text(6, 5, "You must now restart your computer             ");
  program_.work_text(8, 5, "Hold down CTRL and ALT keys together  and press");
  program_.work_text(9, 5, "DELETE to re-start your computer.");
}

void RestartNoticeScreen::run() {
  draw();
  // A terminal program cannot wait for the computer to restart: it ends on the next key.
  program_.prompt(1, 17, "Press any key to end VBTX-SET.");
}

}  // namespace vbtx
