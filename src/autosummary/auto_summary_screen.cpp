// The auto-summary's screen, its format menu and its keys.

#include "autosummary/auto_summary_screen.h"

#include "autosummary/auto_summary.h"
#include "platform/byte_order.h"
#include "screen/pick_list.h"
#include "screen/text_columns.h"

namespace vbtx {

namespace {

// The string fills the 80 columns exactly, and the highlights rely on its layout: "PrtRp" starts
// at column 51 and "ChgFmt" at column 59, where run() and format_menu() write over them. A label
// of another length shifts the ones after it, so those columns must change with it.
constexpr const char* strip_text = "1=AddWrd 2=Delete 3=Clear 4=Load 5=Save 6=ChgDv 7=PrtRp 8=ChgFmt 9=Edit 10=Exit ";

}  // namespace

AutoSummaryScreen::AutoSummaryScreen(AutoSummary& program) : program_(program) {}

void AutoSummaryScreen::draw_title() {
  Screen& s = program_.session().screen;
  const std::uint8_t title = program_.colour(ColourElement::title).attribute();
  const std::uint8_t a = program_.normal().attribute();
  // The fill covers the whole row, so it has to come before the labels and values or it would wipe
  // them out.
  s.fill(1, 1, 1, 80, Cell{' ', title});
  s.put_text(1, 4, "Case", title);
  s.put_text(1, 36, "Witness", title);
  s.put_text(1, 64, "T-Date", title);
  s.put_text(1, 8, padded(" " + program_.session().block.case_title, 27), a);
  program_.show_current_document(program_.current_record());
}

void AutoSummaryScreen::draw_settings() {
  Screen& s = program_.session().screen;
  const std::uint8_t a = program_.normal().attribute();
  const std::uint8_t indicator = program_.colour(ColourElement::other_keywords).attribute();
  s.put_text(4, 61, "* Auto-Summary *", a);
  s.put_text(6, 61, "SEND REPORT TO", a);
  s.put_text(7, 64, program_.channel().destination == destination_disk ? " Disk  " : "Printer", indicator);
  s.put_text(10, 60, std::to_string(program_.session().block.selection_list.count()) + " DOCUMENTS ", a);
  s.put_text(11, 61, "FMT = ", a);
  s.put_text(11, 67, padded(program_.format(), 10), indicator);
  // The 13 characters before the number put it in columns 74 and 75 of row 12, the place where
  // format_menu() reads a new limit.
  s.put_text(12, 61, "LINE LIMIT = " + right_aligned(program_.line_limit(), 2), a);
  s.put_text(13, 61, std::string("Q&A CONTEXT ") + (program_.qa_context() ? "YES " : "NO  "), a);
}

void AutoSummaryScreen::show_strip() {
  program_.session().screen.put_text(25, 1, padded(strip_text, 80),
                                     program_.colour(ColourElement::function_strip).attribute());
}

// Clears first and then paints every part, because the parts write only their own places. run()
// calls it at the start and after a command, which also removes highlights and prompts left on row
// 25.
void AutoSummaryScreen::draw() {
  Screen& s = program_.session().screen;
  s.clear(program_.normal().attribute());
  s.show_cursor(false);
  draw_title();
  program_.editor().draw_help_rows();
  program_.editor().draw_rows();
  draw_settings();
  show_strip();
}

// Handles one key per turn and repaints afterwards. An operation that makes the program leave ends
// the loop at the next test, while F10 returns at once without another repaint.
void AutoSummaryScreen::run() {
  draw();
  while (!program_.leaving()) {
    FieldEditor& field = program_.context().field;
    field.strip_number = 0;
    const KeyState key = wait_for_command_key(program_.context().console, field, true, false);
    KeywordList& keywords = program_.keyword_list();
    switch (key) {
      case key_state::f1:
      case key_state::f2:
      case key_state::f3:
      case key_state::f4:
      case key_state::f5:
      case key_state::f9: program_.editor().handle_key(key); break;
      case key_state::f6: program_.channel().change_destination(); break;
      case key_state::f7:
        // The highlight stays for as long as the report runs; the draw() after the switch puts the
        // normal strip back.
        program_.session().screen.put_text(25, 51, "PrtRp", program_.colour(ColourElement::master_keyword).attribute());
        program_.print_report();
        break;
      case key_state::f8: format_menu(); break;
      case key_state::f10: program_.leave_for_report_menu(); return;
      case key_state::up: program_.move_pointer(keywords.current() - 1); break;
      case key_state::down: program_.move_pointer(keywords.current() + 1); break;
      default: break;
    }
    draw();
  }
}

// Choices count from 1 in the order of the entries: 1 to 6 set a format, 7 asks for the line limit
// and 8 opens a second list. Reordering the entries means changing the tests on the choice too.
void AutoSummaryScreen::format_menu() {
  Screen& s = program_.session().screen;
  s.put_text(25, 59, "ChgFmt", program_.colour(ColourElement::master_keyword).attribute());
  const std::vector<std::string> entries = {
      "DOC by KEY     Organizes keywords in Document order.    ",
      "DOC by PAG     Organizes keywords in Page order.        ",
      "KEY by DOC     Organizes keywords in Keyword order.     ",
      "ALPHA SMRY     Alphabetic sort of ISSUE/NOTE pairs.     ",
      "DATE  SMRY     Chronologic sort of ISSUE/NOTE pairs.    ",
      "PAGE  SMRY     Classic page summary of ISSUE/NOTE pairs.",
      "CHANGE         Line Limit.  (max lines per hit)         ",
      "SELECT         Q&A context or Line Limit window mode.   ",
  };
  ScreenRectangle box{8, 11, 19, 72};
  save_screen(s, program_.context().stack, box);
  const PickResult picked = pick_from_list(program_.context().console, box,
                                           "Select report format or Report window option.", make_pick_list(entries));
  // The screen is put back before the result is looked at, so a cancelled menu leaves the stack of
  // saved screens as it was.
  restore_screen(s, program_.context().stack, box);
  if (picked.result_key != pick_result::enter) return;
  const int chosen = picked.selected_entry;
  if (chosen >= 1 && chosen <= 6) {
    // The first ten characters of an entry must equal a report_format constant exactly, since
    // summary_format_of() compares whole strings; "DATE  SMRY" needs both of its inner blanks.
    program_.set_format(entries[static_cast<std::size_t>(chosen - 1)].substr(0, 10));
    return;
  }
  if (chosen == 7) {
    // Asks again until the field holds digits and nothing else. Two columns keep the limit at 99
    // or below, and a field left without a value keeps the old limit.
    for (;;) {
      s.put_text(25, 1, padded("Enter new value for Line Limit.", 80),
                 program_.colour(ColourElement::master_keyword).attribute());
      const std::optional<std::string> text = program_.read_field(12, 74, 2, {}, false, true);
      if (!text) return;
      if (text->empty() || text->find_first_not_of("0123456789") != std::string::npos) continue;
      program_.set_line_limit(static_cast<int>(text_value(*text)));
      return;
    }
  }
  if (chosen == 8) {
    const std::string blanks(16, ' ');
    ScreenRectangle small{10, 22, 13, 58};
    save_screen(s, program_.context().stack, small);
    const PickResult answer = pick_from_list(program_.context().console, small, "Limit 'hit' context to the Q&A ?",
                                             make_pick_list({blanks + "YES" + blanks, blanks + "NO" + blanks}));
    restore_screen(s, program_.context().stack, small);
    if (answer.result_key != pick_result::enter) return;
    // Entry 1 is YES and entry 2 is NO. Only Enter gets this far, so a cancelled list keeps the
    // former answer and does not count as NO.
    program_.set_qa_context(answer.selected_entry == 1);
  }
}

}  // namespace vbtx
