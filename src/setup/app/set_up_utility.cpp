/*
 * Runs the set-up dialogue on a console: framed menus for colours, printer codes and report
 * layout, then a save step and the change of CONFIG.SYS. run() loads the control file into image_,
 * or starts from blank settings, and hands over to main_menu(), whose sub-menus change memory
 * only. Printer and report choices go straight into image_, while colours stay in two tables of
 * their own until save() merges them. Nothing is written before save(), and CONFIG.SYS is touched
 * only after a save that succeeded; a failed one returns to the main menu.
 */
#include "setup/app/set_up_utility.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "setup/app/config_sys.h"
#include "setup/control_file.h"

namespace vbtx {

namespace {

// The three boxes of the utility's frame and its two windows. Positions in the work area
// and the prompt area count from the window's top left cell, as the utility's texts give
// them. The work area has 14 rows; the menus' "Enter Option " line, given as row 15, is put
// on the work area's last row so that it stays inside the frame.
constexpr int frame_left = 2, frame_right = 78;
// Rows 7 to 20 and columns 3 to 77 are the inside of the middle box drawn by draw_frame(). Change
// both together, or the fills wipe the frame.
constexpr int work_top = 7, work_bottom = 20, work_left = 3, work_right = 77;
constexpr int prompt_top = 23, prompt_bottom = 24;
constexpr int option_row = 15;

// Background goes into bits 4 to 6 and foreground into bits 0 to 3, so (15, 2) gives 0x2F. The
// masks keep an oversized number out of the other field.
constexpr std::uint8_t attribute_of(int foreground, int background) {
  return static_cast<std::uint8_t>(((background & 7) << 4) | (foreground & 15));
}
constexpr std::uint8_t normal = attribute_of(7, 0);

// Padded to 15 characters each, since the entry columns in customized_colours() count on that
// width.
constexpr std::array<const char*, colour_element_count> labels = {
    "MASTER KEYWORD ", "OTHER KEYWORDS ", "ENHANCEMENT    ", "TEXT WINDOW    ", "KEYWORD WINDOW ",
    "CONCORDANCE    ", "BORDER         ", "TITLE          ", "FUNCTION STRIP ", "SHIFT FUNCTION ",
};

// The pattern's conversions must match the arguments in order and type. Text past 127 characters
// is cut off.
std::string format(const char* pattern, const char* label, int a) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, pattern, label, a);
  return buffer;
}
std::string format(const char* pattern, const char* label, int a, int b) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, pattern, label, a, b);
  return buffer;
}
std::string format_int(const char* pattern, int a) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, pattern, a);
  return buffer;
}

class SetUpUtility {
 public:
  SetUpUtility(Console& console, const SetUpContext& context)
      : console_(console), screen_(console.screen()), context_(context) {}

  SetUpOutcome run();

 private:
  // --- Screen helpers.
  void draw_frame();
  void box(int top, int bottom);
  void clear_work_area() { screen_.fill(work_top, work_left, work_bottom, work_right, Cell{' ', normal}); }
  // Turns a row counted from 1 into a screen row, held at the last one: row 13 becomes 19, while
  // option_row 15 would be 21, on the box's lower line, and is held at 20. Rows 14 and 15
  // therefore share a line.
  int work_row(int row) const { return std::min(work_top + row - 1, work_bottom); }
  void work_text(int row, int column, std::string_view text, std::uint8_t attribute = normal) {
    screen_.put_text(work_row(row), work_left + column - 1, text, attribute);
  }
  void blank_prompt_line(int row) {
    screen_.fill(prompt_top + row - 1, work_left, prompt_top + row - 1, work_right, Cell{' ', normal});
  }
  void prompt_text(int row, int column, std::string_view text);
  Key prompt(int row, int column, std::string_view text);
  Key read_key_with_echo();
  int number_entry(int row, int column, int digits, int previous);
  void wait_any_key() { console_.wait_key(); }

  // --- The menus.
  void introduction(bool file_missing);
  void main_menu();
  void screen_setup();
  void customized_colours();
  void draw_colour_row(int i, bool current_complete);
  void printer_setup();
  void custom_codes(bool on);
  void report_setup();
  bool save();
  void boot_drive_and_config_sys();
  void restart_notice();

  Console& console_;
  Screen& screen_;
  const SetUpContext& context_;

  // The working copy of the records. Its colour records lag behind the user's choices until save()
  // fills in a copy from current_colours_.
  ControlFileImage image_ = blank_control_file();
  // The initial pairs are shown on the left of the colour screen and taken when ENTER is pressed
  // without a number; the current ones below are what save() writes.
  ColourTable initial_colours_ = default_colours();
  ColourTable current_colours_ = default_colours();
  SetUpOutcome outcome_;
};

// The line is 78 - 2 - 1 = 75 characters long, so with a corner at each end the right corner falls
// on column 78, in line with the sides.
void SetUpUtility::box(int top, int bottom) {
  const std::string line(frame_right - frame_left - 1, static_cast<char>(205));
  screen_.put_text(top, frame_left, std::string(1, static_cast<char>(201)) + line + static_cast<char>(187), normal);
  for (int r = top + 1; r < bottom; ++r) {
    screen_.put_text(r, frame_left, std::string(1, static_cast<char>(186)), normal);
    screen_.put_text(r, frame_right, std::string(1, static_cast<char>(186)), normal);
  }
  screen_.put_text(bottom, frame_left, std::string(1, static_cast<char>(200)) + line + static_cast<char>(188), normal);
}

void SetUpUtility::draw_frame() {
  screen_.clear(normal);
  box(1, 5);
  box(6, 21);
  box(22, 25);
}

// Leaves the cursor just behind the text, held inside the frame, because read_key_with_echo()
// prints the answer there. A leading bell character is sounded and removed first, so it does not
// count in the cursor position.
void SetUpUtility::prompt_text(int row, int column, std::string_view text) {
  if (!text.empty() && text[0] == '\a') {
    screen_.tone();
    text.remove_prefix(1);
  }
  blank_prompt_line(row);
  screen_.put_text(prompt_top + row - 1, work_left + column - 1, text, normal);
  const int end = std::min(work_left + column - 1 + static_cast<int>(text.size()), work_right);
  screen_.set_colour(7, 0);
  screen_.locate(prompt_top + row - 1, end);
}

Key SetUpUtility::prompt(int row, int column, std::string_view text) {
  prompt_text(row, column, text);
  Key key = read_key_with_echo();
  blank_prompt_line(row);
  return key;
}

// Echoes printable ASCII at the cursor, which the caller must have placed. Other keys are returned
// without a trace on the screen.
Key SetUpUtility::read_key_with_echo() {
  Key key = console_.wait_key();
  if (key.kind == KeyKind::character && key.code >= 32 && key.code <= 126) {
    screen_.set_colour(7, 0);
    screen_.print(std::string(1, static_cast<char>(key.code)));
  }
  return key;
}

// Reads an unsigned number and ends on ENTER; with nothing typed it returns previous. Only digits
// get into typed, and the callers allow at most four, so std::stoi finds a number that fits an
// int. A caller that allows more than nine would lose that guarantee.
int SetUpUtility::number_entry(int row, int column, int digits, int previous) {
  const int screen_row = work_row(row);
  const int first = work_left + column - 1;
  std::string typed;
  screen_.set_colour(7, 0);
  screen_.locate(screen_row, first);
  screen_.show_cursor(true);
  for (;;) {
    Key key = console_.wait_key();
    if (key.is_character(keychar::enter)) break;
    if (key.is_character(keychar::backspace)) {
      if (!typed.empty()) {
        typed.pop_back();
        // Puts the cursor back on the removed digit so that the next one overwrites it. The old
        // digit stays visible until then or until the caller redraws the field.
        screen_.locate(screen_row, first + static_cast<int>(typed.size()));
      }
      continue;
    }
    if (key.kind == KeyKind::character && key.code >= '0' && key.code <= '9' &&
        static_cast<int>(typed.size()) < digits) {
      typed += static_cast<char>(key.code);
      screen_.print(std::string(1, static_cast<char>(key.code)));
    }
  }
  screen_.show_cursor(false);
  if (typed.empty()) return previous;
  return std::stoi(typed);
}

void SetUpUtility::introduction(bool file_missing) {
  draw_frame();
  screen_.put_text(3, 25, "CONTROL FILE INITIALIZATION", normal);
  // The introduction is laid out on the screen's own rows, inside the middle box.
  static constexpr std::array<const char*, 5> lines = {
      " This VBTX-SET.EXE program will initialize control file information",
      " pertaining to the type of display and printer that you are using",
      " on your computer system. This program also creates or edits your",
      " system configuration file (CONFIG.SYS) to insure an adequate",
      " operating environment.",
  };
  for (std::size_t i = 0; i < lines.size(); ++i) screen_.put_text(7 + 2 * static_cast<int>(i), 7, lines[i], normal);
  // The notice goes up first and without waiting, so the cursor ends on row 1 with the prompt.
  // prompt() wipes only its own row, hence the separate blanking of row 2.
  if (file_missing) prompt_text(2, 17, "VBTX.CTL file not found.");
  prompt(1, 17, " Press any key to continue.");
  blank_prompt_line(2);
}

SetUpOutcome SetUpUtility::run() {
  screen_.show_cursor(false);
  bool missing = true;
  // A signed file is taken whole and its colours become the initial ones. From an unsigned one
  // only the records up to the print-mode codes are used. Without a file the members keep their
  // blank defaults, and only this case shows the notice in introduction().
  if (file_exists(context_.control_file)) {
    missing = false;
    RecordFile file(context_.control_file, control_layout::record_length, RecordFile::Mode::input);
    ControlFileImage read = read_control_file(file);
    file.close();
    if (read.is_signed()) {
      image_ = read;
      initial_colours_ = read.colours();
    } else {
      image_ = unsigned_file_fallback(read);
    }
  }
  // The current table starts from the default colours whatever the file holds.
  current_colours_ = default_colours();
  introduction(missing);
  main_menu();
  if (outcome_.configuration_changed) {
    restart_notice();
  }
  screen_.show_cursor(true);
  screen_.clear(normal);
  return outcome_;
}

// Draws the menu afresh on each pass, because the sub-menus use the same work area. Leaving with E
// drops the choices, which exist only in this object.
void SetUpUtility::main_menu() {
  for (;;) {
    clear_work_area();
    work_text(2, 25, "0. Exit");
    work_text(4, 25, "1. Screen  Setup");
    work_text(6, 25, "2. Printer Setup");
    work_text(8, 25, "3. Report  Setup");
    work_text(option_row, 25, "Enter Option ");
    // The text starts at screen column 3 + 24 = 27 and is 13 characters long, so the cursor goes
    // to column 40, right behind it.
    screen_.locate(work_row(option_row), work_left + 24 + 13);
    Key key = read_key_with_echo();
    if (key.is_character('1')) {
      screen_setup();
    } else if (key.is_character('2')) {
      printer_setup();
    } else if (key.is_character('3')) {
      report_setup();
    } else if (key.is_character('0')) {
      // Repeats the question until S or E is pressed. After a failed save the break leaves just
      // this inner loop, with the choices still in memory for another attempt.
      for (;;) {
        Key answer = prompt(1, 17, "Press <S>ave    <E>xit                            ");
        if (answer.is_character('S') || answer.is_character('s')) {
          if (save()) {
            boot_drive_and_config_sys();
            return;
          }
          break;  // not written: back to the main menu
        }
        if (answer.is_character('E') || answer.is_character('e')) return;
        prompt(2, 17, "\aInvalid Option.  Press any key to continue.      ");
      }
    } else {
      prompt(2, 17, "\aInvalid Option.  Press any key to continue.      ");
    }
  }
}

void SetUpUtility::screen_setup() {
  for (;;) {
    clear_work_area();
    work_text(2, 25, "0. Exit");
    work_text(4, 25, "1. Monochrome");
    work_text(6, 25, "2. Default Colors");
    work_text(8, 25, "3. Customized Colors");
    work_text(option_row, 25, "Enter Option ");
    screen_.locate(work_row(option_row), work_left + 24 + 13);
    Key key = read_key_with_echo();
    if (key.is_character('1')) {
      // Both tables are set: save() writes the current one, and the customized screen offers the
      // initial one as previous values if it is opened next.
      initial_colours_ = current_colours_ = monochrome_colours();
      prompt(1, 9, " Monochrome selected. Press any key to continue.");
    } else if (key.is_character('2')) {
      initial_colours_ = current_colours_ = default_colours();
      prompt(1, 9, " Default colors selected. Press any key to continue.");
    } else if (key.is_character('3')) {
      customized_colours();
    } else if (key.is_character('0')) {
      return;
    } else {
      prompt(2, 17, "\aInvalid Option.  Press any key to continue.      ");
    }
  }
}

void SetUpUtility::draw_colour_row(int i, bool current_complete) {
  const auto& initial = initial_colours_.pairs[static_cast<std::size_t>(i)];
  work_text(
      i + 4, 2,
      format("%s FG = %2d  BG = %2d ", labels[static_cast<std::size_t>(i)], initial.foreground, initial.background),
      attribute_of(initial.foreground, initial.background));
  // The pattern holds no number. The 0 only picks the overload that takes a label, and snprintf
  // ignores surplus arguments.
  if (!current_complete) work_text(i + 4, 36, format("%s FG =    BG =     ", labels[static_cast<std::size_t>(i)], 0));
}

// Any key but C leaves the screen. Once C is pressed, the pass runs through all ten elements with
// no way out in between, and each accepted pair goes into current_colours_ at once.
void SetUpUtility::customized_colours() {
  clear_work_area();
  static constexpr std::array<const char*, 7> palette = {" 0=BLACK ", " 1=BLUE ",    " 2=GREEN ", " 3=CYAN ",
                                                         " 4=RED ",   " 5=MAGENTA ", " 6=BROWN "};
  int column = 1;
  for (std::size_t c = 0; c < palette.size(); ++c) {
    work_text(1, column, palette[c], attribute_of(static_cast<int>(c), 0));
    column += static_cast<int>(std::string_view(palette[c]).size());
  }
  work_text(1, column, " 7=WHITE", attribute_of(0, 7));
  work_text(2, 2, "     Color# + 8 = High intensity colors.");
  work_text(3, 2, "Initial                           Current     ");
  for (int i = 0; i < static_cast<int>(colour_element_count); ++i) draw_colour_row(i, false);
  for (;;) {
    Key key = prompt(1, 17, "<C>hange   <E>xit                                ");
    if (!(key.is_character('C') || key.is_character('c'))) {
      blank_prompt_line(1);
      blank_prompt_line(2);
      return;
    }
    prompt_text(1, 17, "FG =  FOREGROUND COLOR  BG =  BACKGROUND COLOR       ");
    for (int i = 0; i < static_cast<int>(colour_element_count); ++i) {
      const auto e = static_cast<std::size_t>(i);
      for (;;) {
        prompt_text(2, 17, "Type a number or Press <ENTER> for previous value ");
        // The entry columns follow from the row's pattern: 36 + 15 for the label + 6 for the FG
        // text is 57, and 57 + 2 digits + 6 for the BG text is 65.
        const int fg = number_entry(i + 4, 57, 2, initial_colours_.pairs[e].foreground);
        work_text(i + 4, 36, format("%s FG = %2d BG =    ", labels[e], fg));
        const int bg = number_entry(i + 4, 65, 2, initial_colours_.pairs[e].background);
        // Two digits allow up to 99, hence the check. Nothing is stored yet, so a rejected pair
        // leaves current_colours_ as it was and the same element is asked again from its
        // foreground.
        if (fg > 15 || bg > 8) {
          prompt(2, 2, "\aInvalid FG or BG ... Max FG = 15 , BG = 8 Press any key to continue ");
          continue;
        }
        current_colours_.pairs[e].foreground = fg;
        current_colours_.pairs[e].background = bg;
        work_text(i + 4, 36, format("%s FG = %2d BG = %2d ", labels[e], fg, bg), attribute_of(fg, bg));
        break;
      }
    }
    // The finished pass becomes the base of the next: C again and ENTER throughout keeps what was
    // just entered.
    initial_colours_ = current_colours_;
    blank_prompt_line(2);
  }
}

void SetUpUtility::printer_setup() {
  for (;;) {
    clear_work_area();
    work_text(2, 15, "0. Exit");
    work_text(4, 15, "1. Any IBM PC/AT compatible printer (IBM Epson etc.)");
    work_text(6, 15, "2. Hewlett Packard Laser Jet");
    work_text(8, 15, "3. Okidata (non-IBM-compatible models only)");
    work_text(10, 15, "4. Custom printer installation");
    // Read on each pass, so the line shows the choice just made. Presets other than custom appear
    // as their enum value, which therefore has to match the menu number.
    const PrinterPreset preset = image_.printer_preset();
    work_text(
        13, 15,
        format_int("Current printer selected: %d", preset == PrinterPreset::custom ? 4 : static_cast<int>(preset)));
    work_text(option_row, 25, "Enter Option ");
    screen_.locate(work_row(option_row), work_left + 24 + 13);
    Key key = read_key_with_echo();
    const char* chosen = nullptr;
    if (key.is_character('1')) {
      image_.apply_printer_preset(PrinterPreset::ibm_compatible);
      chosen = "IBM PC/AT compatible printer selected. ";
    } else if (key.is_character('2')) {
      image_.apply_printer_preset(PrinterPreset::laser_pcl);
      chosen = "HP Laser Jet printer selected. ";
    } else if (key.is_character('3')) {
      image_.apply_printer_preset(PrinterPreset::okidata);
      chosen = "Okidata printer selected. ";
    } else if (key.is_character('4')) {
      custom_codes(true);
      custom_codes(false);
    } else if (key.is_character('0')) {
      return;
    } else {
      prompt(2, 17, "\aInvalid Option.  Press any key to continue.      ");
    }
    if (chosen) prompt(1, 1, std::string(chosen) + "Press any key to continue.");
  }
}

void SetUpUtility::custom_codes(bool on) {
  if (on) {
    clear_work_area();
    work_text(1, 2, "You will need to supply information regarding the control codes");
    work_text(2, 2, "required by your printer to turn either the UNDERLINE or BOLDFACE");
    work_text(3, 2, "modes on and off.  Up to 34 codes can be entered for each mode.");
    work_text(4, 2, "Please enter the DECIMAL value for all control characters & codes.");
    work_text(6, 2, "Press any key to proceed");
    wait_any_key();
  }
  clear_work_area();
  work_text(1, 1,
            on ? "How many codes to turn special print mode on  ?  <__>  "
               : "How many codes to turn special print mode off ?  <__>  ");
  // A record holds 34 code bytes; a larger count is kept at 34.
  int count = std::min(number_entry(1, 55, 2, 0), static_cast<int>(control_layout::middle_width));
  // Every field is drawn again with the value kept, over the whole width that was typed in.
  work_text(1, 55, format_int("%-2d", count));
  PrintModeCodes present = on ? image_.print_mode_on() : image_.print_mode_off();
  std::string codes = present.codes;
  codes.resize(control_layout::middle_width, ' ');
  // The codes are asked on rows 3 to 14, twelve at a time.
  constexpr int rows_per_screen = 12;
  for (int k = 1; k <= count; ++k) {
    // Code 12 has slot 11 and stands on row 14, the last of the area. Code 13 returns to slot 0 on
    // row 3, once the rows from 3 down are wiped. The largest count, 34, takes three screens.
    const int slot = (k - 1) % rows_per_screen;
    if (k > 1 && slot == 0) screen_.fill(work_row(3), work_left, work_bottom, work_right, Cell{' ', normal});
    const int row = slot + 3;
    // The cast makes a byte above 127 show as 128 to 255 where char is signed, not as a negative
    // number.
    const int current = static_cast<std::uint8_t>(codes[static_cast<std::size_t>(k - 1)]);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "Enter code # %d :              Current setting: %d", k, current);
    work_text(row, 5, buffer);
    // Three digits allow 999, but a code is one byte, so 300 is kept as 44. ENTER keeps current,
    // which is below 256 already.
    const int value = number_entry(row, 24, 3, current) % 256;
    codes[static_cast<std::size_t>(k - 1)] = static_cast<char>(value);
    work_text(row, 24, format_int("%-3d", value));
  }
  if (on)
    image_.set_print_mode_on(count, codes);
  else
    image_.set_print_mode_off(count, codes);
  prompt(1, 17, "Press any key to continue                         ");
}

void SetUpUtility::report_setup() {
  clear_work_area();
  int margin = image_.report_margin();
  int form = image_.form_length();
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "Current settings: %3d columns and %4d lines", margin, form);
  work_text(1, 5, buffer);
  work_text(3, 5, "Add <___> columns to report margins.           ");
  work_text(5, 5, "Form length = <____> lines.      ");
  // The fields start on the underscores: column 5 plus 5 characters is 10, and column 5 plus 15 is
  // 20. ENTER keeps the present value. Typed values end at 999 and 9999, within the 16-bit fields
  // of the record.
  margin = number_entry(3, 10, 3, margin);
  work_text(3, 10, format_int("%3d", margin));
  form = number_entry(5, 20, 4, form);
  work_text(5, 20, format_int("%4d", form));
  image_.set_report_layout(margin, form);
  prompt(1, 17, "Press any key to continue                         ");
}

bool SetUpUtility::save() {
  // Works on a copy, so a failed write leaves image_ as it was. The colours come from
  // current_colours_, not from the file that was read: without a colour choice in this run they
  // are the defaults.
  ControlFileImage out = image_;
  out.set_colours(current_colours_);
  out.sign();
  // The file is written in place under its lock: the suite keeps it open on channel 1, at
  // this station and at others, and a replaced file would leave them writing to a deleted
  // one. The signature goes in last, so a save cut short leaves an unsigned file.
  try {
    RecordFile file(context_.control_file, control_layout::record_length);
    save_set_up(file, out);
    file.flush();
  } catch (const RunTimeError& e) {
    prompt(
        2, 2,
        "\aVBTX.CTL cannot be written (error " + std::to_string(e.number()) + ").  Nothing was saved.  Press any key.");
    return false;
  }
  // Reached only when opening, writing and flushing all passed without a RunTimeError.
  outcome_.saved = true;
  return true;
}

// The control file is already written here, so outcome_.saved stays true whatever follows.
// configuration_changed is set only when update_config_sys() returns true, and that alone makes
// run() show the restart notice.
void SetUpUtility::boot_drive_and_config_sys() {
  clear_work_area();
  work_text(3, 5, "Most computer systems boot from either the A: drive (floppy) or");
  work_text(4, 5, "the C: drive (fixed or hard disk).");
  work_text(6, 5, "Which disk drive does your computer boot from ?  <_> ");
  std::optional<BootDrive> drive;
  // Repeats until boot_drive_for() accepts a key; no key leaves the question. A special key leaves
  // drive empty and gets the same message as a wrong letter.
  for (;;) {
    screen_.locate(work_row(6), work_left + 54);
    Key key = read_key_with_echo();
    if (key.kind == KeyKind::character)
      drive = boot_drive_for(static_cast<char>(key.code), context_.dos, context_.settings);
    if (drive) break;
    work_text(8, 5, "Entered drive is not a boot drive or drive not ready .... ");
  }
  screen_.fill(work_row(8), work_left, work_row(8), work_right, Cell{' ', normal});
  if (!drive->root) return;  // an installation without a boot drive has no CONFIG.SYS
  try {
    if (update_config_sys(*drive->root)) outcome_.configuration_changed = true;
  } catch (const RunTimeError& e) {
    prompt(2, 2, "\aCONFIG.SYS cannot be written (error " + std::to_string(e.number()) + ").  Press any key.");
  }
}

void SetUpUtility::restart_notice() {
  clear_work_area();
  work_text(3, 5, "Your Config.sys file on boot drive was modified");
  work_text(4, 5, "to allow for 20 open files and 30 file buffers ");
  work_text(5, 5, "The control file initialization is complete    ");
  work_text(6, 5, "You must now restart your computer             ");
  work_text(8, 5, "Hold down CTRL and ALT keys together  and press");
  work_text(9, 5, "DELETE to re-start your computer.");
  // A terminal program cannot wait for the computer to restart: it ends on the next key.
  prompt(1, 17, "Press any key to end VBTX-SET.");
}

}  // namespace

// Each call builds a new object, so no choice or outcome carries over from an earlier session.
SetUpOutcome run_set_up_utility(Console& console, const SetUpContext& context) {
  return SetUpUtility(console, context).run();
}

}  // namespace vbtx
