/*
 * Cuts a note into display rows in one forward pass and maps a cursor back to its row; the rows
 * hold only offsets, so they must be built again after the text changes.
 */
#include "summary/note_layout.h"

namespace vbtx {

std::vector<NoteRow> note_rows(std::string_view text) {
  std::vector<NoteRow> rows;
  std::size_t from = 0;
  for (;;) {
    const std::string_view rest = text.substr(from);
    const std::size_t pair = rest.find("\r\n");
    if (pair != std::string_view::npos && pair <= note_window_width) {
      rows.push_back(NoteRow{from, pair, true});
      from += pair + 2;
      continue;
    }
    // Strictly less: 64 letters without a blank give a full row and then an empty one, where a
    // cursor at 64 lands.
    if (rest.size() < note_window_width) {
      rows.push_back(NoteRow{from, rest.size(), false});
      return rows;
    }
    const std::size_t blank = rest.substr(0, note_window_width).rfind(' ');
    const std::size_t length = blank == std::string_view::npos ? note_window_width : blank + 1;
    rows.push_back(NoteRow{from, length, false});
    from += length;
  }
}

std::size_t note_row_of(const std::vector<NoteRow>& rows, std::size_t cursor) {
  std::size_t row = 0;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].start <= cursor) row = i;
  return row;
}

}  // namespace vbtx
