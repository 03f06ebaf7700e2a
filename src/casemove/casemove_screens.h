#pragma once
// The fixed screens of CASEMOVE: the frame of three double-line boxes with the titles, the
// introduction, the main screen's heads, the help screen, the message line and the key strip.

#include <string_view>

#include "platform/colour_pair.h"
#include "platform/screen.h"

namespace vbtx {

// The program's fixed colours.
namespace casemove_colours {
inline constexpr ColourPair normal{7, 0};  // list, messages, boxes
inline constexpr ColourPair title{15, 0};  // the titles in the top box
inline constexpr ColourPair strip{0, 3};   // both key strips
inline constexpr ColourPair field{15, 1};  // the entry fields of the message line
}  // namespace casemove_colours

// The list area: documents on rows 8 to 19, twelve to a screen.
inline constexpr int list_first_row = 8;
inline constexpr int list_last_row = 19;
inline constexpr int list_rows = list_last_row - list_first_row + 1;

// The message line: row 23 from column 3, 74 characters.
inline constexpr int message_row = 23;
inline constexpr int message_column = 3;
inline constexpr int message_width = 74;

inline constexpr const char* key_strip_text =
    "1=Help  2=Select  3=DeSelect  4=Destination                  9=Proceed  10=Exit";
inline constexpr const char* shift_key_strip_text =
    "        2=Select All  3=DeSelect All                                           ";
inline constexpr const char* press_any_key_text = " Press any key to continue.";

// A double-line box (code page 437 characters 201, 205, 187, 186, 200, 188).
void draw_double_box(Screen& screen, int top, int left, int bottom, int right, ColourPair colours);

// Clears the screen and draws the boxes over rows 1-5, 6-21 and 22-24 (columns 1-79) and the
// titles "Verbatrix-KQ", "CASE FILE EDITOR" and "Ver 3.10".
void draw_casemove_frame(Screen& screen);

// The frame with the four lines of the introduction.
void draw_casemove_introduction(Screen& screen);

// The frame with the case file name and the heads of the list and of row 20.
void draw_casemove_main_screen(Screen& screen, std::string_view case_name);

// The help screen of the command keys and the procedure.
void draw_casemove_help_screen(Screen& screen);

// Writes `text` into the message line: bit 7 of every character cleared, cut or padded with
// spaces to the width of the line.
void show_casemove_message(Screen& screen, std::string_view text);

// Row 25: the key strip, or with `shift` the strip of the Shift keys.
void draw_casemove_strip(Screen& screen, bool shift);

}  // namespace vbtx
