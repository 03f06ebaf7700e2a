/*
 * Keeps a list of report files on a full-screen display and prints them in one run.
 * PrintFilePrinter::run reads a function key, lets a handler change the list or a setting, and
 * redraws what has changed. The handlers share entries_, count_ and cursor_; directory_browser
 * leaves behind the directory prefix that add_file uses for later entries. print_list opens the
 * files in list order and sends them line by line to a PrinterStream or, with to_screen_ set, to a
 * ScreenTeletype. The list lives no longer than one run: a printer that is off line, or a
 * RunTimeError that leaves run, ends it.
 */
#include "printing/app/print_file_program.h"

#include <array>
#include <fstream>
#include <memory>
#include <string>

#include "filescan/filescan.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/print_queue.h"
#include "platform/printer_stream.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "printing/print_screens.h"
#include "printing/printed_output.h"
#include "printing/report_channel.h"
#include "selection/hand_over_block.h"
#include "selection/session.h"
#include "setup/control_file.h"

namespace vbtx {

namespace {

// Entry i stands on screen row i + 3, so the 20 slots fill rows 4 to 23. The loops that draw empty
// slots have those rows written out, and rows 24 and 25 belong to messages and the function strip,
// so the limit cannot be raised by itself.
constexpr int list_limit = 20;
constexpr int screen_page_lines = 22;
constexpr std::uint8_t double_line = 205;

struct PrintEntry {
  std::string name;  // the report directory as it was when the entry was added, and the base name
  std::string part;
};

// Pads on the right but does not cut: text that already has `width` characters or more comes back
// unchanged. A name longer than 20 characters therefore pushes its part number to the right in the
// list.
std::string filled(std::string text, std::size_t width, char fill) {
  if (text.size() < width) text.append(width - text.size(), fill);
  return text;
}

// 29 characters, the same as an entry drawn with a 20-character name field, "  Part " and a
// two-character part, so that it overwrites such an entry completely.
const std::string empty_slot = std::string(20, '_') + "  Part __";

// The page prompt of the screen device, centred and cut to 80 columns.
std::string page_prompt() {
  const std::string text = "Press any key for next page ";
  // The text has 28 characters, so each side gets 40 - 14 = 26 blanks and the line comes to 26 +
  // 28 + 26 = 80. A text of odd length would give 81, which the resize cuts back.
  const int side = 40 - static_cast<int>(text.size()) / 2;
  std::string line =
      std::string(static_cast<std::size_t>(side), ' ') + text + std::string(static_cast<std::size_t>(side), ' ');
  line.resize(screen_columns, ' ');
  return line;
}

// The printer went away before the first byte of a run reached it.
struct PrinterOffLine {};

class PrintFilePrinter {
 public:
  explicit PrintFilePrinter(Session& session)
      : s_(session), block_(session.block), screen_(session.screen), console_(session.screen, session.keyboard) {}

  Chain run() {
    screen_.set_colour(block_.normal_colours);
    screen_.set_cursor_shape(normal_cursor);
    block_.version = printing_version_text;
    draw_list_screen();
    // `continue` goes straight back to reading for keys that leave the entries alone; `break`
    // leads to the redraw below the switch. The strip is drawn anew on each turn, which also takes
    // back the highlight set by name_in_strip.
    for (;;) {
      show_strip();
      const LineRead command = read_line(console_, 3, true, true);
      switch (command.key_state) {
        case key_state::up:
          if (cursor_ > 1) --cursor_;
          draw_pointer();
          continue;
        case key_state::down:
          // This may step past the last entry, and keep_cursor then pulls it back: with 3 entries
          // the cursor goes from 3 to 4 and back to 3.
          if (cursor_ < list_limit) ++cursor_;
          keep_cursor();
          draw_pointer();
          continue;
        case key_state::f1:
          name_in_strip("AddFil", 4);
          add_file();
          break;
        case key_state::f2:
          name_in_strip("Delete", 13);
          remove_entry();
          break;
        case key_state::f3:
          name_in_strip("Clear", 22);
          clear_list();
          break;
        case key_state::f5:
          capitals_ = !capitals_;
          capitals_label_ = capitals_ ? "ON " : "Off";
          break;
        case key_state::f7:
          name_in_strip("PrtRp", 52);
          // False chains to this same program, which drops the list and the settings. After true
          // the same object goes on with its list, but the screen must be drawn in full because
          // the report text may have covered it.
          if (!print_list()) return Chain::to(program_name::report_printer);
          draw_list_screen();
          break;
        case key_state::f8: to_screen_ = !to_screen_; break;
        case key_state::f9:
          directory_browser();
          draw_list_screen();
          break;
        case key_state::f10: return Chain::to(program_name::report_menu);
        default: continue;
      }
      draw_entries();
      draw_pointer();
    }
  }

 private:
  std::uint8_t normal() const { return block_.normal_colours.attribute(); }
  std::uint8_t master() const { return block_.colour_pairs[ColourElement::master_keyword].attribute(); }
  std::uint8_t strip_colours() const { return block_.colour_pairs[ColourElement::function_strip].attribute(); }

  // Keeps cursor_ between 1 and count_, or at 1 when the list is empty. remove_entry uses cursor_
  // as an index without a check of its own and relies on this.
  void keep_cursor() {
    const int last = count_ > 0 ? count_ : 1;
    if (cursor_ > last) cursor_ = last;
    if (cursor_ < 1) cursor_ = 1;
  }

  void draw_list_screen() {
    screen_.clear(normal());
    for (int row = 1; row <= 3; ++row) screen_.put_text(row, 1, std::string(80, ' '), master());
    screen_.put_text(1, 4, "Case", master());
    screen_.put_text(3, 25, "PRINT REPORT FILES FROM DISK", master());
    screen_.put_text(1, 8, " " + block_.case_title, normal());
    for (int row = 4; row <= 23; ++row) screen_.put_text(row, 5, empty_slot, normal());
    // The clear has wiped the old pointer, so draw_pointer is told that there is none to erase.
    pointer_row_ = 0;
    draw_entries();
    draw_pointer();
  }

  void draw_entries() {
    for (int i = 1; i <= count_; ++i) {
      const PrintEntry& e = entries_[static_cast<std::size_t>(i - 1)];
      screen_.put_text(i + 3, 5, filled(e.name, 20, '_') + "  Part " + filled(e.part, 2, '_'), normal());
    }
  }

  // The old pointer is erased by the remembered row, not by cursor_, which the callers have
  // already moved.
  void draw_pointer() {
    if (pointer_row_ > 0) screen_.put_text(pointer_row_, 2, "  ", normal());
    pointer_row_ = cursor_ + 3;
    screen_.put_text(pointer_row_, 2, " >", normal());
  }

  void show_strip() {
    // The parts add up to 45 + 3 + 11 + 6 + 15 = 80 columns. The Caps label has three characters
    // in each state and the device name six, so the other labels stay at the columns that run
    // passes to name_in_strip.
    std::string strip = " 1=AddFil 2=Delete 3=Clear            5=Caps-" + capitals_label_ +
                        " 7=PrtRp 8=" + (to_screen_ ? "Screen" : "Printr") + " 9=Dir 10=Exit ";
    strip.resize(screen_columns, ' ');
    screen_.put_text(25, 1, strip, strip_colours());
    screen_.show_cursor(false);
  }

  void name_in_strip(const char* name, int column) { screen_.put_text(25, column, name, normal()); }

  void add_file() {
    if (count_ == list_limit) {
      screen_.tone();
      return;
    }
    // The first free slot: with 3 entries on rows 4 to 6 this is row 7. The list is not touched
    // until the chosen file has proved readable, so the early returns below need only restore the
    // screen.
    const int row = count_ + 4;
    screen_.put_text(row, 5, empty_slot, normal());
    screen_.locate(row, 5);
    screen_.show_cursor(true);
    const auto choice = choose_report_file(s_, directory_, ScreenRectangle{5, 51, 22, 69});
    screen_.show_cursor(false);
    if (!choice) {
      screen_.put_text(row, 5, empty_slot, normal());
      return;
    }
    // The prefix is joined to the name just as the user typed it in the directory browser; no
    // separator is put in between.
    PrintEntry entry{directory_ + choice->base_name, choice->part};
    block_.volume = choice->part;
    if (!can_be_read(entry)) {
      screen_.tone();
      screen_.put_text(row, 40, "This file not found - Press <ENTER>", normal());
      wait_for_enter(console_);
      // The message covers columns 40 to 74. The slot's 29 characters and 46 blanks reach from
      // column 5 to 79, so one write restores the slot and removes the message.
      screen_.put_text(row, 5, empty_slot + std::string(46, ' '), normal());
      return;
    }
    entries_[static_cast<std::size_t>(count_)] = entry;
    ++count_;
    cursor_ = count_;
  }

  std::filesystem::path entry_path(const PrintEntry& entry) const {
    return program_relative_path(s_, report_file_name(entry.name, entry.part));
  }

  // Tests by opening the file, which is closed again on return. A RunTimeError while the path is
  // built counts as unreadable too, so that a bad name gives the message in add_file and does not
  // end the program.
  bool can_be_read(const PrintEntry& entry) const {
    try {
      std::ifstream in(entry_path(entry), std::ios::binary);
      return static_cast<bool>(in);
    } catch (const RunTimeError&) {
      return false;
    }
  }

  void remove_entry() {
    if (count_ == 0) return;
    // Closes the gap by moving later entries up one slot. With 3 entries and the cursor at 2,
    // entry 3 moves into slot 2, count_ becomes 2, and the row now free, 2 + 4 = 6, is drawn
    // empty. If the last entry was removed, keep_cursor moves the pointer up to the new last one.
    for (int i = cursor_; i < count_; ++i)
      entries_[static_cast<std::size_t>(i - 1)] = entries_[static_cast<std::size_t>(i)];
    entries_[static_cast<std::size_t>(count_ - 1)] = PrintEntry{};
    --count_;
    draw_entries();
    screen_.put_text(count_ + 4, 5, empty_slot, normal());
    keep_cursor();
  }

  void clear_list() {
    if (count_ == 0) return;
    screen_.put_text(25, 1, std::string(80, ' '), normal());
    screen_.put_text(25, 25, "Clear", normal());
    screen_.tone();
    // The question takes columns 32 to 51, and the cursor waits on its last blank. Row 25 needs no
    // cleaning up afterwards, since run draws the strip again before the next key.
    screen_.put_text(25, 32, "Are you sure <Y/N>  ", master());
    screen_.locate(25, 51);
    screen_.show_cursor(true);
    const Key key = console_.wait_key();
    screen_.show_cursor(false);
    if (!(key.is_character('Y') || key.is_character('y'))) return;
    entries_ = {};
    count_ = 0;
    cursor_ = 1;
    for (int row = 4; row <= 23; ++row) screen_.put_text(row, 5, empty_slot, normal());
  }

  // --- Printing ------------------------------------------------------------------------

  // Prints the list. Returns false when the printer was not on line at the start: the
  // program then starts afresh.
  bool print_list() {
    // Stays null when the output goes to the screen; further down, a null printer selects the
    // teletype.
    std::unique_ptr<PrinterStream> printer;
    if (!to_screen_) {
      try {
        printer = std::make_unique<PrinterStream>(s_.settings);
      } catch (const RunTimeError&) {
        printer_not_on_line();
        return false;
      }
      prepare_printer(*printer, s_.settings, job_title());
      const auto [on, off] = print_codes();
      printer->set_print_codes(on, off);
    }
    ScreenTeletype teletype(screen_, block_.normal_colours);
    bool stopped = false;
    for (int i = 1; i <= count_ && !stopped; ++i) {
      // The pointer follows the entry being printed. In screen mode it is not drawn, as it would
      // land in the report text, but cursor_ still moves, so the list comes back with the pointer
      // at the last entry reached.
      cursor_ = i;
      if (!to_screen_) draw_pointer();
      const PrintEntry& entry = entries_[static_cast<std::size_t>(i - 1)];
      std::ifstream in(entry_path(entry), std::ios::binary);
      // The file could be opened when it was added but may have gone since. The exception leaves
      // run and ends in the error report of PrintFileProgram, so the remaining entries are not
      // printed.
      if (!in) throw RunTimeError(err::file_not_found);
      if (printer) {
        try {
          // The form feed starts the banner on a new page, and banner_page ends with another,
          // which puts the report on a page of its own. A failure here gives up the whole run,
          // including the entries still to come.
          printer->write("\x0C\r\n");
        } catch (const PrinterUnavailable& e) {
          printer_not_on_line(e.reason());
          return false;
        } catch (const RunTimeError&) {
          printer_not_on_line();
          return false;
        }
        banner_page(*printer, entry);
      } else {
        teletype.form_feed();
      }
      int lines = 0;
      std::string line;
      // Looking ahead for the end of the file keeps a final newline from counting as one more
      // empty line, and keeps the page prompt from appearing when nothing follows. An empty file
      // yields no lines.
      while (in.peek() != std::char_traits<char>::eof()) {
        ++lines;
        if (to_screen_ && lines == screen_page_lines) {
          lines = 0;
          if (!page_pause()) return true;  // Esc at the prompt: straight back to the list
        }
        if (!std::getline(in, line)) break;  // a line that cannot be read ends the file
        // The file is open in binary mode and getline splits at the line feed, so a carriage
        // return before it is still in the text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (capitals_) line = capitals_outside_escapes(line);
        if (printer) {
          printer->write_line(line);
        } else {
          // On the screen the line count makes the pages, so form feeds within the report are
          // dropped; the printer gets them as they are.
          std::erase(line, '\x0C');
          teletype.print(line);
          teletype.new_line();
        }
        const Key key = console_.poll_key();
        if (key.is_character(keychar::esc)) {
          // Ends both loops, but the code after them still runs: what was written to the printer
          // so far is closed as a normal job.
          stopped = true;
          break;
        }
        // A blank holds the output until the next key, which only ends the pause.
        if (key.is_character(' ')) console_.wait_key();
      }
    }
    if (printer) {
      printer->write("\x0C\r\n");
      try {
        printer->close();
      } catch (const PrinterUnavailable& e) {
        // The scheduler refused the job that holds the run.
        printer_not_on_line(e.reason());
        return false;
      }
    } else {
      // Holds the last page until a key is pressed, because run draws the list over it straight
      // after the return.
      console_.wait_key();
    }
    return true;
  }

  // The title of the run's job: the names of the report files it prints.
  std::string job_title() const {
    std::string title;
    for (int i = 0; i < count_; ++i) {
      const PrintEntry& e = entries_[static_cast<std::size_t>(i)];
      if (!title.empty()) title += ' ';
      title += report_file_name(e.name, e.part);
    }
    // F7 also accepts an empty list, which gives no names to build a title from.
    return title.empty() ? std::string("VBTX REPORT") : title;
  }

  // The codes of the special print mode from the control file, for the bold of a PDF.
  std::pair<std::string, std::string> print_codes() const {
    RecordFile& file = s_.channels.control_file;
    if (!file.is_open()) return {};
    const ControlFileImage image = read_control_file(file);
    return {image.print_mode_on().meaningful(), image.print_mode_off().meaningful()};
  }

  void banner_page(PrinterStream& printer, const PrintEntry& entry) {
    // A negative margin counts as 0; cast to an unsigned size it would ask for an enormous string.
    const std::string margin(static_cast<std::size_t>(block_.report_margin > 0 ? block_.report_margin : 0), ' ');
    for (int i = 0; i < 10; ++i) printer.write_line("");
    printer.write_line(margin + std::string(78, '='));
    printer.write_line("");
    printer.write_line("");
    printer.write_line(margin + "     DISK FILE REPORT -- " + entry.name + "  Part " + entry.part);
    printer.write_line("");
    printer.write_line("");
    printer.write_line(margin + std::string(78, '='));
    printer.write("\x0C\r\n");
  }

  // The page prompt of the screen device; false when the user pressed Esc.
  bool page_pause() {
    // The cursor position is saved before the prompt is written and set again after row 25 is
    // blanked, so the prompt does not shift the place where output stood.
    const int row = screen_.cursor_row(), column = screen_.cursor_column();
    screen_.put_text(25, 1, page_prompt(), strip_colours());
    const Key key = console_.wait_key();
    screen_.put_text(25, 1, std::string(80, ' '), normal());
    screen_.locate(row, column);
    return !key.is_character(keychar::esc);
  }

  // The not-on-line message; the scheduler's reason, when there is one, stands above it.
  void printer_not_on_line(const std::string& reason = {}) {
    // Converted before it is cut: in code page 437 a character is one byte, so 80 bytes are 80
    // columns, and the cut cannot split a UTF-8 sequence.
    if (!reason.empty()) screen_.put_text(24, 1, utf8_to_cp437(reason).substr(0, 80), normal());
    screen_.put_text(25, 1, "  Printer is not on-line -- Press <ENTER> to continue.    ", strip_colours());
    wait_for_enter(console_);
  }

  // --- Directory browser ---------------------------------------------------------------

  void directory_browser() {
    for (;;) {
      screen_.clear(normal());
      screen_.put_text(2, 1, " DIRECTORY FOR <___________>      Press <ESC> to Return.", normal());
      screen_.set_colour(block_.normal_colours);
      screen_.locate(2, 17);
      screen_.show_cursor(true);
      const LineRead typed = read_line(console_, 11, true, false);
      screen_.show_cursor(false);
      // Esc is recognised by the text "ESC". Leaving this way keeps the directory_ of the last
      // listing.
      if (typed.text == "ESC") return;
      screen_.clear(normal());
      ScreenTeletype teletype(screen_, block_.normal_colours);
      teletype.print(std::string(80, static_cast<char>(double_line)));
      teletype.print("FILE DIRECTORY -- REPORT FILES FOR DIRECTORY " + typed.text);
      teletype.new_line();
      // Stored before the search, so the prefix holds for add_file even when the listing finds no
      // names.
      directory_ = typed.text;
      const auto names = directory_names(directory_ + "*.R*");
      if (names.empty()) {
        teletype.print("FILE NOT FOUND     ");
      } else {
        // Five names to a row, as a wide directory listing shows them.
        for (std::size_t i = 0; i < names.size(); ++i) {
          teletype.print(filled(names[i], 16, ' '));
          // Five fields of 16 make a row of 80. With 7 names the row ends after the fifth and the
          // seventh; being one condition, it gives a single line break when a full row is also the
          // last.
          if (i % 5 == 4 || i + 1 == names.size()) teletype.new_line();
        }
      }
      teletype.print("  Press any key to Continue.");
      teletype.new_line();
      teletype.print(std::string(80, static_cast<char>(double_line)));
      console_.wait_key();
    }
  }

  // Turns listing lines with fixed columns into file names: the base runs to the first blank, the
  // extension is the three characters from index 9, cut at a blank. "REPORT   R01" becomes
  // "REPORT.R01"; without an extension the dot is left out.
  std::vector<std::string> directory_names(const std::string& pattern) const {
    std::vector<std::string> names;
    for (const std::string& line : program_directory_listing(s_, pattern)) {
      const std::string base = line.substr(0, line.find(' '));
      std::string extension = line.size() > 9 ? line.substr(9, 3) : std::string();
      extension = extension.substr(0, extension.find(' '));
      names.push_back(extension.empty() ? base : base + "." + extension);
    }
    return names;
  }

  Session& s_;
  HandOverBlock& block_;
  Screen& screen_;
  Console console_;
  // The first count_ slots are in use; the slots behind them hold empty entries.
  std::array<PrintEntry, list_limit> entries_{};
  int count_ = 0;
  int cursor_ = 1;
  // The row where the pointer was last drawn, 0 for none.
  int pointer_row_ = 0;
  std::string directory_;
  bool capitals_ = false;
  std::string capitals_label_ = "OFF";
  bool to_screen_ = false;
};

// Builds a new PrintFilePrinter for each run, so the list, the directory and the F5 and F8
// settings start from their defaults. A RunTimeError not handled further down is turned into the
// Chain that printing_error_report returns.
class PrintFileProgram final : public Program {
 public:
  std::string_view name() const override { return program_name::report_printer; }
  Chain run(Session& session) override {
    try {
      return PrintFilePrinter(session).run();
    } catch (const RunTimeError& e) {
      return printing_error_report(session, e, program_name::report_printer);
    }
  }
};

}  // namespace

std::unique_ptr<Program> make_print_file_program() { return std::make_unique<PrintFileProgram>(); }

}  // namespace vbtx
