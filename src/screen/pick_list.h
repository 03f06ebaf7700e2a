#pragma once
// The framed, scrolling pick-list: the user chooses one entry of a list of up to 100.

#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "screen/saved_screens.h"

namespace vbtx {

namespace pick_result {
inline constexpr int esc = 1;
inline constexpr int enter = 2;
}  // namespace pick_result

inline constexpr int pick_list_limit = 100;

struct PickResult {
  int result_key = pick_result::esc;  // 1 Esc, 2 Enter
  int selected_entry = 1;             // 1-based entry of the list
};

// Shows `list` in a double-line box over `box` with `title` in its top line and lets the
// user choose: Up, Down, PgUp, PgDn, and a letter or digit to move to the next entry that
// begins with it or a later character. `list[0]` holds the number of entries n as decimal
// text and `list[1]` to `list[n]` the lines to show. n is taken as at most 100 and at most
// the number of lines the list holds. Entries wider than the box are shown cut. The box
// must be at least 3 rows and 4 columns. The caller saves and restores the area under the
// box (saved_screens.h).
PickResult pick_from_list(Console& console, const ScreenRectangle& box, std::string_view title,
                          const std::vector<std::string>& list);

// The list in the form pick_from_list takes: the count, then the entries.
std::vector<std::string> make_pick_list(const std::vector<std::string>& entries);

}  // namespace vbtx
