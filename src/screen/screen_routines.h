#pragma once
// The fast screen routines the programs share: whole-screen images, the help page, the
// text-window scrolls and clears, word printing and rectangle scrolling.
//
// Window geometry: the text window is rows 2 to rows + 1 and columns 1 to the right column;
// the concordance window is the lower part of the screen below a text window of 17 rows;
// the work area is the body of the concordance and dictionary screens.

#include <string>
#include <string_view>

#include "platform/screen.h"

namespace vbtx {

inline constexpr int text_screen_image_size = 2 * screen_cells;  // 4000

inline constexpr int text_window_top = 2;
inline constexpr int concordance_window_top = 19;
inline constexpr int concordance_window_bottom = 24;
inline constexpr int work_area_top = 2;
inline constexpr int work_area_bottom = 24;

// Functions of scroll_window.
namespace scroll_function {
inline constexpr int up = 6;
inline constexpr int down = 7;
}  // namespace scroll_function

// A copy of the whole screen: for every cell in row-major order its character byte, then its
// attribute byte (4000 bytes).
std::string save_text_screen(const Screen& screen);

// The help page and the screen it covers while shown.
struct HelpPage {
  std::string image;    // a 4000-byte screen image, or empty for no help page
  std::string covered;  // the screen under the help page while it is shown
  bool shown = false;
};

// Mode 0 puts a saved screen image back (an image of another size changes nothing and
// returns false); mode 1 takes the image as the help page. Other modes return false.
bool restore_text_screen(Screen& screen, int mode, std::string_view image, HelpPage& help);

// 1 shows the help page over the screen (nothing when there is no help page); 0 removes it
// and puts back what it covered.
void show_help(Screen& screen, HelpPage& help, int flag);

// Scroll the text window (rows 2 to rows + 1, columns 1 to right_column) by one line; the
// new line is blank in `colours`.
void scroll_text_down(Screen& screen, int rows, int right_column, ColourPair colours);
void scroll_text_up(Screen& screen, int rows, int right_column, ColourPair colours);

// Blank the text window, the concordance window (rows 19-24, columns 1-80) and the work area
// (rows 2-24, columns 1-80) in `colours`.
void clear_text_window(Screen& screen, int rows, int right_column, ColourPair colours);
void clear_concordance_window(Screen& screen, ColourPair colours);
void clear_work_area(Screen& screen, ColourPair colours);

// Scrolls the rectangle up (function 6) or down (7) by `lines`, filling with `attribute`;
// 0 lines clears it. Other functions and rectangles off the screen change nothing.
void scroll_window(Screen& screen, std::uint8_t attribute, int top, int left, int bottom, int right, int lines,
                   int function);

// The text a word token prints as: `word` with its first character made a capital when
// `digit` is 5 or more (a lower-case letter becomes 32 codes lower), followed by the
// punctuation of digit mod 5 (none, ".", ",", "?", ":").
std::string word_with_digit(std::string_view word, int digit);

// The word text of a dictionary word number. The dictionary of a document implements it.
class WordSource {
 public:
  virtual ~WordSource() = default;
  virtual std::string word_text(int word_number) const = 0;
};

// Prints word_with_digit(word, digit) at the cursor in `colours`, cut after right_column;
// the cursor does not move. Returns the length of the text (printed or not), so the
// caller can advance its column.
int print_word(Screen& screen, std::string_view word, int digit, ColourPair colours, int right_column);
int print_word(Screen& screen, const WordSource& dictionary, int word_number, int digit, ColourPair colours,
               int right_column);

}  // namespace vbtx
