// The customized colours: the palette line, the table of initial and current colours and the
// entry of new ones.

#include "setup/app/customized_colours_screen.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "setup/app/set_up_program.h"

namespace vbtx {

namespace {

// Shows a palette and a table of the screen elements with their initial and current colours, and
// takes new numbers for them. The choice itself belongs to the caller and is shared by reference,
// so accepted numbers reach it directly and no result is handed back. Running the screen draws it
// once and then repeats the change pass until another key leaves. The labels are indexed in step
// with the colour pairs, and their equal width of 15 characters keeps the entry fields aligned.
constexpr std::array<const char*, colour_element_count> labels = {
    "MASTER KEYWORD ", "OTHER KEYWORDS ", "ENHANCEMENT    ", "TEXT WINDOW    ", "KEYWORD WINDOW ",
    "CONCORDANCE    ", "BORDER         ", "TITLE          ", "FUNCTION STRIP ", "SHIFT FUNCTION ",
};

std::string format(const char* pattern, const char* label, int a) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, pattern, label, a);
  return buffer;
}
std::string format(const char* pattern, const char* label, int a, int b) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, pattern, label, a, b);
  return buffer;
}

}  // namespace

CustomizedColoursScreen::CustomizedColoursScreen(SetUpProgram& program, ColourChoice& colours)
    : program_(program), colours_(colours) {}

void CustomizedColoursScreen::draw() {
  program_.clear_work_area();
  static constexpr std::array<const char*, 7> palette = {" 0=BLACK ", " 1=BLUE ",    " 2=GREEN ", " 3=CYAN ",
                                                         " 4=RED ",   " 5=MAGENTA ", " 6=BROWN "};
  // Each palette text starts where the one before ends: the black text has 9 characters, so blue
  // starts at column 10, and blue has 8, so green starts at 18.
  int column = 1;
  for (std::size_t c = 0; c < palette.size(); ++c) {
    program_.work_text(1, column, palette[c], set_up::attribute_of(static_cast<int>(c), 0));
    column += static_cast<int>(std::string_view(palette[c]).size());
  }
  // White is shown as a background with black text, unlike the others, which are coloured text on
  // black.
  program_.work_text(1, column, " 7=WHITE", set_up::attribute_of(0, 7));
  program_.work_text(2, 2, "     Color# + 8 = High intensity colors.");
  program_.work_text(3, 2, "Initial                           Current     ");
  for (int i = 0; i < static_cast<int>(colour_element_count); ++i) draw_row(i);
}

void CustomizedColoursScreen::draw_row(int i) {
  const auto e = static_cast<std::size_t>(i);
  const auto& initial = colours_.initial.pairs[e];
  // Row i + 4 leaves the three heading rows free; the ten elements fill rows 4 to 13 of the 14-row
  // work area.
  program_.work_text(i + 4, 2, format("%s FG = %2d  BG = %2d ", labels[e], initial.foreground, initial.background),
                     set_up::attribute_of(initial.foreground, initial.background));
  // The pattern has no number field, so the 0 only satisfies the helper's signature and is not
  // printed.
  program_.work_text(i + 4, 36, format("%s FG =    BG =     ", labels[e], 0));
}

void CustomizedColoursScreen::run() {
  draw();
  for (;;) {
    const Key key = program_.prompt(1, 17, "<C>hange   <E>xit                                ");
    if (!(key.is_character('C') || key.is_character('c'))) {
      program_.blank_prompt_line(1);
      program_.blank_prompt_line(2);
      return;
    }
    change();
  }
}

void CustomizedColoursScreen::change() {
  program_.prompt_text(1, 17, "FG =  FOREGROUND COLOR  BG =  BACKGROUND COLOR       ");
  for (int i = 0; i < static_cast<int>(colour_element_count); ++i) {
    const auto e = static_cast<std::size_t>(i);
    for (;;) {
      program_.prompt_text(2, 17, "Type a number or Press <ENTER> for previous value ");
      // Column 57 follows from the row's layout: the text starts at 36, the label takes 15 columns
      // and " FG = " takes 6. The background field at 65 is found the same way. Enter alone gives
      // the initial value, not the current one.
      const int fg = program_.number_entry(i + 4, 57, 2, colours_.initial.pairs[e].foreground);
      program_.work_text(i + 4, 36, format("%s FG = %2d BG =    ", labels[e], fg));
      const int bg = program_.number_entry(i + 4, 65, 2, colours_.initial.pairs[e].background);
      // Negative numbers cannot occur, as the entry accepts digits alone. A foreground of 16 fails
      // here, and both numbers of the element are then asked again; nothing has been stored for it
      // yet.
      if (fg > 15 || bg > 8) {
        program_.prompt(2, 2, "\aInvalid FG or BG ... Max FG = 15 , BG = 8 Press any key to continue ");
        continue;
      }
      colours_.current.pairs[e].foreground = fg;
      colours_.current.pairs[e].background = bg;
      program_.work_text(i + 4, 36, format("%s FG = %2d BG = %2d ", labels[e], fg, bg), set_up::attribute_of(fg, bg));
      break;
    }
  }
  // The accepted colours become the values offered on Enter in the next pass. The Initial column
  // on screen keeps the old ones until the screen is drawn again.
  colours_.initial = colours_.current;
  program_.blank_prompt_line(2);
}

}  // namespace vbtx
