// `vbtx keytest`: shows what the terminal sends for every key and what the suite makes of
// it: the key state (or "none"), the raw bytes and whether a Shift key is known to be held.
// Esc twice leaves.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/suite_commands.h"
#include "platform/keyboard.h"
#include "platform/terminal.h"
#include "screen/edit_field.h"
#include "screen/key_state.h"

namespace vbtx::cli {
namespace {

constexpr std::uint8_t title_attribute = 0x1F;  // bright white on blue
constexpr std::uint8_t text_attribute = 0x07;
constexpr std::uint8_t value_attribute = 0x0E;  // yellow on black
constexpr std::uint8_t strip_attribute = 0x70;
// History rows 11 to 23 scroll. The column heading sits just above, on history_top - 1, so moving
// this value moves the heading too.
constexpr int history_top = 11;
constexpr int history_bottom = 23;

// Gives exactly width bytes, filling with blanks or cutting. It counts bytes, not characters.
std::string padded(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  if (s.size() > width) s.resize(width);
  return s;
}

std::string hex_bytes(const std::string& raw) {
  std::string out;
  char buffer[4];
  // The unsigned type keeps bytes above 127 from becoming negative, which would print as more than
  // two digits. An up arrow sent as ESC [ A gives "1B 5B 41".
  for (unsigned char c : raw) {
    std::snprintf(buffer, sizeof buffer, "%02X", c);
    if (!out.empty()) out += ' ';
    out += buffer;
  }
  return out.empty() ? "(none)" : out;
}

std::string readable_bytes(const std::string& raw) {
  std::string out;
  for (unsigned char c : raw) {
    if (!out.empty()) out += ' ';
    // Esc is tested before the general control range, which would otherwise show it as "^[". Byte
    // 1 becomes 1 + 64, so "^A".
    if (c == 27)
      out += "ESC";
    else if (c < 32)
      out += "^" + std::string(1, static_cast<char>(c + 64));
    else if (c == 127)
      out += "DEL";
    else if (c < 127)
      out += static_cast<char>(c);
    else
      out += "\xFE";  // a byte above 127: part of a UTF-8 character
  }
  return out;
}

// The key state the key gives a command-key wait, or -1 for none.
KeyState key_state_of(const Key& key) {
  if (key.kind == KeyKind::extended) {
    if (auto state = key_state_for_scan_code(key.code)) return *state;
    return -1;
  }
  if (key.kind == KeyKind::character) {
    if (key.code == keychar::tab) return key_state::tab;
    if (key.code == keychar::enter) return key_state::enter;
    if (key.code == keychar::esc) return key_state::esc;
  }
  return -1;
}

std::string pc_key_text(const Key& key) {
  if (key.kind == KeyKind::extended) {
    if (key.code == strip_key_scan_code)
      return "extended, scan code 134 (F12: Shift strip; F1-F10 next = Shift+F1-F10)";
    return "extended, scan code " + std::to_string(key.code);
  }
  if (key.kind == KeyKind::character) {
    std::string s = "character " + std::to_string(key.code);
    // Only codes 33 to 126 are quoted: 65 gives "character 65 'A'", while a blank shows its number
    // alone.
    if (key.code > 32 && key.code < 127) s += " '" + std::string(1, static_cast<char>(key.code)) + "'";
    if (key.code == keychar::backspace) s += " (Backspace)";
    return s;
  }
  return "no key: the sequence is not known";
}

// Rows 5 to 9 describe the latest key and are overwritten each time; the rows below keep a
// scrolling history. The terminal is held by reference and must outlive this object.
class KeyTest {
 public:
  explicit KeyTest(Terminal& terminal) : terminal_(terminal), screen_(terminal.screen()) {}

  int run() {
    draw_frame();
    int esc_run = 0;
    for (;;) {
      Key key = terminal_.read_key(std::chrono::milliseconds(500));
      // A key of no known kind that still carries raw bytes is an unrecognised sequence and must
      // be shown. Only a wait that brought nothing is skipped, and it leaves the Esc count as it
      // is.
      if (key.is_none() && key.raw.empty()) continue;
      ++count_;
      show(key);
      // Checked after show(), so the second Esc is displayed too. Another key in between resets
      // the count.
      if (key.is_character(keychar::esc)) {
        if (++esc_run == 2) break;
      } else {
        esc_run = 0;
      }
    }
    return 0;
  }

 private:
  void line(int row, const std::string& text, std::uint8_t attribute) {
    // Padding to the full screen width wipes what a longer earlier text left on the row.
    screen_.put_text(row, 1, padded(text, screen_columns), attribute);
  }

  void draw_frame() {
    screen_.clear(text_attribute);
    line(1, " VBTX KEYTEST: press keys to see what this terminal sends. Esc twice leaves.", title_attribute);
    line(2, " Terminal type: " + terminal_.terminal_type(), text_attribute);
    line(3,
         terminal_.shift_state_known() ? " Shift keys: read from the console."
                                       : " Shift keys: cannot be read here; F12 shows the main-menu strip instead.",
         text_attribute);
    line(5, " Key #0", value_attribute);
    line(history_top - 1, "   #  key state        raw bytes                      Shift", text_attribute);
    line(25, " Esc Esc = leave", strip_attribute);
  }

  void show(const Key& key) {
    // F12 is no key state of its own: a command-key wait shows the main-menu strip on it, and
    // F1-F10 right after it count as Shift+F1-F10, as they do in the suite.
    const bool strip_key = key.is_extended(strip_key_scan_code);
    // The change is made on a copy, so the "PC key" row still reports the key as received while
    // the key state reflects the strip.
    Key counted = key;
    // Reads the flag left by the previous key, so this must come before the update below. After
    // F12, F3 becomes scan::shift_f1 + 2.
    if (strip_pending_ && key.kind == KeyKind::extended && key.code >= scan::f1 && key.code <= scan::f10)
      counted.code = static_cast<std::uint8_t>(key.code + scan::shift_f1 - scan::f1);
    // Any key but F12 clears the flag, and a second F12 in a row switches it off again, so F12 F12
    // F1 counts as plain F1.
    strip_pending_ = strip_key && !strip_pending_;
    KeyState state = key_state_of(counted);
    std::string state_text = strip_key   ? "Shift-strip key"
                             : state < 0 ? "none"
                                         : std::to_string(state) + " " + key_state_name(state);
    // What the key itself reports wins; the terminal is asked only when the key does not know.
    ShiftState shift = key.shift != ShiftState::unknown ? key.shift : terminal_.shift_state();
    std::string shift_text = shift == ShiftState::down ? "held" : shift == ShiftState::up ? "not held" : "unknown";
    line(5, " Key #" + std::to_string(count_) + "  key state: " + state_text, value_attribute);
    line(6, " PC key: " + pc_key_text(key), text_attribute);
    line(7, " Raw bytes: " + hex_bytes(key.raw), text_attribute);
    line(8, "            " + readable_bytes(key.raw), text_attribute);
    line(9, " Shift: " + shift_text, text_attribute);
    // Frees the bottom row for the newest entry; the oldest one leaves at history_top.
    screen_.scroll_up(history_top, 1, history_bottom, screen_columns, 1, text_attribute);
    char number[8];
    std::snprintf(number, sizeof number, "%4d", count_);
    // The widths here must match the heading in draw_frame(). Thirty columns hold ten raw bytes
    // (29 characters); longer sequences are cut here, while row 7 has more room.
    line(history_bottom,
         std::string(number) + "  " + padded(state_text, 16) + " " + padded(hex_bytes(key.raw), 30) + " " + shift_text,
         text_attribute);
  }

  Terminal& terminal_;
  Screen& screen_;
  int count_ = 0;
  bool strip_pending_ = false;  // the key before was F12
};

int run_keytest(const std::vector<std::string>& args) {
  if (!args.empty()) {
    bool help = args[0] == "--help" || args[0] == "-h";
    std::fprintf(help ? stdout : stderr,
                 "Usage: vbtx keytest\n\n"
                 "Shows, for every key pressed, the key state the suite gives it (or \"none\"),\n"
                 "the bytes the terminal sent and whether a Shift key is known to be held.\n"
                 "Press Esc twice to leave.\n");
    return help ? 0 : 2;
  }
  // Declared outside the try block because KeyTest uses it until run() returns. Only a failure to
  // open is handled here; later exceptions go on to the handlers in main.
  std::unique_ptr<Terminal> terminal;
  try {
    terminal = Terminal::open();
  } catch (const TerminalUnavailable& e) {
    std::fprintf(stderr, "vbtx keytest: %s\n", e.what());
    return 1;
  }
  return KeyTest(*terminal).run();
}

const CommandRegistration registration("keytest", keytest_summary, run_keytest);

}  // namespace
}  // namespace vbtx::cli
