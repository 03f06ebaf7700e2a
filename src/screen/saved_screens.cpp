// The saved-screen stack.

#include "screen/saved_screens.h"

namespace vbtx {

bool is_valid_rectangle(const ScreenRectangle& r) {
  return r.top >= 1 && r.bottom <= screen_rows && r.left >= 1 && r.right <= screen_columns && r.top <= r.bottom &&
         r.left <= r.right;
}

bool save_screen(const Screen& screen, ScreenStack& stack, const ScreenRectangle& rectangle) {
  // Both tests come before any write, so a refused save leaves the stack as it was.
  if (stack.level_count_ >= ScreenStack::level_limit || !is_valid_rectangle(rectangle)) return false;
  ScreenStack::Level& level = stack.levels_[stack.level_count_];
  level.rectangle = rectangle;
  // Both edges belong to the rectangle: rows 5 to 10 are 6 rows.
  int rows = rectangle.bottom - rectangle.top + 1;
  level.characters.assign(rows, std::string());
  level.attributes.assign(rows, std::string());
  for (int r = 0; r < rows; ++r) {
    for (int c = rectangle.left; c <= rectangle.right; ++c) {
      Cell cell = screen.cell(rectangle.top + r, c);
      level.characters[r] += static_cast<char>(cell.character);
      level.attributes[r] += static_cast<char>(cell.attribute);
    }
  }
  // The level counts as in use only once it is filled.
  ++stack.level_count_;
  return true;
}

bool restore_screen(Screen& screen, ScreenStack& stack, ScreenRectangle& rectangle) {
  if (stack.level_count_ <= 0) return false;
  // The counter is lowered first because it then indexes the top level: with 3 levels in use, that
  // is level 2.
  --stack.level_count_;
  ScreenStack::Level& level = stack.levels_[stack.level_count_];
  const ScreenRectangle saved = level.rectangle;
  const ColourPair caller_colour = screen.colour();
  int rows = static_cast<int>(level.characters.size());
  for (int r = rows - 1; r >= 0; --r) {
    const std::string& chars = level.characters[r];
    const std::string& attrs = level.attributes[r];
    screen.locate(saved.top + r, saved.left);
    screen.show_cursor(false);
    std::size_t i = 0;
    while (i < attrs.size() && i < chars.size()) {
      // j runs to the end of the cells that share one attribute, so attributes 7, 7, 112 print as
      // a run of 2 and a run of 1. It passes i at least once, so the outer loop always advances.
      std::size_t j = i;
      while (j < attrs.size() && j < chars.size() && attrs[j] == attrs[i]) ++j;
      auto attribute = static_cast<std::uint8_t>(attrs[i]);
      // The run is printed in the colours of its attribute; the blink bit is dropped.
      screen.put_text(saved.top + r, saved.left + static_cast<int>(i), std::string_view(chars).substr(i, j - i),
                      ColourPair::from_attribute(attribute).attribute());
      i = j;
    }
    level.characters[r].clear();
    level.attributes[r].clear();
  }
  level.characters.clear();
  level.attributes.clear();
  // The current colour is put back, so printing after the restore continues in the caller's
  // colours.
  screen.set_colour(caller_colour);
  // After the last level is taken off, `rectangle` keeps the value the caller passed in.
  if (stack.level_count_ > 0) rectangle = stack.levels_[stack.level_count_ - 1].rectangle;
  return true;
}

}  // namespace vbtx
