/*
 * Serves the screens of the two printing programs: it reads keys into text, offers report files
 * for choosing, maps DOS names to host paths and puts errors and running text on the screen.
 * Choosing a file scans a directory into a list file in the program directory, reads that back,
 * narrows it to report entries and splits the picked entry into base name and part. Names without
 * a drive or leading backslash go through a P: drive that stands for the program directory.
 */
#include "printing/print_screens.h"

#include "filescan/bx_list.h"
#include "filescan/filescan.h"
#include "platform/dos_path.h"
#include "platform/error_log.h"
#include "printing/error_line.h"
#include "screen/pick_list.h"
#include "selection/hand_over_block.h"
#include "selection/session.h"

namespace vbtx {

LineRead read_line(Console& console, int maximum_length, bool esc_allowed, bool command_mode) {
  Screen& screen = console.screen();
  LineRead result;
  for (;;) {
    const Key key = console.wait_key();
    if (key.kind == KeyKind::extended) {
      result.key_state = key_state_for_scan_code(key.code).value_or(0);
      return result;
    }
    const std::uint8_t c = key.code;
    if (c == keychar::enter) return result;
    if (c == keychar::esc && esc_allowed) {
      result.text = "ESC";
      return result;
    }
    if (c == keychar::backspace) {
      // Backspace on an empty text is ignored without the tone, so the cursor cannot step left of
      // the first character of the field.
      if (result.text.empty()) continue;
      result.text.pop_back();
      if (!command_mode) {
        const int column = screen.cursor_column() > 1 ? screen.cursor_column() - 1 : 1;
        screen.locate(screen.cursor_row(), column);
        screen.print("_");
        screen.locate(screen.cursor_row(), column);
      }
      continue;
    }
    // The length test comes after Enter, Esc and Backspace, so a full field can still be ended or
    // corrected.
    if (c < 32 || c > 126 || static_cast<int>(result.text.size()) >= maximum_length) {
      screen.tone();
      continue;
    }
    result.text += static_cast<char>(c);
    if (!command_mode) screen.print(std::string(1, static_cast<char>(c)));
  }
}

void wait_for_enter(Console& console) {
  for (;;) {
    const Key key = console.wait_key();
    if (key.kind == KeyKind::extended || key.is_character(keychar::enter)) return;
  }
}

std::vector<std::string> report_pick_entries(const std::vector<std::string>& listing_lines) {
  std::vector<std::string> entries;
  for (std::string line : listing_lines) {
    // Short lines are filled up so that columns 11 and 12 can be read. "REPORT  .R1" gains a
    // blank, passes with its units taken as "0", and becomes "REPORT", four blanks, "1" and a
    // blank, which report_choice splits into "REPORT" and "1".
    if (line.size() < 12) line.resize(12, ' ');
    const char tens = line[10];
    const char units = line[11] == ' ' ? '0' : line[11];
    if (tens < '0' || tens > '9' || units < '0' || units > '9') continue;
    entries.push_back(line.substr(0, 8) + "  " + line.substr(10, 2));
  }
  return entries;
}

ReportChoice report_choice(const std::string& entry) {
  ReportChoice choice;
  choice.base_name = entry.substr(0, entry.find(' '));
  if (entry.size() > 10) {
    const std::string rest = entry.substr(10);
    choice.part = rest.substr(0, rest.find(' '));
  }
  return choice;
}

namespace {

bool is_absolute_dos_name(std::string_view name) {
  return (name.size() >= 2 && name[1] == ':') || (!name.empty() && name[0] == '\\');
}

// The drive settings of the session with drive P: standing for the program directory.
DosPath program_drive(const Session& session) {
  const std::string directory = std::filesystem::absolute(session.program_directory).string();
  const SettingReader settings = session.settings;
  // The lookup holds its own copies of the directory and the settings, because it is called after
  // this function has returned. Names other than that of drive P: still go to the session's
  // settings.
  return DosPath([directory, settings](const std::string& name) -> std::optional<std::string> {
    if (name == "VBTX_DRIVE_P") return directory;
    return settings ? settings(name) : std::nullopt;
  });
}

}  // namespace

std::vector<std::string> program_directory_listing(const Session& session, std::string_view pattern) {
  const std::filesystem::path listing = session.program_file(bx_list_name);
  if (is_absolute_dos_name(pattern))
    write_bx_list(session.dos, pattern, listing);
  else
    write_bx_list(program_drive(session), "P:\\" + std::string(pattern), listing);
  return read_bx_list(listing);
}

std::filesystem::path program_relative_path(const Session& session, std::string_view dos_name,
                                            std::source_location place) {
  if (is_absolute_dos_name(dos_name)) return session.dos.host(dos_name, place);
  return program_drive(session).host("P:\\" + std::string(dos_name), place);
}

std::optional<ReportChoice> choose_report_file(Session& session, std::string_view directory,
                                               const ScreenRectangle& box) {
  Screen& screen = session.screen;
  screen.locate(24, 20);
  const auto entries = report_pick_entries(program_directory_listing(session, std::string(directory) + "*.R*"));
  ScreenStack stack;
  // The screen is saved before the list is drawn and restored before the result is looked at, so
  // Esc and a choice both leave the screen as it was.
  save_screen(screen, stack, box);
  Console console(screen, session.keyboard);
  const PickResult result = pick_from_list(console, box, "Report   Part", make_pick_list(entries));
  ScreenRectangle area = box;
  restore_screen(screen, stack, area);
  if (result.result_key != pick_result::enter) return std::nullopt;
  // The selection counts from 1, so 0 or a number past the list yields no choice instead of an
  // index outside the entries.
  if (result.selected_entry < 1 || result.selected_entry > static_cast<int>(entries.size())) return std::nullopt;
  return report_choice(entries[static_cast<std::size_t>(result.selected_entry - 1)]);
}

Chain printing_error_report(Session& session, const RunTimeError& error, std::string_view self) {
  Screen& screen = session.screen;
  std::string line = printing_error_line(error.number(), report_place(error));
  // Filling to the full width wipes what stood on row 25 and cuts a longer line at the screen
  // edge.
  line.resize(screen_columns, ' ');
  screen.put_text(25, 1, line, session.block.normal_colours.attribute());
  const Key key = Console(screen, session.keyboard).wait_key();
  if (key.is_character(keychar::esc)) {
    screen.set_colour(session.block.normal_colours);
    screen.clear(session.block.normal_colours.attribute());
    session.channels.close_all();
    return Chain::operating_system();
  }
  return Chain::to(self);
}

// --- The teletype -------------------------------------------------------------------------

namespace {
constexpr int teletype_bottom = 24;
}

// Writes cell by cell and moves the cursor itself. A character in the last column moves on at
// once: to the next row, or on row 24 by scrolling and going back to column 1, so row 25 is left
// alone.
void ScreenTeletype::print(std::string_view text) {
  for (char c : text) {
    int row = screen_.cursor_row(), column = screen_.cursor_column();
    // A cursor left on row 25 by another routine is brought back into the teletype area before the
    // character is placed, keeping its column.
    if (row > teletype_bottom) {
      screen_.scroll_up(1, 1, teletype_bottom, screen_columns, 1, colours_.attribute());
      row = teletype_bottom;
    }
    screen_.set_cell(row, column, Cell{static_cast<std::uint8_t>(c), colours_.attribute()});
    if (column < screen_columns) {
      screen_.locate(row, column + 1);
    } else if (row < teletype_bottom) {
      screen_.locate(row + 1, 1);
    } else {
      screen_.scroll_up(1, 1, teletype_bottom, screen_columns, 1, colours_.attribute());
      screen_.locate(teletype_bottom, 1);
    }
  }
}

void ScreenTeletype::new_line() {
  const int row = screen_.cursor_row();
  if (row >= teletype_bottom) {
    screen_.scroll_up(1, 1, teletype_bottom, screen_columns, 1, colours_.attribute());
    screen_.locate(teletype_bottom, 1);
  } else {
    screen_.locate(row + 1, 1);
  }
}

void ScreenTeletype::form_feed() {
  screen_.clear(colours_.attribute());
  screen_.locate(1, 1);
}

}  // namespace vbtx
