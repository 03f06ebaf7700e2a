// The field editor and command-key reader.

#include "screen/edit_field.h"

#include <algorithm>
#include <chrono>

#include "platform/keyboard.h"

namespace vbtx {

namespace {

using std::chrono::milliseconds;

// How long one pass of the key loop waits. With the Shift watch on a terminal that reports
// the Shift keys the loop must look at them often; otherwise only keys matter.
milliseconds pass_wait(const Console& console, const FieldEditor& field) {
  if (field.strip_watch && console.shift_state() != ShiftState::unknown) return milliseconds(25);
  return milliseconds(200);
}

void show_strip(FieldEditor& field) {
  if (field.show_strip) field.show_strip(field.strip_number);
}

// The Shift-key watch. Shows the main-menu strip while a Shift key is held (or, after the
// documented strip key, until the next key) and returns the key that arrived meanwhile, or
// `key` itself when there was nothing to watch.
Key shift_watch(Console& console, FieldEditor& field, Key key) {
  bool strip_key = key.is_extended(strip_key_scan_code);
  if (!strip_key && (key || console.shift_state() != ShiftState::down)) return key;
  Screen& screen = console.screen();
  int row = screen.cursor_row(), column = screen.cursor_column();
  bool visible = screen.cursor_visible();
  int remembered = field.strip_number;
  field.strip_number = 0;
  show_strip(field);
  Key next;
  if (strip_key) {
    next = console.wait_key();
    // The strip key again only takes the strip away. F1-F10 right after it are the Shift
    // keys of the strip it shows, as they are while a Shift key is held.
    if (next.is_extended(strip_key_scan_code)) {
      next = Key{};
    } else if (next.kind == KeyKind::extended && next.code >= scan::f1 && next.code <= scan::f10) {
      next.code += scan::shift_f1 - scan::f1;
    }
  } else {
    while (console.shift_state() == ShiftState::down) {
      next = console.read_key(milliseconds(25));
      if (next) break;
    }
  }
  field.strip_number = remembered;
  show_strip(field);
  screen.locate(row, column);
  screen.show_cursor(visible);
  return next;
}

class FieldRun {
 public:
  FieldRun(Console& console, FieldEditor& field) : console_(console), screen_(console.screen()), f_(field) {}

  void run() {
    enter();
    for (;;) {
      Key key = console_.read_key(pass_wait(console_, f_));
      if (f_.strip_watch) {
        key = shift_watch(console_, f_, key);
        place_cursor();
      }
      if (!key) continue;
      bool done = key.kind == KeyKind::extended ? extended(key.code) : character(key.code);
      if (done) break;
    }
    finish();
  }

 private:
  int length() const { return static_cast<int>(f_.text.size()); }

  // The entry modes, each falling through into the next.
  void enter() {
    int mode = std::clamp(f_.entry_mode, 0, 3);
    if (mode <= 0) {
      screen_.set_colour(f_.entry_colours);
      int row = screen_.cursor_row(), column = screen_.cursor_column();
      screen_.print(std::string(std::max(f_.maximum_length, 0), '_'));
      screen_.locate(row, column);
    }
    if (mode <= 1) {
      f_.text.clear();
      f_.cursor_position = 1;
    }
    if (mode <= 2) {
      f_.base_column = screen_.cursor_column() - 1;
      f_.changed = false;
      screen_.show_cursor(false);
    }
    row_ = screen_.cursor_row();
    screen_.set_colour(f_.entry_colours);
    f_.cursor_visible = f_.maximum_length > 0;
    screen_.show_cursor(f_.cursor_visible);
    f_.cursor_position = std::clamp(f_.cursor_position, 1, length() + 1);
  }

  void finish() {
    f_.insert = false;
    screen_.set_cursor_shape(normal_cursor);
    f_.cursor_visible = false;
    screen_.show_cursor(false);
    f_.esc_allowed = false;
    f_.strip_watch = false;
    f_.entry_mode = 0;
    f_.digits_only = false;
    f_.upper_case = false;
    f_.no_echo = false;
    screen_.set_colour(f_.normal_colours);
  }

  // The screen column of a text position, kept on the screen.
  int column_of(int position) const { return std::clamp(f_.base_column + position, 1, screen_columns); }

  void place_cursor() {
    screen_.locate(row_, column_of(f_.cursor_position));
    screen_.show_cursor(f_.cursor_visible);
  }

  // Prints the text from `position` to its end, followed by `tail`, in the entry colours.
  void reprint_from(int position, const std::string& tail) {
    if (f_.no_echo) return;
    int start = f_.base_column + position;
    if (start < 1 || start > screen_columns) return;
    std::string s = f_.text.substr(static_cast<std::size_t>(position - 1)) + tail;
    screen_.put_text(row_, start, s, f_.entry_colours.attribute());
  }

  // Prints the one character at `position` of the text.
  void print_character(int position) {
    if (f_.no_echo) return;
    int column = f_.base_column + position;
    if (column < 1 || column > screen_columns) return;
    screen_.set_cell(
        row_, column,
        Cell{static_cast<std::uint8_t>(f_.text[static_cast<std::size_t>(position - 1)]), f_.entry_colours.attribute()});
  }

  bool extended(int scan_code) {
    if (f_.maximum_length > 0 && scan_code == scan::right) {
      if (length() >= f_.cursor_position) ++f_.cursor_position;
      place_cursor();
      return false;
    }
    if (f_.maximum_length > 0 && scan_code == scan::left) {
      if (f_.cursor_position > 1) --f_.cursor_position;
      place_cursor();
      return false;
    }
    if (scan_code == scan::insert) {
      f_.insert = !f_.insert;
      screen_.set_cursor_shape(f_.insert ? insert_cursor : normal_cursor);
      return false;
    }
    if (scan_code == scan::del) {
      if (length() >= f_.cursor_position) {
        f_.text.erase(static_cast<std::size_t>(f_.cursor_position - 1), 1);
        reprint_from(f_.cursor_position, "_");
        f_.changed = true;
      }
      place_cursor();
      return false;
    }
    if (auto state = key_state_for_scan_code(scan_code)) f_.key_state = *state;
    return true;
  }

  bool character(std::uint8_t c) {
    if (c == keychar::backspace) {
      if (f_.cursor_position > 1) {
        --f_.cursor_position;
        f_.text.erase(static_cast<std::size_t>(f_.cursor_position - 1), 1);
        reprint_from(f_.cursor_position, "_");
      }
      f_.changed = true;
      place_cursor();
      return false;
    }
    if (c == keychar::enter) {
      f_.key_state = key_state::enter;
      return true;
    }
    if (c == keychar::esc && f_.esc_allowed) {
      f_.text = "ESC";
      f_.key_state = key_state::esc;
      return true;
    }
    if (c == keychar::tab) {
      f_.key_state = key_state::tab;
      return true;
    }
    // Printable are ASCII 32-126 and the letters and signs of code page 437 from 128 on,
    // which the terminal makes of typed or pasted text beyond ASCII.
    if (c < 32 || c == 127 || (f_.digits_only && (c < '0' || c > '9'))) {
      console_.tone();
      return false;
    }
    if (f_.upper_case && c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 32);
    f_.changed = true;
    const char ch = static_cast<char>(c);
    if (f_.text.empty() || f_.cursor_position > length()) {
      if (f_.cursor_position > f_.maximum_length) {
        console_.tone();
        return false;
      }
      f_.text += ch;
      print_character(f_.cursor_position);
      ++f_.cursor_position;
    } else if (!f_.insert) {
      f_.text[static_cast<std::size_t>(f_.cursor_position - 1)] = ch;
      print_character(f_.cursor_position);
      ++f_.cursor_position;
    } else {
      if (length() + 1 > f_.maximum_length) return false;
      f_.text.insert(static_cast<std::size_t>(f_.cursor_position - 1), 1, ch);
      reprint_from(f_.cursor_position, "");
      ++f_.cursor_position;
    }
    place_cursor();
    return false;
  }

  Console& console_;
  Screen& screen_;
  FieldEditor& f_;
  int row_ = 1;
};

}  // namespace

void edit_field(Console& console, FieldEditor& field) { FieldRun(console, field).run(); }

KeyState wait_for_command_key(Console& console, FieldEditor& field, bool esc_allowed, bool strip_watch) {
  field.maximum_length = 0;
  field.entry_mode = entry_mode::clear_text;
  field.esc_allowed = esc_allowed;
  field.strip_watch = strip_watch;
  field.key_state = key_state::esc;
  edit_field(console, field);
  return field.key_state;
}

}  // namespace vbtx
