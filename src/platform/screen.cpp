// The cell buffer of the 80 x 25 text screen.

#include "platform/screen.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/run_time_error.h"

namespace vbtx {

// Keeps the text screen as an array of cells in memory, with a cursor that print writes at and a
// generation counter. Coordinates count from 1 and are checked or clipped before index turns them
// into an array position, since index checks nothing itself. A drawing call that gets past its
// range check raises the generation once, even if no cell ends up different.
Screen::Screen() { cells_.fill(Cell{}); }

Cell Screen::cell(int row, int column) const {
  if (!inside(row, column)) return Cell{};
  return cells_[index(row, column)];
}

void Screen::set_cell(int row, int column, Cell cell) {
  // Column 81 of row 1 would otherwise land on column 1 of row 2: (1 - 1) * 80 + 80 = 80.
  if (!inside(row, column)) return;
  cells_[index(row, column)] = cell;
  ++generation_;
}

std::string Screen::row_text(int row) const { return text(row, 1, screen_columns); }

std::string Screen::text(int row, int column, int length) const {
  std::string out;
  if (row < 1 || row > screen_rows || column < 1 || column > screen_columns || length <= 0) return out;
  int last = std::min(screen_columns, column + length - 1);
  for (int c = column; c <= last; ++c) out += static_cast<char>(cells_[index(row, c)].character);
  return out;
}

std::string Screen::row_utf8(int row) const { return cp437_to_utf8(row_text(row)); }

void Screen::put_text(int row, int column, std::string_view text, std::uint8_t attribute) {
  if (row < 1 || row > screen_rows) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int c = column + static_cast<int>(i);
    if (c > screen_columns) break;
    // Text that starts left of the screen loses its first bytes: from column -1, ABCD shows C at
    // column 1.
    if (c < 1) continue;
    cells_[index(row, c)] = Cell{static_cast<std::uint8_t>(text[i]), attribute};
  }
  ++generation_;
}

void Screen::fill(int top, int left, int bottom, int right, Cell cell) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, screen_rows);
  right = std::min(right, screen_columns);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) cells_[index(r, c)] = cell;
  ++generation_;
}

void Screen::clear(std::uint8_t attribute) {
  cells_.fill(Cell{' ', attribute});
  cursor_row_ = 1;
  cursor_column_ = 1;
  ++generation_;
}

void Screen::scroll_up(int top, int left, int bottom, int right, int lines, std::uint8_t fill_attribute) {
  scroll(top, left, bottom, right, lines, true, fill_attribute);
}

void Screen::scroll_down(int top, int left, int bottom, int right, int lines, std::uint8_t fill_attribute) {
  scroll(top, left, bottom, right, lines, false, fill_attribute);
}

void Screen::scroll(int top, int left, int bottom, int right, int lines, bool up, std::uint8_t fill_attribute) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, screen_rows);
  right = std::min(right, screen_columns);
  if (top > bottom || left > right) return;
  // The height is that of the clipped rectangle: rows 20 to 30 become 20 to 25, so 6 lines already
  // clear it.
  int height = bottom - top + 1;
  const Cell blank{' ', fill_attribute};
  if (lines <= 0 || lines >= height) {
    fill(top, left, bottom, right, blank);
    return;
  }
  int width = right - left + 1;
  if (up) {
    // Goes from the top so that no row is overwritten before it is copied: for rows 5 to 10 and 2
    // lines, rows 5 to 8 take 7 to 10, then 9 and 10 are blanked.
    for (int r = top; r <= bottom - lines; ++r)
      std::copy_n(&cells_[index(r + lines, left)], width, &cells_[index(r, left)]);
    for (int r = bottom - lines + 1; r <= bottom; ++r) std::fill_n(&cells_[index(r, left)], width, blank);
  } else {
    // The mirror order, from the bottom: rows 10 to 7 take 8 to 5, then 5 and 6 are blanked.
    for (int r = bottom; r >= top + lines; --r)
      std::copy_n(&cells_[index(r - lines, left)], width, &cells_[index(r, left)]);
    for (int r = top; r < top + lines; ++r) std::fill_n(&cells_[index(r, left)], width, blank);
  }
  ++generation_;
}

void Screen::locate(int row, int column) {
  if (!inside(row, column)) throw RunTimeError(illegal_function_call);
  cursor_row_ = row;
  cursor_column_ = column;
  ++generation_;
}

void Screen::print(std::string_view text) {
  // Foreground 20 on background 1 gives 0x10 | 4 | 0x80 = 0x94.
  std::uint8_t attribute = static_cast<std::uint8_t>(((colour_.background & 7) << 4) | (colour_.foreground & 15) |
                                                     ((colour_.foreground & 16) ? blink_bit : 0));
  for (char ch : text) {
    // Control bytes are stored as characters too; a newline does not move to the next row.
    cells_[index(cursor_row_, cursor_column_)] = Cell{static_cast<std::uint8_t>(ch), attribute};
    if (cursor_column_ < screen_columns) {
      ++cursor_column_;
    } else if (cursor_row_ < screen_rows) {
      cursor_column_ = 1;
      ++cursor_row_;
    }
  }
  ++generation_;
}

int count_changed_cells(const Screen::Cells& before, const Screen::Cells& after) {
  int n = 0;
  for (int i = 0; i < screen_cells; ++i)
    if (!(before[i] == after[i])) ++n;
  return n;
}

}  // namespace vbtx
