/*
 * Shows a notice in the session's colours and lets one key choose between ending the system and
 * going back to the selection menu.
 */
#include "selection/app/unbuilt_program.h"

#include "platform/console.h"
#include "platform/screen.h"
#include "selection/hand_over_block.h"
#include "selection/session.h"

namespace vbtx {

Chain UnbuiltProgram::run(Session& session) {
  Screen& screen = session.screen;
  const std::uint8_t plain = session.block.normal_colours.attribute();
  const std::uint8_t bright = ColourPair{15, session.block.normal_colours.background}.attribute();
  screen.clear(plain);
  screen.show_cursor(false);
  const std::string first = "The program " + name_ + " is not part of this installation yet.";
  const std::string second = "Press any key to return to the document selection menu,";
  const std::string third = "or Esc to end the system.";
  // Centres the text: 55 characters start at (80 - 55) / 2 + 1 = 13. The subtraction is unsigned,
  // so the text must fit the row, which leaves 30 characters for the name.
  screen.put_text(11, static_cast<int>((screen_columns - first.size()) / 2) + 1, first, bright);
  screen.put_text(13, static_cast<int>((screen_columns - second.size()) / 2) + 1, second, plain);
  screen.put_text(14, static_cast<int>((screen_columns - third.size()) / 2) + 1, third, plain);
  screen.tone();
  const Key key = Console(screen, session.keyboard).wait_key();
  if (key.is_character(keychar::esc)) {
    screen.set_colour(7, 0);
    screen.clear(normal_attribute);
    session.channels.close_all();
    return Chain::operating_system();
  }
  // The menu ends the system unless it finds both values, so they are set before chaining.
  session.block.start_marker = start_marker_selection_menu;
  session.block.report_type = report_type_selection_menu;
  return Chain::to(program_name::selection_menu);
}

}  // namespace vbtx
