// The custom codes: the explanation, the count question and the entry of each code.

#include "setup/app/custom_codes_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "setup/app/set_up_program.h"

namespace vbtx {

CustomCodesScreen::CustomCodesScreen(SetUpProgram& program, PrintMode mode) : program_(program), mode_(mode) {}

void CustomCodesScreen::explain() {
  program_.clear_work_area();
  program_.work_text(1, 2, "You will need to supply information regarding the control codes");
  program_.work_text(2, 2, "required by your printer to turn either the UNDERLINE or BOLDFACE");
  program_.work_text(3, 2, "modes on and off.  Up to 34 codes can be entered for each mode.");
  program_.work_text(4, 2, "Please enter the DECIMAL value for all control characters & codes.");
  program_.work_text(6, 2, "Press any key to proceed");
  program_.console().wait_key();
}

void CustomCodesScreen::draw() {
  program_.clear_work_area();
  program_.work_text(1, 1,
                     mode_ == PrintMode::on ? "How many codes to turn special print mode on  ?  <__>  "
                                            : "How many codes to turn special print mode off ?  <__>  ");
}

void CustomCodesScreen::run() {
  if (mode_ == PrintMode::on) explain();
  draw();
  ControlFileImage& image = program_.image();
  // A record holds 34 code bytes; a larger count is kept at 34.
  const int count = std::min(program_.number_entry(1, 55, 2, 0), static_cast<int>(control_layout::middle_width));
  // Every field is drawn again with the value kept, over the whole width that was typed in.
  program_.work_text(1, 55, set_up::format_number("%-2d", count));
  const PrintModeCodes present = mode_ == PrintMode::on ? image.print_mode_on() : image.print_mode_off();
  std::string codes = present.codes;
  codes.resize(control_layout::middle_width, ' ');
  // The codes are asked on rows 3 to 14, twelve at a time.
  constexpr int rows_per_screen = 12;
  for (int k = 1; k <= count; ++k) {
    const int slot = (k - 1) % rows_per_screen;
    if (k > 1 && slot == 0) program_.clear_work_rows(3, 3 + rows_per_screen - 1);
    const int row = slot + 3;
    const int current = static_cast<std::uint8_t>(codes[static_cast<std::size_t>(k - 1)]);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "Enter code # %d :              Current setting: %d", k, current);
    program_.work_text(row, 5, buffer);
    const int value = program_.number_entry(row, 24, 3, current) % 256;
    codes[static_cast<std::size_t>(k - 1)] = static_cast<char>(value);
    program_.work_text(row, 24, set_up::format_number("%-3d", value));
  }
  if (mode_ == PrintMode::on)
    image.set_print_mode_on(count, codes);
  else
    image.set_print_mode_off(count, codes);
  program_.prompt(1, 17, "Press any key to continue                         ");
}

}  // namespace vbtx
