// The keyword screen of VBTX004: the title bar, the keyword list editor (Add, Delete, Clear,
// Load, Save, Edit and the cursor keys), the destination and the report. The keywords are
// searched when the report runs, document by document, so the editor itself does not search.

#include "kwindex/keyword_index.h"
#include "screen/text_columns.h"

namespace vbtx {

namespace {

constexpr int first_keyword_row = 4;  // keyword i stands on row i + 3
constexpr const char* keyword_strip =
    " 1=Add Wrd  2=Delete  3=Clear  4=Load  5=Save  6=CngDev  7=PrtRpt 9=Edit 10=Exit";

}  // namespace

KeywordEditorStyle keyword_index_editor_style() {
  KeywordEditorStyle style;
  style.hit_counts = false;
  style.pointer_on_empty_list = true;
  style.edit_fill = '_';
  return style;
}

void KeywordIndex::move_pointer(int number) {
  Screen& s = session_.screen;
  for (int i = 1; i <= max_keywords; ++i) s.put_text(i + first_keyword_row - 1, 2, "  ", normal().attribute());
  if (number >= 1 && number <= max_keywords) s.put_text(number + first_keyword_row - 1, 2, " >", normal().attribute());
}

void KeywordIndex::draw_destination() {
  Screen& s = session_.screen;
  const std::uint8_t a = normal().attribute();
  s.put_text(6, 61, "SEND REPORT TO < >", a);
  s.put_text(6, 77, std::string(1, destination() == destination_disk ? 'D' : 'P'), a);
  s.put_text(8, 61, "P = Printer", a);
  s.put_text(9, 61, "D = Disk   ", a);
}

void KeywordIndex::draw_keyword_screen() {
  Screen& s = session_.screen;
  s.clear(normal().attribute());
  draw_title_bar();
  const std::uint8_t a = normal().attribute();
  editor_.draw_help_rows();
  editor_.draw_rows();
  s.put_text(4, 61, "*  KEYWORD INDEX  *", a);
  draw_destination();
  s.put_text(12, 60, std::to_string(selected_count()) + " DOCUMENTS ", a);
  show_strip(keyword_strip);
}

void KeywordIndex::keyword_screen() {
  draw_keyword_screen();
  while (!leave_) {
    const KeyState key = wait_command();
    switch (key) {
      case key_state::f6: change_destination(); break;
      case key_state::f7: keyword_index_report(); break;
      case key_state::f10: leave_ = Chain::to(program_name::report_menu); return;
      default: editor_.handle_key(key); break;
    }
    if (leave_) return;
    draw_keyword_screen();
  }
}

void KeywordIndex::change_destination() {
  channel_->change_destination();
  draw_destination();
}

bool KeywordIndex::open_report_printer(int line_width) {
  if (channel_->destination == destination_disk) return true;
  try {
    channel_->open_printer(line_width);
  } catch (const RunTimeError&) {
    channel_->show_printer_error();
    return false;
  }
  return true;
}

void KeywordIndex::finish_report() {
  channel_->end_report();
  // The printer's job ends with the report; a report file stays open for the next report
  // until the destination changes or the program ends.
  if (channel_->destination != destination_disk) channel_->close();
}

}  // namespace vbtx
