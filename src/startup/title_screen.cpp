/*
 * Paints a fixed text layout: one frame in rows 1 to 5 for the name and one in rows 8 to 23 for
 * the notices. The notice texts sit in constant arrays, and a running row number places their
 * lines one below the other. Each frame is drawn before the text inside it. Nothing is measured at
 * run time, so array lengths, rows and columns must be kept in step by hand. Row 24 stays free for
 * the caller's prompt.
 */
#include "startup/title_screen.h"

#include <array>
#include <string>

namespace vbtx {

namespace {

// Both frame columns are inclusive: 5 to 76 leaves 70 columns inside, and text starting in column
// 7 has 69 before it meets the right border.
constexpr int frame_left = 5;
constexpr int frame_right = 76;
constexpr int text_column = 7;

constexpr std::array<const char*, 2> ownership_notice = {
    "Verbatrix KQ  Copyright (c) the Verbatrix KQ project.",
    "The program and its documentation are the property of the project.",
};

// Fills rows 11 to 15; a sixth line would land in row 16 and be partly overwritten by the heading.
constexpr std::array<const char*, 5> product_notice = {
    "Verbatrix KQ searches, annotates and reports on court-reporting",
    "transcripts. Select the documents of a case, read them page by page,",
    "search them for words, phrases and wildcards, mark issues and notes,",
    "and print keyword indexes and summaries of what you found.",
    "Colours, printer codes and report margins are set with VBTX-SET.",
};

constexpr const char* warranty_heading = "WARRANTY";

// Takes rows 17 to 22; a seventh line would overwrite the bottom border in row 23.
constexpr std::array<const char*, 6> warranty_statement = {
    "This program is offered as is, without warranty of any kind, express",
    "or implied, including the warranties of merchantability and fitness",
    "for a particular purpose. The whole risk as to the quality and the",
    "performance of the program is with you. In no event is the project",
    "liable for any damage that arises from the use of the program or",
    "from the inability to use it.",
};

// The character codes are the double-line box characters of code page 437, so the screen must
// interpret bytes in that set.
void double_frame(Screen& screen, int top, int bottom, std::uint8_t attribute) {
  const std::string line(frame_right - frame_left - 1, static_cast<char>(205));
  screen.put_text(top, frame_left, std::string(1, static_cast<char>(201)) + line + static_cast<char>(187), attribute);
  // The corners belong to the horizontal lines, so the sides cover only the rows between them: 2
  // to 4 for a frame from 1 to 5.
  for (int row = top + 1; row < bottom; ++row) {
    screen.put_text(row, frame_left, std::string(1, static_cast<char>(186)), attribute);
    screen.put_text(row, frame_right, std::string(1, static_cast<char>(186)), attribute);
  }
  screen.put_text(bottom, frame_left, std::string(1, static_cast<char>(200)) + line + static_cast<char>(188),
                  attribute);
}

}  // namespace

void draw_title_screen(Screen& screen, ColourPair normal_colours) {
  // Only the background of the normal colours is used; the foregrounds are fixed at 15 and 7.
  const std::uint8_t bright = ColourPair{15, normal_colours.background}.attribute();
  const std::uint8_t plain = ColourPair{7, normal_colours.background}.attribute();
  double_frame(screen, 1, 5, bright);
  screen.put_text(2, 26, " V e r b a t r i x - KQ ", bright);
  screen.put_text(4, 20, "FULL-TEXT SEARCH & RETRIEVAL SYSTEM", bright);
  screen.put_text(4, 61, "Rev 3.2 - KQ", plain);
  double_frame(screen, 8, 23, bright);
  int row = 9;
  for (const char* line : ownership_notice) screen.put_text(row++, text_column, line, bright);
  for (const char* line : product_notice) screen.put_text(row++, text_column, line, plain);
  screen.put_text(16, 33, warranty_heading, bright);
  row = 17;
  for (const char* line : warranty_statement) screen.put_text(row++, text_column, line, plain);
}

}  // namespace vbtx
