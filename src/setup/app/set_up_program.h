#pragma once
// The set-up utility VBTX-SET as a program: the parts its screens share (the console, the
// control file image, the context, the frame, the prompt lines and the number entry), the
// menu cycle, the save and the way out (set_up_program.cpp). Each screen is an object of its
// own, in a file named after it: the introduction (introduction_screen), the main menu
// (set_up_menu_screen), screen set-up with its customized colours (screen_setup_screen,
// customized_colours_screen), printer set-up with its custom codes (printer_setup_screen,
// custom_codes_screen), report set-up (report_setup_screen), the boot drive question
// (boot_drive_screen) and the restart notice (restart_notice_screen).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/screen.h"
#include "setup/app/printer_setup_screen.h"
#include "setup/app/report_setup_screen.h"
#include "setup/app/screen_setup_screen.h"
#include "setup/app/set_up_menu_screen.h"
#include "setup/app/set_up_utility.h"
#include "setup/control_file.h"

namespace vbtx {

namespace set_up {

// The colour attribute of a foreground and a background number.
constexpr std::uint8_t attribute_of(int foreground, int background) {
  return static_cast<std::uint8_t>(((background & 7) << 4) | (foreground & 15));
}

// "%d" and the like with one number, for the fields drawn again with the value kept.
std::string format_number(const char* pattern, int number);

}  // namespace set_up

class SetUpProgram {
 public:
  // The utility's own colours: white on black, whatever the control file holds.
  static constexpr std::uint8_t normal = set_up::attribute_of(7, 0);

  SetUpProgram(Console& console, const SetUpContext& context);

  // Reads the control file, shows the introduction and runs the main menu until the user
  // leaves; after a change of CONFIG.SYS shows the restart notice.
  SetUpOutcome run();

  // --- The parts the screens share.
  Console& console() { return console_; }
  Screen& screen() { return screen_; }
  const SetUpContext& context() const { return context_; }
  // The control file as it will be saved, but for the colours, which the screen set-up holds.
  ControlFileImage& image() { return image_; }

  // The three boxes of the frame, on a cleared screen.
  void draw_frame();
  // The work area is the middle box's inside: 14 rows from its top left cell. Its rows and
  // columns count from 1; a row below the last is put on the last.
  void clear_work_area();
  void clear_work_rows(int first, int last);
  void work_text(int row, int column, std::string_view text, std::uint8_t attribute = normal);
  void locate_work(int row, int column);
  // The prompt area is the bottom box's two rows. A text starting with '\a' sounds the tone.
  void blank_prompt_line(int row);
  void prompt_text(int row, int column, std::string_view text);
  // Shows the text, waits for a key (echoed when printable) and blanks the line again.
  Key prompt(int row, int column, std::string_view text);
  Key read_key_with_echo();
  // Up to `digits` digits typed at the work area's (row, column), Backspace taking one back,
  // until Enter; no digits give `previous`.
  int number_entry(int row, int column, int digits, int previous);
  // The menus' "Enter Option " line and the key typed on it.
  Key read_option();
  // The answer to a key that is no option of a menu.
  void invalid_option();

 private:
  void read_control_file_image();
  // Writes the control file with the colours chosen and its signature; false, after saying
  // so, when the file cannot be written.
  bool save();
  // The main menu until the user leaves it with Exit, or with a Save and the boot drive.
  void menu_cycle();

  Console& console_;
  Screen& screen_;
  const SetUpContext& context_;

  ControlFileImage image_ = blank_control_file();
  bool control_file_missing_ = true;
  SetUpOutcome outcome_;

  SetUpMenuScreen menu_;
  ScreenSetUpScreen screen_setup_;
  PrinterSetUpScreen printer_setup_;
  ReportSetUpScreen report_setup_;
};

}  // namespace vbtx
