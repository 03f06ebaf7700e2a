#pragma once
// The saved-screen stack: a program saves the rectangle under a dialog before it draws the
// dialog and later puts back exactly what was there. Saves and restores pair in last-in,
// first-out order.

#include <array>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace vbtx {

// A screen rectangle, rows 1-25 and columns 1-80, inclusive.
struct ScreenRectangle {
  int top = 1;
  int left = 1;
  int bottom = screen_rows;
  int right = screen_columns;
  friend constexpr bool operator==(const ScreenRectangle&, const ScreenRectangle&) = default;
};

// Whether the rectangle lies on the screen with top <= bottom and left <= right.
bool is_valid_rectangle(const ScreenRectangle& rectangle);

class ScreenStack {
 public:
  static constexpr int level_limit = 11;  // levels 0 to 10

  struct Level {
    ScreenRectangle rectangle;
    std::vector<std::string> characters;  // one string per row: character codes
    std::vector<std::string> attributes;  // one string per row: attribute bytes
  };

  // The number of levels in use (the level counter).
  int level_count() const { return level_count_; }
  const Level& level(int number) const { return levels_.at(number); }

 private:
  friend bool save_screen(const Screen&, ScreenStack&, const ScreenRectangle&);
  friend bool restore_screen(Screen&, ScreenStack&, ScreenRectangle&);
  std::array<Level, level_limit> levels_{};
  int level_count_ = 0;
};

// Copies the characters and attributes of `rectangle` into the next level. Refuses (returns
// false, changes nothing) when all 11 levels are in use or the rectangle is not valid.
bool save_screen(const Screen& screen, ScreenStack& stack, const ScreenRectangle& rectangle);

// Puts the rectangle of the top level back, row by row from the bottom, in runs of equal
// attribute (foreground = attribute mod 16, background = (attribute div 16) mod 8: the blink
// bit is not restored), empties the level and leaves the cursor hidden. If a level remains
// below it, `rectangle` is set to that level's rectangle, so nested dialogs unwind with the
// same variables. Refuses (returns false, changes nothing) at level 0.
bool restore_screen(Screen& screen, ScreenStack& stack, ScreenRectangle& rectangle);

}  // namespace vbtx
