// The boot drive question: its text, the answer and the notice of a drive that is no boot
// drive, and the CONFIG.SYS update.

#include "setup/app/boot_drive_screen.h"

#include <optional>
#include <string>

#include "platform/run_time_error.h"
#include "setup/app/config_sys.h"
#include "setup/app/set_up_program.h"

namespace vbtx {

BootDriveScreen::BootDriveScreen(SetUpProgram& program) : program_(program) {}

void BootDriveScreen::draw() {
  program_.clear_work_area();
  program_.work_text(3, 5, "Most computer systems boot from either the A: drive (floppy) or");
  program_.work_text(4, 5, "the C: drive (fixed or hard disk).");
  program_.work_text(6, 5, "Which disk drive does your computer boot from ?  <_> ");
}

bool BootDriveScreen::run() {
  const SetUpContext& context = program_.context();
  draw();
  std::optional<BootDrive> drive;
  for (;;) {
    program_.locate_work(6, 55);
    const Key key = program_.read_key_with_echo();
    if (key.kind == KeyKind::character)
      drive = boot_drive_for(static_cast<char>(key.code), context.dos, context.settings);
    if (drive) break;
    program_.work_text(8, 5, "Entered drive is not a boot drive or drive not ready .... ");
  }
  program_.clear_work_rows(8, 8);
  if (!drive->root) return false;  // an installation without a boot drive has no CONFIG.SYS
  try {
    return update_config_sys(*drive->root);
  } catch (const RunTimeError& e) {
    program_.prompt(2, 2, "\aCONFIG.SYS cannot be written (error " + std::to_string(e.number()) + ").  Press any key.");
    return false;
  }
}

}  // namespace vbtx
