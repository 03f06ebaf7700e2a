// The printer set-up menu: the presets, the custom installation and the printer selected.

#include "setup/app/printer_setup_screen.h"

#include <string>

#include "setup/app/set_up_program.h"

namespace vbtx {

// Runs the printer menu on the shared control file image. A preset key puts that printer's codes
// into the image at once, while the custom option hands over to two code screens that fill in the
// same image. The changes stay in memory until the main menu's save.
PrinterSetUpScreen::PrinterSetUpScreen(SetUpProgram& program)
    : program_(program), codes_on_(program, PrintMode::on), codes_off_(program, PrintMode::off) {}

void PrinterSetUpScreen::draw() {
  program_.clear_work_area();
  program_.work_text(2, 15, "0. Exit");
  program_.work_text(4, 15, "1. Any IBM PC/AT compatible printer (IBM Epson etc.)");
  program_.work_text(6, 15, "2. Hewlett Packard Laser Jet");
  program_.work_text(8, 15, "3. Okidata (non-IBM-compatible models only)");
  program_.work_text(10, 15, "4. Custom printer installation");
  const PrinterPreset preset = program_.image().printer_preset();
  // Custom is shown as its menu number 4 instead of its enumerator value; the other presets show
  // their own value.
  program_.work_text(13, 15,
                     set_up::format_number("Current printer selected: %d",
                                           preset == PrinterPreset::custom ? 4 : static_cast<int>(preset)));
}

void PrinterSetUpScreen::run() {
  ControlFileImage& image = program_.image();
  for (;;) {
    draw();
    const Key key = program_.read_option();
    // Stays null for custom, exit and invalid keys, so the confirmation below appears for the
    // three presets alone.
    const char* chosen = nullptr;
    if (key.is_character('1')) {
      image.apply_printer_preset(PrinterPreset::ibm_compatible);
      chosen = "IBM PC/AT compatible printer selected. ";
    } else if (key.is_character('2')) {
      image.apply_printer_preset(PrinterPreset::laser_pcl);
      chosen = "HP Laser Jet printer selected. ";
    } else if (key.is_character('3')) {
      image.apply_printer_preset(PrinterPreset::okidata);
      chosen = "Okidata printer selected. ";
    } else if (key.is_character('4')) {
      // The codes that turn the mode on come first because that screen also shows the explanation
      // of both.
      codes_on_.run();
      codes_off_.run();
    } else if (key.is_character('0')) {
      return;
    } else {
      program_.invalid_option();
    }
    if (chosen) program_.prompt(1, 1, std::string(chosen) + "Press any key to continue.");
  }
}

}  // namespace vbtx
