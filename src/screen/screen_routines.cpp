// Whole-screen images, the help page, window scrolls and clears, and word printing.

#include "screen/screen_routines.h"

#include <algorithm>

namespace vbtx {

std::string save_text_screen(const Screen& screen) {
  std::string image;
  image.reserve(text_screen_image_size);
  for (const Cell& cell : screen.cells()) {
    image += static_cast<char>(cell.character);
    image += static_cast<char>(cell.attribute);
  }
  return image;
}

namespace {

bool put_image(Screen& screen, std::string_view image) {
  // The size test guards the indexing below and comes before the first cell is written.
  if (image.size() != static_cast<std::size_t>(text_screen_image_size)) return false;
  // Cell i takes bytes 2i and 2i + 1, the order save_text_screen writes. Cell 85 is row 2, column
  // 6, from bytes 170 and 171.
  for (int i = 0; i < screen_cells; ++i)
    screen.set_cell(i / screen_columns + 1, i % screen_columns + 1,
                    Cell{static_cast<std::uint8_t>(image[2 * i]), static_cast<std::uint8_t>(image[2 * i + 1])});
  return true;
}

}  // namespace

bool restore_text_screen(Screen& screen, int mode, std::string_view image, HelpPage& help) {
  if (mode == 0) return put_image(screen, image);
  if (mode == 1) {
    // The size is checked on taking the page, so that put_image does not refuse it later in
    // show_help. The screen itself is not touched in this mode.
    if (image.size() != static_cast<std::size_t>(text_screen_image_size)) return false;
    help.image = std::string(image);
    return true;
  }
  return false;
}

void show_help(Screen& screen, HelpPage& help, int flag) {
  if (flag == 1) {
    // A second call while the page is shown must do nothing; otherwise the help page would be
    // saved as the covered screen and the real one lost.
    if (help.image.empty() || help.shown) return;
    help.covered = save_text_screen(screen);
    put_image(screen, help.image);
    help.shown = true;
  } else if (flag == 0 && help.shown) {
    put_image(screen, help.covered);
    help.covered.clear();
    help.shown = false;
  }
}

void scroll_window(Screen& screen, std::uint8_t attribute, int top, int left, int bottom, int right, int lines,
                   int function) {
  if (top < 1 || left < 1 || bottom > screen_rows || right > screen_columns || top > bottom || left > right) return;
  if (function == scroll_function::up)
    screen.scroll_up(top, left, bottom, right, lines, attribute);
  else if (function == scroll_function::down)
    screen.scroll_down(top, left, bottom, right, lines, attribute);
}

namespace {
// 17 rows end at row 18, just above the concordance window; 24 or more end at the last screen row.
int text_window_bottom(int rows) { return std::clamp(text_window_top + rows - 1, text_window_top, screen_rows); }
int clamp_column(int right_column) { return std::clamp(right_column, 1, screen_columns); }
}  // namespace

void scroll_text_down(Screen& screen, int rows, int right_column, ColourPair colours) {
  // Without this test the clamp would turn 0 rows into a window of one row, and row 2 would
  // scroll.
  if (rows < 1) return;
  screen.scroll_down(text_window_top, 1, text_window_bottom(rows), clamp_column(right_column), 1, colours.attribute());
}

void scroll_text_up(Screen& screen, int rows, int right_column, ColourPair colours) {
  if (rows < 1) return;
  screen.scroll_up(text_window_top, 1, text_window_bottom(rows), clamp_column(right_column), 1, colours.attribute());
}

void clear_text_window(Screen& screen, int rows, int right_column, ColourPair colours) {
  if (rows < 1) return;
  screen.fill(text_window_top, 1, text_window_bottom(rows), clamp_column(right_column), Cell{' ', colours.attribute()});
}

void clear_concordance_window(Screen& screen, ColourPair colours) {
  screen.fill(concordance_window_top, 1, concordance_window_bottom, screen_columns, Cell{' ', colours.attribute()});
}

void clear_work_area(Screen& screen, ColourPair colours) {
  screen.fill(work_area_top, 1, work_area_bottom, screen_columns, Cell{' ', colours.attribute()});
}

std::string word_with_digit(std::string_view word, int digit) {
  static constexpr const char* punctuation[5] = {"", ".", ",", "?", ":"};
  std::string out(word);
  // A negative digit would give a negative remainder and index before the punctuation table.
  if (digit < 0) digit = 0;
  // Digit 7 turns "word" into "Word,": 5 or more makes the capital, and 7 mod 5 = 2 picks the
  // comma. Only a to z are changed; other first characters stay.
  if (digit >= 5 && !out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 32);
  out += punctuation[digit % 5];
  return out;
}

int print_word(Screen& screen, std::string_view word, int digit, ColourPair colours, int right_column) {
  std::string text = word_with_digit(word, digit);
  int row = screen.cursor_row(), column = screen.cursor_column();
  // The cells left from the cursor to the right column, both included: column 75 with right column
  // 80 leaves 6. A cursor already past the right column gives 0 or less, and nothing is printed.
  int room = std::clamp(right_column, 0, screen_columns) - column + 1;
  if (room > 0)
    screen.put_text(row, column, std::string_view(text).substr(0, static_cast<std::size_t>(room)), colours.attribute());
  // The full length is returned even when the text was cut, so a caller that adds it to its column
  // can tell that the line is full.
  return static_cast<int>(text.size());
}

int print_word(Screen& screen, const WordSource& dictionary, int word_number, int digit, ColourPair colours,
               int right_column) {
  return print_word(screen, dictionary.word_text(word_number), digit, colours, right_column);
}

}  // namespace vbtx
