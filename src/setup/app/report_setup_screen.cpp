// The report set-up: the current settings and the entry of the new ones.

#include "setup/app/report_setup_screen.h"

#include <cstdio>

#include "setup/app/set_up_program.h"

namespace vbtx {

// Shows the stored report margin and form length, asks for new ones and puts both into the shared
// control file image. The fields are drawn again after entry, so a value kept with Enter becomes
// visible too.
ReportSetUpScreen::ReportSetUpScreen(SetUpProgram& program) : program_(program) {}

void ReportSetUpScreen::draw() {
  const ControlFileImage& image = program_.image();
  program_.clear_work_area();
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "Current settings: %3d columns and %4d lines", image.report_margin(),
                image.form_length());
  program_.work_text(1, 5, buffer);
  program_.work_text(3, 5, "Add <___> columns to report margins.           ");
  program_.work_text(5, 5, "Form length = <____> lines.      ");
}

void ReportSetUpScreen::run() {
  ControlFileImage& image = program_.image();
  draw();
  // Column 10 is the first cell inside the angle brackets of the text drawn from column 5. Three
  // digits limit the margin to 999, and four limit the form length to 9999.
  const int margin = program_.number_entry(3, 10, 3, image.report_margin());
  program_.work_text(3, 10, set_up::format_number("%3d", margin));
  const int form = program_.number_entry(5, 20, 4, image.form_length());
  program_.work_text(5, 20, set_up::format_number("%4d", form));
  image.set_report_layout(margin, form);
  program_.prompt(1, 17, "Press any key to continue                         ");
}

}  // namespace vbtx
