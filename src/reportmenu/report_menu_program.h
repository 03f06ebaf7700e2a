#pragma once
// VBTX003, the report menu: the hub from which the user reaches every report of the suite.
// It hands a report type to the chosen program in the hand-over block and chains to it.

#include <memory>
#include <string>

#include "selection/program.h"

namespace vbtx {

class Console;

std::unique_ptr<Program> make_report_menu_program();

// The menu's choice reader: F1 to F10 give 1 to 10 at once; any other extended key drops
// what was typed and starts over; plain characters are echoed at the cursor and collected
// up to 2 (a third is refused with the tone); Backspace removes the last one and, on an empty
// entry, starts over; Enter ends the entry, whose numeric value is the choice. With
// `esc_allowed`, Esc ends the reading and `esc` is set.
struct MenuChoice {
  int choice = 0;
  bool esc = false;
};
MenuChoice read_menu_choice(Console& console, bool esc_allowed);

}  // namespace vbtx
