/*
 * Paints the fixed parts of the text screens by writing strings at 1-based row and column
 * positions. The fixed wording sits in tables of placed lines; the introduction and the main
 * screen first draw the shared frame, which clears the screen, and then lay their table over it,
 * while the help screen clears and draws a box of its own. The message line and the key strip are
 * written separately over what already stands there, so both have to be drawn again after a
 * full-screen draw.
 */
#include "casemove/casemove_screens.h"

#include <string>

namespace vbtx {

namespace {

void put(Screen& screen, int row, int column, std::string_view text, ColourPair colours = casemove_colours::normal) {
  screen.put_text(row, column, text, colours.attribute());
}

struct Placed {
  int row, column;
  const char* text;
};

const Placed introduction_lines[] = {
    {7, 7, "The CASEMOVE utility allows you to move the KQ document files from"},
    {9, 7, "one drive/directory to another drive/directory. Once you select all"},
    {11, 7, "the documents and the destination path, this utility will edit the"},
    {13, 7, "case file and also moves the documents to the destination path."},
};

// The labels with a colon end in a blank so that a value can follow directly: "Case file: " fills
// columns 5 to 15 and the case name starts at 16.
const Placed main_screen_heads[] = {
    {4, 5, "Case file: "},
    {7, 5, "No:"},
    {7, 10, "Document"},
    {7, 20, "Volume"},
    {7, 30, "Drive"},
    {7, 37, "Path"},
    {7, 52, "Size (KB)"},
    {20, 3, "Destination: "},
    {20, 47, "Total size selected (KB): "},
};

const Placed help_lines[] = {
    {2, 5, "Case File Editor Command Keys."},
    {3, 5, "=============================="},
    {4, 10, "F1  = Display this help screen."},
    {5, 10, "F2  = Select a document."},
    {6, 4, "SHIFT F2  = Select all documents."},
    {7, 10, "F3  = De-select a document."},
    {8, 4, "SHIFT F3  = De-select all documents."},
    {9, 10, "F4  = Select a destination drive and directory."},
    {10, 10, "F9  = Proceed with moving selected documents to destination."},
    {11, 10, "F10 = Exit to DOS."},
    {12, 2, "Cursor Keys = Page Up, Page Down, Home, End."},
    {14, 5, "Case File Editor Procedure."},
    {15, 5, "==========================="},
    {16, 10, "(1)  Type a destination drive and/or directory name."},
    {17, 10, "(2)  Use the arrow keys to move the pointer ->, to a document line."},
    {18, 10, "(3)  Press F2 to select the document to be moved to the destination."},
    {19, 10, "(4)  Repeat steps (2) and (3) for selecting documents."},
    {20, 10, "     For selecting all documents in the case, Press SHIFT-F2."},
    {21, 10, "(5)  Press F9 to proceed to move selected documents to destination."},
    {22, 10, "(6)  Repeat steps (1) through (5), OR press F10 to exit to DOS."},
    {24, 10, "Press [Enter] to continue."},
};

}  // namespace

// Needs `right` greater than `left`, as a negative inner width would turn into a huge string
// length. Columns 1 to 79 give an inner width of 77, and the two corners make it 79 characters.
// Only the border is written; the inside keeps what it held.
void draw_double_box(Screen& screen, int top, int left, int bottom, int right, ColourPair colours) {
  const int inner = right - left - 1;
  std::string top_line = "\xC9" + std::string(static_cast<std::size_t>(inner), '\xCD') + "\xBB";
  std::string bottom_line = "\xC8" + std::string(static_cast<std::size_t>(inner), '\xCD') + "\xBC";
  put(screen, top, left, top_line, colours);
  for (int row = top + 1; row < bottom; ++row) {
    put(screen, row, left, "\xBA", colours);
    put(screen, row, right, "\xBA", colours);
  }
  put(screen, bottom, left, bottom_line, colours);
}

void draw_casemove_frame(Screen& screen) {
  screen.clear(casemove_colours::normal.attribute());
  draw_double_box(screen, 1, 1, 5, 79, casemove_colours::normal);
  draw_double_box(screen, 6, 1, 21, 79, casemove_colours::normal);
  draw_double_box(screen, 22, 1, 24, 79, casemove_colours::normal);
  put(screen, 2, 32, "Verbatrix-KQ", casemove_colours::title);
  put(screen, 3, 30, "CASE FILE EDITOR", casemove_colours::title);
  put(screen, 4, 69, "Ver 3.10", casemove_colours::title);
}

void draw_casemove_introduction(Screen& screen) {
  draw_casemove_frame(screen);
  for (const auto& line : introduction_lines) put(screen, line.row, line.column, line.text);
}

void draw_casemove_main_screen(Screen& screen, std::string_view case_name) {
  draw_casemove_frame(screen);
  for (const auto& head : main_screen_heads) put(screen, head.row, head.column, head.text);
  // The name runs up to the version title at column 69.
  put(screen, 4, 16, case_name.substr(0, 52), casemove_colours::title);
}

void draw_casemove_help_screen(Screen& screen) {
  screen.clear(casemove_colours::normal.attribute());
  // This box reaches down to row 25, so it takes the place of the key strip while help is shown.
  draw_double_box(screen, 1, 1, 25, 79, casemove_colours::normal);
  for (const auto& line : help_lines) put(screen, line.row, line.column, line.text);
}

void show_casemove_message(Screen& screen, std::string_view text) {
  // Starting from a full line of blanks makes a short text wipe the message before it: 10
  // characters leave 64 blanks.
  std::string line(static_cast<std::size_t>(message_width), ' ');
  // Stops at whichever ends first, so text past 74 characters is dropped before it can reach the
  // box side at column 79.
  for (std::size_t i = 0; i < text.size() && i < line.size(); ++i)
    line[i] = static_cast<char>(static_cast<unsigned char>(text[i]) & 0x7F);
  put(screen, message_row, message_column, line);
}

void draw_casemove_strip(Screen& screen, bool shift) {
  std::string strip = shift ? shift_key_strip_text : key_strip_text;
  // Brought to the full screen width so that the strip's colour covers the row and nothing of the
  // other strip remains.
  strip.resize(static_cast<std::size_t>(screen_columns), ' ');
  put(screen, screen_rows, 1, strip, casemove_colours::strip);
}

}  // namespace vbtx
