// The set-up utility's shared parts (the frame, the work area, the prompt lines, the number
// entry), its start, the menu cycle, the save and the entry point.

#include "setup/app/set_up_program.h"

#include <algorithm>
#include <cstdio>

#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/run_time_error.h"
#include "setup/app/boot_drive_screen.h"
#include "setup/app/introduction_screen.h"
#include "setup/app/restart_notice_screen.h"

namespace vbtx {

namespace {

// The three boxes of the utility's frame and its two windows. Positions in the work area
// and the prompt area count from the window's top left cell, as the utility's texts give
// them. The work area has 14 rows; the menus' "Enter Option " line, given as row 15, is put
// on the work area's last row so that it stays inside the frame.
constexpr int frame_left = 2, frame_right = 78;
constexpr int work_top = 7, work_bottom = 20, work_left = 3, work_right = 77;
constexpr int prompt_top = 23;
constexpr int option_row = 15;

int work_row(int row) { return std::min(work_top + row - 1, work_bottom); }

}  // namespace

std::string set_up::format_number(const char* pattern, int number) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, pattern, number);
  return buffer;
}

SetUpProgram::SetUpProgram(Console& console, const SetUpContext& context)
    : console_(console),
      screen_(console.screen()),
      context_(context),
      menu_(*this),
      screen_setup_(*this),
      printer_setup_(*this),
      report_setup_(*this) {}

// --- The frame and the windows.

void SetUpProgram::draw_frame() {
  const auto box = [this](int top, int bottom) {
    const std::string line(frame_right - frame_left - 1, static_cast<char>(205));
    screen_.put_text(top, frame_left, std::string(1, static_cast<char>(201)) + line + static_cast<char>(187), normal);
    for (int r = top + 1; r < bottom; ++r) {
      screen_.put_text(r, frame_left, std::string(1, static_cast<char>(186)), normal);
      screen_.put_text(r, frame_right, std::string(1, static_cast<char>(186)), normal);
    }
    screen_.put_text(bottom, frame_left, std::string(1, static_cast<char>(200)) + line + static_cast<char>(188),
                     normal);
  };
  screen_.clear(normal);
  box(1, 5);
  box(6, 21);
  box(22, 25);
}

void SetUpProgram::clear_work_area() { screen_.fill(work_top, work_left, work_bottom, work_right, Cell{' ', normal}); }

void SetUpProgram::clear_work_rows(int first, int last) {
  screen_.fill(work_row(first), work_left, work_row(last), work_right, Cell{' ', normal});
}

void SetUpProgram::work_text(int row, int column, std::string_view text, std::uint8_t attribute) {
  screen_.put_text(work_row(row), work_left + column - 1, text, attribute);
}

void SetUpProgram::locate_work(int row, int column) { screen_.locate(work_row(row), work_left + column - 1); }

void SetUpProgram::blank_prompt_line(int row) {
  screen_.fill(prompt_top + row - 1, work_left, prompt_top + row - 1, work_right, Cell{' ', normal});
}

void SetUpProgram::prompt_text(int row, int column, std::string_view text) {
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

Key SetUpProgram::prompt(int row, int column, std::string_view text) {
  prompt_text(row, column, text);
  Key key = read_key_with_echo();
  blank_prompt_line(row);
  return key;
}

Key SetUpProgram::read_key_with_echo() {
  Key key = console_.wait_key();
  if (key.kind == KeyKind::character && key.code >= 32 && key.code <= 126) {
    screen_.set_colour(7, 0);
    screen_.print(std::string(1, static_cast<char>(key.code)));
  }
  return key;
}

int SetUpProgram::number_entry(int row, int column, int digits, int previous) {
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

Key SetUpProgram::read_option() {
  work_text(option_row, 25, "Enter Option ");
  locate_work(option_row, 38);
  return read_key_with_echo();
}

void SetUpProgram::invalid_option() { prompt(2, 17, "\aInvalid Option.  Press any key to continue.      "); }

// --- The run.

void SetUpProgram::read_control_file_image() {
  if (!file_exists(context_.control_file)) return;
  control_file_missing_ = false;
  RecordFile file(context_.control_file, control_layout::record_length, RecordFile::Mode::input);
  ControlFileImage read = read_control_file(file);
  file.close();
  if (read.is_signed()) {
    image_ = read;
    screen_setup_.start_from(read.colours());
  } else {
    image_ = unsigned_file_fallback(read);
  }
}

SetUpOutcome SetUpProgram::run() {
  screen_.show_cursor(false);
  read_control_file_image();
  IntroductionScreen(*this, control_file_missing_).run();
  menu_cycle();
  if (outcome_.configuration_changed) RestartNoticeScreen(*this).run();
  screen_.show_cursor(true);
  screen_.clear(normal);
  return outcome_;
}

void SetUpProgram::menu_cycle() {
  for (;;) {
    switch (menu_.run()) {
      case SetUpMenuChoice::screen_setup: screen_setup_.run(); break;
      case SetUpMenuChoice::printer_setup: printer_setup_.run(); break;
      case SetUpMenuChoice::report_setup: report_setup_.run(); break;
      case SetUpMenuChoice::save:
        if (!save()) break;  // not written: back to the main menu
        if (BootDriveScreen(*this).run()) outcome_.configuration_changed = true;
        return;
      case SetUpMenuChoice::exit: return;
    }
  }
}

bool SetUpProgram::save() {
  ControlFileImage out = image_;
  out.set_colours(screen_setup_.chosen_colours());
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
  outcome_.saved = true;
  return true;
}

SetUpOutcome run_set_up_utility(Console& console, const SetUpContext& context) {
  return SetUpProgram(console, context).run();
}

}  // namespace vbtx
