#pragma once
// The texts of the keyword summary that do not depend on a screen or an open document: the
// function-key strips, the error messages, the pieces of a copied block and the breaking of
// notes into printed lines.

#include <string>
#include <string_view>
#include <vector>

#include "screen/text_columns.h"

namespace vbtx {

// Strip numbers of the keyword summary's row 25.
inline constexpr int summary_main_menu_strip = 0;
inline constexpr int summary_keyword_list_strip = 1;
inline constexpr int summary_screen_strip = 2;
inline constexpr int summary_copy_strip = 9;

// The 80 characters of a strip. `keyword_window_on` fills columns 62-64 of strip 1 with "ON "
// or "OFF".
std::string summary_strip(int strip, bool keyword_window_on);

// The message of the program's error table ("File not found "); error 24 reads
// "Devive timeout " and error 68 "Printer unavailable ". A number the table does not hold is
// "# " + number + " ".
std::string summary_error_message(int error_number);
// The error line on row 25: message, "error in line ", the line reference and
// " -- Any key to RESTART or <ESC> to ABORT".
std::string summary_error_line(int error_number, int line_reference);

// A number in print form: a blank or a minus sign, the digits, a blank (" 12 ", "-3 ").
std::string print_form(long value);

// The source line of a copied block: "[", the start page right-aligned in 5 columns, ":", the
// start line right-aligned in 2, "]", two blanks, the witness (18 characters), a blank and the
// transcript date (8 characters).
std::string copy_source_line(long page, int line, std::string_view witness, std::string_view date);

// The video address of a line as printed: the five characters of its .Z record, each "O"
// made "0" and every other character made the one 16 codes lower, between "[" and "] ".
std::string video_address_text(std::string_view record);

// The pieces of a stored note as the annotation lines of a copy write them: each piece ends
// at a CR LF or LF CR pair (the pair not included); a rest without such a pair is dropped.
std::vector<std::string> note_pieces(std::string_view note);

// A typed note broken into printed lines of at most 64 characters: a CR LF that starts within
// the first 65 characters of the rest ends the line (the pair is dropped); otherwise a rest
// shorter than 64 characters is the last line; otherwise the line ends at the last blank at or
// before position 64 (the blank stays on the line), or after 64 characters when there is none.
std::vector<std::string> note_print_lines(std::string_view note);

}  // namespace vbtx
