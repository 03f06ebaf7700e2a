// The framed, scrolling pick-list.

#include "screen/pick_list.h"

#include <algorithm>

#include "platform/keyboard.h"
#include "screen/screen_routines.h"

namespace vbtx {

namespace {

constexpr std::uint8_t box_attribute = ColourPair{0, 7}.attribute();        // black on white
constexpr std::uint8_t highlight_attribute = ColourPair{7, 0}.attribute();  // white on black
constexpr std::uint8_t clear_attribute = 7;

// The number of entries that entry 0 names: its leading decimal digits, at most 100 and at
// most as many as the list holds.
int entry_count(const std::vector<std::string>& list) {
  if (list.empty()) return 0;
  const std::string& s = list[0];
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  // The loop stops once n passes 100, so a long run of digits cannot overflow: "99999" stops at
  // 999 and is then cut to 100. Text without leading digits leaves n at 0.
  long n = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && n <= pick_list_limit) n = n * 10 + (s[i++] - '0');
  n = std::min<long>(n, pick_list_limit);
  n = std::min<long>(n, static_cast<long>(list.size()) - 1);
  return static_cast<int>(std::max<long>(n, 0));
}

// One run of the pick-list, called in the order frame, fill, keys. Entry selected_ stands on inner
// row row_, and the moves change both together, so the rows above and below hold its neighbours.
// Console and list are held by reference and must outlive the run.
class PickRun {
 public:
  PickRun(Console& console, const ScreenRectangle& box, const std::vector<std::string>& list)
      : console_(console), screen_(console.screen()), box_(box), list_(list) {
    // Both borders are left out, and the width also loses one blank column on each side: rows 5 to
    // 10 give 4 visible rows, columns 10 to 30 give 17 characters.
    visible_ = box.bottom - box.top - 1;
    width_ = box.right - box.left - 3;
    n_ = entry_count(list);
  }

  void frame(std::string_view title) {
    scroll_window(screen_, clear_attribute, box_.top, box_.left, box_.bottom, box_.right, 0, scroll_function::up);
    const int inner = box_.right - box_.left - 1;
    std::string title_text = " " + std::string(title) + " ";
    // A title too long for the top line is cut so that the corners stay.
    if (static_cast<int>(title_text.size()) > inner) title_text.resize(static_cast<std::size_t>(inner));
    std::string top_line = "\xC9" + std::string(static_cast<std::size_t>(inner), '\xCD') + "\xBB";
    // The position is a 1-based column within the top line. With columns 10 to 30 and a title of 7
    // characters with its blanks, it is (20 - 7 - 1) / 2 + 2 = 8, which leaves 7 cells on either
    // side. The cut above keeps the upper bound below at 2 or more, as std::clamp needs.
    int position = (box_.right - box_.left - static_cast<int>(title_text.size()) - 1) / 2 + 2;
    position = std::clamp(position, 2, inner + 2 - static_cast<int>(title_text.size()));
    top_line.replace(static_cast<std::size_t>(position - 1), title_text.size(), title_text);
    screen_.put_text(box_.top, box_.left, top_line, box_attribute);
    for (int r = box_.top + 1; r < box_.bottom; ++r) {
      screen_.set_cell(r, box_.left, Cell{0xBA, box_attribute});
      screen_.set_cell(r, box_.right, Cell{0xBA, box_attribute});
    }
    std::string bottom_line = "\xC8" + std::string(static_cast<std::size_t>(inner), '\xCD') + "\xBC";
    screen_.put_text(box_.bottom, box_.left, bottom_line, box_attribute);
  }

  void fill() {
    for (int i = 1; i <= std::min(n_, visible_); ++i) print_entry(i, i, box_attribute);
    selected_ = 1;
    row_ = 1;
    highlight();
  }

  PickResult keys() {
    for (;;) {
      Key key = console_.wait_key();
      if (key.kind == KeyKind::character) {
        if (key.code == keychar::esc) return PickResult{pick_result::esc, selected_};
        if (key.code == keychar::enter) return PickResult{pick_result::enter, selected_};
        char c = static_cast<char>(key.code);
        // Only the typed letter is folded to a capital; entries are compared as they stand. An
        // entry that begins with a small letter has a code above 'Z' and so stops any search.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) jump_to(c);
      } else if (key.kind == KeyKind::extended) {
        switch (key.code) {
          case scan::up:
            if (selected_ > 1) move_up();
            break;
          case scan::down:
            if (selected_ < n_) move_down();
            break;
          case scan::page_up:
            // A page is bottom - top single steps, one more than the visible rows. The end of the
            // list is tested before each step, so the selection stops there.
            for (int i = 0; i < box_.bottom - box_.top; ++i)
              if (selected_ > 1) move_up();
            break;
          case scan::page_down:
            for (int i = 0; i < box_.bottom - box_.top; ++i)
              if (selected_ < n_) move_down();
            break;
          default: break;
        }
      }
    }
  }

 private:
  std::string entry(int i) const {
    if (i < 1 || i >= static_cast<int>(list_.size())) return {};
    return list_[static_cast<std::size_t>(i)].substr(0, static_cast<std::size_t>(std::max(width_, 0)));
  }

  void print_entry(int i, int row, std::uint8_t attribute) {
    // With a single visible row, the neighbour that a move reprints would fall on a border. It is
    // dropped here.
    if (row < 1 || row > visible_) return;
    screen_.put_text(box_.top + row, box_.left + 2, entry(i), attribute);
  }

  void highlight() { print_entry(selected_, row_, highlight_attribute); }

  // The caller makes sure that selected_ is above 1. On the top row the inside scrolls down
  // instead and the row number stays 1. The scroll must come before the reprint, because the old
  // entry has then moved to row 2, where it loses its highlight.
  void move_up() {
    --selected_;
    --row_;
    if (row_ < 1) {
      row_ = 1;
      scroll_window(screen_, clear_attribute, box_.top + 1, box_.left + 1, box_.bottom - 1, box_.right - 1, 1,
                    scroll_function::down);
    }
    print_entry(selected_ + 1, row_ + 1, box_attribute);
    highlight();
  }

  // Mirror of move_up; the caller makes sure that selected_ is below n_. With 4 visible rows and
  // entry 4 on row 4, the inside scrolls up, entry 4 is reprinted plain on row 3 and entry 5 is
  // highlighted on row 4.
  void move_down() {
    ++selected_;
    ++row_;
    if (row_ > visible_) {
      row_ = visible_;
      scroll_window(screen_, clear_attribute, box_.top + 1, box_.left + 1, box_.bottom - 1, box_.right - 1, 1,
                    scroll_function::up);
    }
    print_entry(selected_ - 1, row_ - 1, box_attribute);
    highlight();
  }

  // Moves on to the next entry whose first non-blank character is the typed one or later.
  void jump_to(char typed) {
    // The search runs forward only and moves the selection as it goes. Typing C on "Adams" passes
    // "Baker" and stops on "Dole". If nothing fits, the selection is left on the last entry and
    // the tone sounds.
    for (;;) {
      if (selected_ >= n_) {
        console_.tone();
        return;
      }
      move_down();
      const std::string& text = list_[static_cast<std::size_t>(selected_)];
      auto first = std::find_if(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) > 32; });
      // A blank entry also ends the search.
      if (first == text.end()) return;
      if (static_cast<unsigned char>(*first) >= static_cast<unsigned char>(typed)) return;
    }
  }

  Console& console_;
  Screen& screen_;
  ScreenRectangle box_;
  const std::vector<std::string>& list_;
  int visible_ = 0;
  int width_ = 0;
  int n_ = 0;
  int selected_ = 1;
  int row_ = 1;
};

}  // namespace

PickResult pick_from_list(Console& console, const ScreenRectangle& box, std::string_view title,
                          const std::vector<std::string>& list) {
  if (!is_valid_rectangle(box) || box.bottom - box.top < 2 || box.right - box.left < 3)
    return PickResult{pick_result::esc, 1};
  PickRun run(console, box, list);
  run.frame(title);
  run.fill();
  Screen& screen = console.screen();
  ColourPair caller_colour = screen.colour();
  PickResult result = run.keys();
  screen.set_colour(caller_colour);
  return result;
}

std::vector<std::string> make_pick_list(const std::vector<std::string>& entries) {
  std::vector<std::string> list;
  list.reserve(entries.size() + 1);
  // The count is written in full even above 100; entry_count applies the limit when the list is
  // shown.
  list.push_back(std::to_string(entries.size()));
  list.insert(list.end(), entries.begin(), entries.end());
  return list;
}

}  // namespace vbtx
