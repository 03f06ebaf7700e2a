#pragma once
// The 80 x 25 text screen of the suite. Every program draws only into a Screen; the terminal
// backend (terminal.h) shows it on a real terminal, and tests read cells back from it.
//
// Rows count from 1 to 25 and columns from 1 to 80. Every cell holds a code page 437
// character byte and an attribute byte: bits 0-3 the foreground colour, bits 4-6 the
// background colour, bit 7 blink.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/colour_pair.h"

namespace vbtx {

inline constexpr int screen_rows = 25;
inline constexpr int screen_columns = 80;
inline constexpr int screen_cells = screen_rows * screen_columns;

// The run-time error of a cursor position outside the screen ("Illegal function call").
inline constexpr int illegal_function_call = 5;

inline constexpr std::uint8_t normal_attribute = 0x07;  // white on black
inline constexpr std::uint8_t blink_bit = 0x80;

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = normal_attribute;
  friend constexpr bool operator==(const Cell&, const Cell&) = default;
};

// The cursor shape as the scan lines of a character cell it covers (0 top to 7 bottom).
struct CursorShape {
  int first_line = 1;
  int last_line = 6;
  friend constexpr bool operator==(const CursorShape&, const CursorShape&) = default;
};
inline constexpr CursorShape normal_cursor{1, 6};
inline constexpr CursorShape insert_cursor{1, 3};

class Screen {
 public:
  using Cells = std::array<Cell, screen_cells>;

  // A cleared screen: blanks in white on black, cursor at (1, 1), hidden, normal shape.
  Screen();

  // --- Cells. Reading outside the screen gives a blank cell; writing outside does nothing.
  Cell cell(int row, int column) const;
  std::uint8_t character(int row, int column) const { return cell(row, column).character; }
  std::uint8_t attribute(int row, int column) const { return cell(row, column).attribute; }
  void set_cell(int row, int column, Cell cell);
  // The 80 character bytes of a row.
  std::string row_text(int row) const;
  // `length` character bytes from (row, column), cut at the end of the row.
  std::string text(int row, int column, int length) const;
  // A row as UTF-8 through the code page 437 glyph table, for tests and messages.
  std::string row_utf8(int row) const;
  const Cells& cells() const { return cells_; }

  // --- Drawing without moving the cursor.
  // Writes the bytes of `text` from (row, column) in `attribute`, cut at column 80.
  void put_text(int row, int column, std::string_view text, std::uint8_t attribute);
  // Fills the rectangle (top, left)-(bottom, right), cut to the screen.
  void fill(int top, int left, int bottom, int right, Cell cell);
  // Blanks every cell in `attribute` and puts the cursor at (1, 1).
  void clear(std::uint8_t attribute = normal_attribute);
  // Scrolls the rectangle up (towards row 1) or down by `lines`, filling the vacated rows
  // with blanks in `fill_attribute`. `lines` of 0, or as many as the rectangle has rows or
  // more, clears the whole rectangle.
  void scroll_up(int top, int left, int bottom, int right, int lines, std::uint8_t fill_attribute);
  void scroll_down(int top, int left, int bottom, int right, int lines, std::uint8_t fill_attribute);

  // --- Drawing at the cursor in the current colour, as the DOS run time's LOCATE, COLOR
  // and PRINT do.
  // Moves the cursor; a position outside rows 1-25 or columns 1-80 throws
  // RunTimeError(illegal_function_call) and leaves the cursor where it was.
  void locate(int row, int column);
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  void set_colour(ColourPair colour) { colour_ = colour; }
  void set_colour(int foreground, int background) { colour_ = ColourPair{foreground, background}; }
  ColourPair colour() const { return colour_; }
  // Writes the bytes of `text` at the cursor in the current colour (a foreground of 16-31
  // adds the blink bit, as COLOR does) and moves the cursor after it. At the end of a row
  // the cursor continues at column 1 of the next row; after the last cell of row 25 it
  // stays there and further characters overwrite that cell. The screen never scrolls.
  void print(std::string_view text);
  void print(std::string_view text, ColourPair colour) {
    set_colour(colour);
    print(text);
  }

  // --- The cursor as the terminal shows it.
  void show_cursor(bool visible) {
    cursor_visible_ = visible;
    ++generation_;
  }
  bool cursor_visible() const { return cursor_visible_; }
  void set_cursor_shape(CursorShape shape) {
    cursor_shape_ = shape;
    ++generation_;
  }
  CursorShape cursor_shape() const { return cursor_shape_; }

  // --- The tone. Each call is one short tone (the terminal bell on a real terminal);
  // `tone_count` tells how many have been asked for since the screen was made.
  void tone(int frequency = 260, int ticks = 1) {
    ++tone_count_;
    ++generation_;
  }
  long tone_count() const { return tone_count_; }

  // Goes up by at least one on every change of a cell, the cursor or the tone count, so a
  // backend can tell cheaply that nothing is to be sent.
  std::uint64_t generation() const { return generation_; }

 private:
  static int index(int row, int column) { return (row - 1) * screen_columns + (column - 1); }
  static bool inside(int row, int column) {
    return row >= 1 && row <= screen_rows && column >= 1 && column <= screen_columns;
  }
  void scroll(int top, int left, int bottom, int right, int lines, bool up, std::uint8_t fill_attribute);

  Cells cells_{};
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  ColourPair colour_{};
  bool cursor_visible_ = false;
  CursorShape cursor_shape_ = normal_cursor;
  long tone_count_ = 0;
  std::uint64_t generation_ = 0;
};

// Calls `f(row, column, cell)` for every cell of `after` that differs from `before`, in
// row-major order. This is what a backend sends to the terminal.
template <typename F>
void for_each_changed_cell(const Screen::Cells& before, const Screen::Cells& after, F&& f) {
  for (int i = 0; i < screen_cells; ++i)
    if (!(before[i] == after[i])) f(i / screen_columns + 1, i % screen_columns + 1, after[i]);
}

// The number of cells that differ.
int count_changed_cells(const Screen::Cells& before, const Screen::Cells& after);

}  // namespace vbtx
