/*
 * Shows a menu, reads one choice and turns it into the Chain that names the next program or ends
 * the run. The choice travels onward as a report type in the session's hand-over block, set just
 * before the Chain is returned. A RunTimeError raised on the way is shown on the bottom row, and
 * the next entry either leaves or starts the menu again. The same key reader serves the menu and
 * the error display.
 */
#include <string>

#include "platform/console.h"
#include "platform/error_log.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "reportmenu/report_menu_program.h"
#include "selection/hand_over_block.h"
#include "selection/session.h"

namespace vbtx {

namespace {

inline constexpr std::int16_t report_type_vocabulary = 2;
inline constexpr std::int16_t report_type_keyword_summary = 4;
inline constexpr std::int16_t report_type_printing = 5;

struct MenuLine {
  int row;
  const char* text;
};

// Rows 5 to 21 in steps of 2. F7 has no line, and run refuses choice 7 to match.
constexpr MenuLine menu_lines[] = {
    {5, "F1  - VOCABULARY LISTING         "},  {7, "F2  - KEYWORD SUMMARY (CUT&PASTE)"},
    {9, "F3  - KEYWORD AUTO-SUMMARY       "},  {11, "F4  - KEYWORD INDEX LISTING      "},
    {13, "F5  - PRINT REPORT FROM DISK FILE"}, {15, "F6  - BACKGROUND PRINTING OF REPORT FILE"},
    {17, "F8  - VIEW/EDIT MODE             "}, {19, "F9  - DOCUMENT SELECTION MENU    "},
    {21, "F10 - EXIT TO DOS                "},
};

constexpr const char* prompt_text = "Press function key for desired selection. ";

// Skips leading blanks, takes one optional sign, then reads digits up to the first other
// character: " 8" gives 8, "4x" gives 4, and "x" or an empty text gives 0. There is no overflow
// check; the caller passes at most two characters.
long numeric_value(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

class ReportMenu {
 public:
  explicit ReportMenu(Session& session)
      : s_(session), block_(session.block), screen_(session.screen), console_(session.screen, session.keyboard) {}

  Chain run() {
    screen_.set_colour(block_.normal_colours);
    screen_.set_cursor_shape(normal_cursor);
    // Checked before anything is drawn: with another marker in the block the menu never appears
    // and the run ends.
    if (block_.start_marker != start_marker_files_open) return leave_to_operating_system();
    draw_menu();
    for (;;) {
      const MenuChoice entry = read_menu_choice(console_, false);
      const int choice = entry.choice;
      // 0 is what Enter on an empty or non-numeric entry gives, and two typed digits can reach 99.
      // Such an entry only renews the prompt; the menu stays on the screen.
      if (choice == 0 || choice == 7 || choice > 10) {
        show_prompt();
        continue;
      }
      screen_.clear(block_.normal_colours.attribute());
      if (choice < 0) continue;
      if (choice == 10) return leave_to_operating_system();
      screen_.put_text(12, 23, "Please wait ......", block_.normal_colours.attribute());
      screen_.show_cursor(false);
      return dispatch(choice);
    }
  }

  // Public because the error handler in ReportMenuProgram also leaves through here. It resets the
  // colours and closes the session's channels before the run ends.
  Chain leave_to_operating_system() {
    screen_.set_colour(7, 0);
    screen_.clear(normal_attribute);
    s_.channels.close_all();
    return Chain::operating_system();
  }

 private:
  void draw_menu() {
    const std::uint8_t normal = block_.normal_colours.attribute();
    const std::uint8_t master = block_.colour_pairs[ColourElement::master_keyword].attribute();
    screen_.clear(normal);
    screen_.put_text(2, 27, "R E P O R T   M E N U", master);
    screen_.put_text(3, 10, std::string(60, '_'), normal);
    for (const MenuLine& line : menu_lines) screen_.put_text(line.row, 24, line.text, normal);
    show_prompt();
  }

  // The prompt of row 23; the cursor waits after it, hidden, in the master keyword colours.
  void show_prompt() {
    const ColourPair master = block_.colour_pairs[ColourElement::master_keyword];
    screen_.locate(23, 16);
    // The two columns of the typed entry are blanked with the prompt, so an earlier entry
    // does not stand beside the next one.
    screen_.print(std::string(prompt_text) + "  ", master);
    // The prompt is 42 characters long, so the cursor goes to column 58, the first of the two
    // blanked columns, where read_menu_choice echoes the entry.
    screen_.locate(23, 16 + static_cast<int>(std::string_view(prompt_text).size()));
    screen_.show_cursor(false);
  }

  // Choices 1 and 4 start the same program and differ only in the report type, while 5 and 6 share
  // a type and differ in the program. Choice 3 leaves the block's report type as it was.
  Chain dispatch(int choice) {
    switch (choice) {
      case 1: block_.report_type = report_type_vocabulary; return Chain::to(program_name::keyword_index);
      case 2: block_.report_type = report_type_keyword_summary; return Chain::to(program_name::keyword_summary);
      case 3: return Chain::to(program_name::auto_summary);
      case 4: block_.report_type = report_type_keyword_index; return Chain::to(program_name::keyword_index);
      case 5: block_.report_type = report_type_printing; return Chain::to(program_name::report_printer);
      case 6: block_.report_type = report_type_printing; return Chain::to(program_name::print_queue);
      case 8: block_.report_type = report_type_selection_menu; return Chain::to(program_name::viewer);
      case 9:
      default:
        block_.report_type = report_type_selection_menu;
        // Of all choices, only this one also changes the start marker, which run tests on entry to
        // the menu.
        block_.start_marker = start_marker_selection_menu;
        return Chain::to(program_name::selection_menu);
    }
  }

  Session& s_;
  HandOverBlock& block_;
  Screen& screen_;
  Console console_;
};

class ReportMenuProgram final : public Program {
 public:
  std::string_view name() const override { return program_name::report_menu; }

  // Only RunTimeError is caught. After the message, Esc leaves to the operating system; a function
  // key or Enter chains back to this same program, whatever its number, so the menu starts afresh.
  Chain run(Session& session) override {
    try {
      return ReportMenu(session).run();
    } catch (const RunTimeError& e) {
      Screen& screen = session.screen;
      screen.locate(25, 60);
      screen.print("ERROR # " + std::to_string(e.number()) + " IN LINE # " + std::to_string(report_place(e)),
                   session.block.normal_colours);
      Console console(screen, session.keyboard);
      const MenuChoice entry = read_menu_choice(console, true);
      if (entry.esc) return ReportMenu(session).leave_to_operating_system();
      return Chain::to(program_name::report_menu);
    }
  }
};

}  // namespace

MenuChoice read_menu_choice(Console& console, bool esc_allowed) {
  Screen& screen = console.screen();
  std::string typed;
  for (;;) {
    const Key key = console.wait_key();
    if (key.kind == KeyKind::extended) {
      // Function keys need no Enter and override what was typed: F3 after a typed "1" gives 3.
      if (key.code >= scan::f1 && key.code <= scan::f10) return MenuChoice{key.code - scan::f1 + 1, false};
      typed.clear();
      continue;
    }
    const std::uint8_t c = key.code;
    if (c == keychar::esc && esc_allowed) return MenuChoice{0, true};
    // A typed "10" with Enter therefore equals F10.
    if (c == keychar::enter) return MenuChoice{static_cast<int>(numeric_value(typed)), false};
    if (c == keychar::backspace) {
      if (typed.empty()) continue;
      typed.pop_back();
      // Printing the blank moves the cursor on, so it is put back on the erased column afterwards.
      // The column never goes below 1.
      const int column = screen.cursor_column() > 1 ? screen.cursor_column() - 1 : 1;
      screen.locate(screen.cursor_row(), column);
      screen.print(" ");
      screen.locate(screen.cursor_row(), column);
      continue;
    }
    // Enter and Backspace were handled above, so a full entry can still be ended or corrected.
    if (typed.size() >= 2) {
      screen.tone();
      continue;
    }
    typed += static_cast<char>(c);
    screen.print(std::string(1, static_cast<char>(c)));
  }
}

std::unique_ptr<Program> make_report_menu_program() { return std::make_unique<ReportMenuProgram>(); }

}  // namespace vbtx
