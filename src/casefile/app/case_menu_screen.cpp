// The menu screen of case maintenance: its heading with the selected case, the rules and the
// option lines, and the wait for an option key.

#include "casefile/app/case_menu_screen.h"

#include "casefile/app/case_maintenance.h"
#include "casefile/app/case_maintenance_texts.h"

namespace vbtx {

namespace {

// Draws the option menu from the hand-over block and waits for one of F1 to F10. The key is only
// returned: CaseMaintenance::run carries out the option and calls the menu again with the case
// header read afresh, so the title and count shown follow each change.
std::string spaced_number(int n) { return (n < 0 ? "-" : " ") + std::to_string(n < 0 ? -n : n) + " "; }

struct MenuLine {
  int row;
  const char* text;
};
// Each entry carries its own screen row; rows 5 and 13 belong to the rules. What a key does is
// decided in CaseMaintenance::run, so a changed option has to be changed in both places.
constexpr MenuLine menu_lines[] = {
    {6, "F1  - ADD        A DOCUMENT TO THE CASE FILE   "},  {8, "F2  - REMOVE     A DOCUMENT FROM THE CASE FILE "},
    {10, "F3  - DISPLAY    CASE FILE DOCUMENT LISTING    "}, {12, "F4  - INDEX      ALL UN-INDEXED DOCUMENT FILES "},
    {15, "F5  - SELECT     A DIFFERENT CASE              "}, {16, "F6  - ESTABLISH  A NEW CASE FILE               "},
    {17, "F7  - ELIMINATE  A CASE FILE                   "}, {19, "F8  - VBTX-SET                                 "},
    {20, "F9  - DOS SHELL                                "}, {21, "F10 - RETURN     TO DOCUMENT SELECTION MENU    "},
};

}  // namespace

CaseMenuScreen::CaseMenuScreen(CaseMaintenance& program) : program_(program) {}

void CaseMenuScreen::draw() {
  Screen& screen = program_.screen();
  const HandOverBlock& block = program_.block();
  program_.clear_screen();
  const std::uint8_t heading = program_.colour(ColourElement::master_keyword);
  std::string title = " CASE FILE MAINTENANCE";
  // Filled to the full width so that the heading colour covers the whole row; the version is
  // written over it and so must come after.
  title.resize(screen_columns, ' ');
  screen.put_text(1, 1, title, heading);
  screen.put_text(1, 70, block.version, heading);
  screen.put_text(3, 1, " SELECTED CASE FILE    ", heading);
  screen.put_text(3, 58, " DOCUMENT COUNT ", heading);
  screen.put_text(4, 1, " CASE ID ", heading);
  screen.put_text(3, 25, "  " + block.case_title, program_.normal());
  screen.put_text(3, 74, spaced_number(block.document_count), program_.normal());
  screen.put_text(4, 10, "  " + block.case_id, program_.normal());
  const std::string rule(60, '\xCD');
  screen.put_text(5, 10, rule, program_.normal());
  screen.put_text(13, 10, rule, program_.normal());
  for (const auto& line : menu_lines) screen.put_text(line.row, 15, line.text, program_.normal());
}

KeyState CaseMenuScreen::run() {
  draw();
  program_.show_message(menu_prompt);
  KeyState key = key_state::esc;
  // The range test relies on the key states of F1 to F10 being in ascending order. Other keys, Esc
  // among them, are ignored.
  do {
    key = program_.wait_command_key();
  } while (key < key_state::f1 || key > key_state::f10);
  return key;
}

}  // namespace vbtx
