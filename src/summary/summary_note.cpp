// F9 "Note": a note typed in the note editor (rows 17 to 24, columns 5 to 68) and written into
// the summary in printed lines of at most 64 characters. The note is not stored in the
// annotation file, and this editor has no cut-and-paste key.

#include <algorithm>

#include "summary/keyword_summary.h"
#include "summary/note_layout.h"
#include "summary/summary_text.h"

namespace vbtx {

namespace {

constexpr int editor_top = 17;
constexpr int editor_left = 5;
constexpr std::size_t editor_rows = 8;

bool pair_at(const std::string& text, std::size_t at) {
  return at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n';
}

}  // namespace

std::optional<std::string> KeywordSummary::note_editor() {
  Screen& s = session_.screen;
  const ColourPair colours = colour(ColourElement::master_keyword);
  s.fill(16, 1, 24, 69, Cell{' ', colours.attribute()});
  show_message("Press F9 to end note OR <ESC> to cancel note.");
  std::string text;
  std::size_t cursor = 0;
  bool insert = false;
  std::size_t first_row = 0;
  const auto finish = [&] {
    s.show_cursor(false);
    s.set_cursor_shape(normal_cursor);
  };
  for (;;) {
    const std::vector<NoteRow> rows = note_rows(text);
    const std::size_t row = note_row_of(rows, cursor);
    const std::size_t column = cursor - rows[row].start;
    if (row < first_row) first_row = row;
    if (row >= first_row + editor_rows) first_row = row - editor_rows + 1;
    s.fill(editor_top, editor_left, 24, editor_left + static_cast<int>(note_window_width) - 1,
           Cell{' ', colours.attribute()});
    for (std::size_t r = 0; r < editor_rows && first_row + r < rows.size(); ++r) {
      const NoteRow& shown = rows[first_row + r];
      s.put_text(editor_top + static_cast<int>(r), editor_left, text.substr(shown.start, shown.length),
                 colours.attribute());
    }
    s.locate(editor_top + static_cast<int>(row - first_row),
             editor_left + static_cast<int>(std::min(column, note_window_width - 1)));
    s.set_cursor_shape(insert ? insert_cursor : normal_cursor);
    s.show_cursor(true);
    const Key key = context_.console.wait_key();
    const auto move_to_row = [&](std::size_t target) {
      const NoteRow& to = rows[target];
      cursor = to.start + std::min(column, to.length);
    };
    if (key.kind == KeyKind::character) {
      if (key.code == keychar::esc) {
        finish();
        return std::nullopt;
      }
      if (key.code == keychar::enter) {
        if (!insert && cursor < text.size()) {
          if (row + 1 < rows.size()) cursor = rows[row + 1].start;
        } else if (text.size() + 2 <= note_buffer_limit) {
          text.insert(cursor, "\r\n");
          cursor += 2;
        } else {
          tone();
        }
      } else if (key.code == keychar::backspace) {
        if (cursor >= 2 && pair_at(text, cursor - 2)) {
          text.erase(cursor - 2, 2);
          cursor -= 2;
        } else if (cursor > 0) {
          --cursor;
          if (insert) {
            text.erase(cursor, 1);
          } else {
            text[cursor] = ' ';
          }
        }
      } else if (key.code >= 32 && key.code <= 126) {
        const bool inserting = insert || cursor >= text.size() || text[cursor] == '\r';
        if (inserting && text.size() >= note_buffer_limit) {
          tone();
        } else if (inserting) {
          text.insert(cursor++, 1, static_cast<char>(key.code));
        } else {
          text[cursor++] = static_cast<char>(key.code);
        }
      } else {
        tone();
      }
      continue;
    }
    if (key.kind != KeyKind::extended) continue;
    switch (key.code) {
      case scan::f1 + 8:  // F9 ends the note and keeps it
        finish();
        return text;
      case scan::insert: insert = !insert; break;
      case scan::del:
        if (pair_at(text, cursor)) {
          text.erase(cursor, 2);
        } else if (cursor < text.size()) {
          text.erase(cursor, 1);
        }
        break;
      case scan::left:
        if (cursor >= 2 && pair_at(text, cursor - 2)) {
          cursor -= 2;
        } else if (cursor > 0) {
          --cursor;
        }
        break;
      case scan::right:
        if (pair_at(text, cursor)) {
          cursor += 2;
        } else if (cursor < text.size()) {
          ++cursor;
        }
        break;
      case scan::up:
        if (row > 0) move_to_row(row - 1);
        break;
      case scan::down:
        if (row + 1 < rows.size()) move_to_row(row + 1);
        break;
      case scan::page_up: move_to_row(row >= editor_rows ? row - editor_rows : 0); break;
      case scan::page_down: move_to_row(std::min(rows.size() - 1, row + editor_rows)); break;
      case scan::home: cursor = rows[row].start; break;
      case scan::end: cursor = rows[row].start + rows[row].length; break;
      default: break;
    }
  }
}

void KeywordSummary::write_note(const std::string& note) {
  ReportChannel& channel = *channel_;
  const PageHeaderText heading = page_header_text();
  channel.check_page(5, heading);
  channel.write_first_line();
  channel.line_count += 1;
  for (const std::string& line : note_print_lines(note)) {
    channel.write_line(channel.margin(10) + channel.highlighted(line));
    channel.line_count += 1;
    channel.check_page(0, heading);
  }
}

void KeywordSummary::note_command() {
  const std::optional<std::string> note = note_editor();
  // Esc: nothing is written.
  if (note) write_note(*note);
}

}  // namespace vbtx
