/*
 * Lets the user choose a keyword list in a box drawn over the current screen. The listing is made
 * before the box opens, and the choice becomes a path only after the screen is back.
 */
#include "selection/keyword_list_pick.h"

#include <string>
#include <vector>

#include "filescan/bx_list.h"
#include "filescan/filescan.h"
#include "platform/run_time_error.h"
#include "screen/pick_list.h"
#include "viewer/keyword_list_listing.h"

namespace vbtx {

std::optional<std::filesystem::path> pick_keyword_list_file(Session& session, Console& console, ScreenStack& stack) {
  std::vector<std::string> lines;
  try {
    lines = keyword_list_file_listing(session.program_directory, session.settings, session.program_file(bx_list_name));
  } catch (const RunTimeError&) {
    // A listing that cannot be made is an empty one.
  }
  ScreenRectangle box{5, 11, 22, 26};
  save_screen(session.screen, stack, box);
  const PickResult picked = pick_from_list(console, box, "Keyword lists:", make_pick_list(lines));
  // Restoring ahead of the returns below undoes the save whatever the outcome of the pick.
  restore_screen(session.screen, stack, box);
  if (picked.result_key != pick_result::enter) return std::nullopt;
  // Entries count from 1 and the vector from 0; with an empty listing no entry number passes this
  // check.
  if (picked.selected_entry < 1 || picked.selected_entry > static_cast<int>(lines.size())) return std::nullopt;
  const std::string name = entry_base_name(lines[static_cast<std::size_t>(picked.selected_entry - 1)]);
  if (name.empty()) return std::nullopt;
  return session.program_file(name + ".KWL");
}

}  // namespace vbtx
