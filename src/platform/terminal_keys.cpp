// Key translation tables: terminal escape sequences to PC scan codes.
//
// A sequence names a base key (a cursor key, an editing key or a function key) and the
// modifiers the terminal reports (xterm's parameter 1 + Shift 1, Alt 2, Ctrl 4). The PC scan
// code follows from both through constant tables. Some combinations stand in for keys that
// terminals commonly keep for themselves: Ctrl+F1-F10 give Shift+F1-F10, and Alt with the
// arrows, Home, End, PgUp and PgDn gives the Ctrl forms.

#include "platform/terminal_keys.h"

#include <array>
#include <string>

#include "platform/cp437.h"

namespace vbtx {

namespace {

enum class Base { none, up, down, right, left, home, end, page_up, page_down, insert, del, f };

struct BaseKey {
  Base base = Base::none;
  int f = 0;  // 1-12 for Base::f
};

struct Modifiers {
  bool shift = false, alt = false, ctrl = false;
};

Modifiers modifiers_of(int parameter) {
  Modifiers m;
  if (parameter < 2) return m;
  int bits = parameter - 1;
  m.shift = bits & 1;
  m.alt = bits & 2;
  m.ctrl = bits & 4;
  return m;
}

// Scan codes of the cursor and editing keys: plain, with Ctrl.
struct CursorCodes {
  Base base;
  int plain;
  int ctrl;
};
constexpr std::array<CursorCodes, 10> cursor_codes{{
    {Base::up, 72, 141},
    {Base::down, 80, 145},
    {Base::right, 77, 116},
    {Base::left, 75, 115},
    {Base::home, 71, 119},
    {Base::end, 79, 117},
    {Base::page_up, 73, 132},
    {Base::page_down, 81, 118},
    {Base::insert, 82, 146},
    {Base::del, 83, 147},
}};

// The key of a parameter of a "CSI n ~" sequence. 23 and 24 are F11 and F12 on xterm; on
// the Linux console and rxvt they are Shift+F1 and Shift+F2, and 25-34 are Shift+F3-F10 on
// every family (F13-F20 of the vt220 numbering).
struct TildeCode {
  int number;
  BaseKey key;
  bool shifted;
};
constexpr std::array<TildeCode, 28> tilde_codes{{
    {1, {Base::home}, false},    {2, {Base::insert}, false},    {3, {Base::del}, false},    {4, {Base::end}, false},
    {5, {Base::page_up}, false}, {6, {Base::page_down}, false}, {7, {Base::home}, false},   {8, {Base::end}, false},
    {11, {Base::f, 1}, false},   {12, {Base::f, 2}, false},     {13, {Base::f, 3}, false},  {14, {Base::f, 4}, false},
    {15, {Base::f, 5}, false},   {17, {Base::f, 6}, false},     {18, {Base::f, 7}, false},  {19, {Base::f, 8}, false},
    {20, {Base::f, 9}, false},   {21, {Base::f, 10}, false},    {23, {Base::f, 11}, false}, {24, {Base::f, 12}, false},
    {25, {Base::f, 3}, true},    {26, {Base::f, 4}, true},      {28, {Base::f, 5}, true},   {29, {Base::f, 6}, true},
    {31, {Base::f, 7}, true},    {32, {Base::f, 8}, true},      {33, {Base::f, 9}, true},   {34, {Base::f, 10}, true},
}};

// Final characters of "CSI 1;m x" and "SS3 x" sequences.
struct FinalCode {
  char final;
  BaseKey key;
};
constexpr std::array<FinalCode, 10> final_codes{{
    {'A', {Base::up}},
    {'B', {Base::down}},
    {'C', {Base::right}},
    {'D', {Base::left}},
    {'H', {Base::home}},
    {'F', {Base::end}},
    {'P', {Base::f, 1}},
    {'Q', {Base::f, 2}},
    {'R', {Base::f, 3}},
    {'S', {Base::f, 4}},
}};

// The scan code of a base key with modifiers, or 0 when the combination gives no key.
int scan_code_of(BaseKey key, Modifiers m) {
  if (key.base == Base::f) {
    if (key.f >= 1 && key.f <= 10) {
      if (m.shift || m.ctrl) return scan::shift_f1 + key.f - 1;  // Ctrl+Fn stands in for Shift+Fn
      if (m.alt) return scan::alt_f1 + key.f - 1;
      return scan::f1 + key.f - 1;
    }
    if (key.f == 11 || key.f == 12) return (m.shift ? scan::shift_f11 : scan::f11) + key.f - 11;
    return 0;
  }
  for (const auto& c : cursor_codes) {
    if (c.base != key.base) continue;
    bool alt_stands_in =
        key.base != Base::insert && key.base != Base::del && key.base != Base::up && key.base != Base::down;
    if (m.ctrl || (m.alt && alt_stands_in)) return c.ctrl;
    return c.plain;
  }
  return 0;
}

KeyParse done(KeyParse::Status status, std::size_t length, Key key = {}) {
  KeyParse p;
  p.status = status;
  p.length = length;
  p.key = std::move(key);
  return p;
}

KeyParse extended_key(std::string_view bytes, std::size_t length, int scan_code, bool shift) {
  if (scan_code == 0) return done(KeyParse::Status::unknown, length);
  Key key = Key::extended(static_cast<std::uint8_t>(scan_code));
  if (shift) key.shift = ShiftState::down;
  return done(KeyParse::Status::key, length, key);
}

KeyParse character_key(std::size_t length, std::uint8_t code) {
  return done(KeyParse::Status::key, length, Key::character(code));
}

constexpr std::size_t longest_sequence = 32;

KeyParse parse_csi(std::string_view b, KeyFlavour flavour) {
  // b starts with ESC '['.
  if (b.size() < 3) return done(KeyParse::Status::incomplete, 0);
  if (b[2] == '[') {  // The Linux console's F1-F5: ESC [ [ A-E.
    if (b.size() < 4) return done(KeyParse::Status::incomplete, 0);
    if (b[3] >= 'A' && b[3] <= 'E') return extended_key(b, 4, scan::f1 + (b[3] - 'A'), false);
    return done(KeyParse::Status::unknown, 4);
  }
  std::size_t i = 2;
  while (i < b.size() && static_cast<unsigned char>(b[i]) >= 0x20 && static_cast<unsigned char>(b[i]) <= 0x3F) ++i;
  if (i >= b.size()) {
    if (b.size() >= longest_sequence) return done(KeyParse::Status::unknown, b.size());
    return done(KeyParse::Status::incomplete, 0);
  }
  unsigned char final = static_cast<unsigned char>(b[i]);
  std::size_t length = i + 1;
  if (final < 0x40 || final > 0x7E) return done(KeyParse::Status::unknown, i);
  // Parameters: the numbers separated by ';'.
  std::string_view params = b.substr(2, i - 2);
  int p[2] = {0, 0};
  int count = 0;
  bool well_formed = true;
  std::size_t k = 0;
  while (k <= params.size() && count < 2) {
    int value = 0;
    bool digits = false;
    while (k < params.size() && params[k] >= '0' && params[k] <= '9') {
      value = value * 10 + (params[k] - '0');
      if (value > 9999) well_formed = false;
      digits = true;
      ++k;
    }
    p[count++] = digits ? value : 0;
    if (k < params.size() && params[k] == ';') {
      ++k;
      continue;
    }
    if (k < params.size()) well_formed = false;
    break;
  }
  if (k < params.size()) well_formed = false;
  if (!well_formed) return done(KeyParse::Status::unknown, length);
  Modifiers m = modifiers_of(p[1]);
  if (final == 'Z' && params.empty()) return extended_key(b, length, scan::shift_tab, true);
  if (final == '~' || final == '^' || final == '$' || final == '@') {
    if (final == '^') m.ctrl = true;   // rxvt: Ctrl
    if (final == '$') m.shift = true;  // rxvt: Shift
    if (final == '@') m.ctrl = m.shift = true;
    for (const auto& t : tilde_codes) {
      if (t.number != p[0]) continue;
      BaseKey key = t.key;
      bool shifted = t.shifted;
      if (flavour == KeyFlavour::linux_console && (t.number == 23 || t.number == 24)) {
        key = BaseKey{Base::f, t.number - 22};
        shifted = true;
      }
      if (shifted) m.shift = true;
      return extended_key(b, length, scan_code_of(key, m), m.shift);
    }
    return done(KeyParse::Status::unknown, length);
  }
  for (const auto& f : final_codes) {
    if (f.final != static_cast<char>(final)) continue;
    if (p[0] > 1) break;  // "CSI 1;m x" or "CSI x" only
    return extended_key(b, length, scan_code_of(f.key, m), m.shift);
  }
  return done(KeyParse::Status::unknown, length);
}

KeyParse parse_ss3(std::string_view b) {
  // b starts with ESC 'O'.
  if (b.size() < 3) return done(KeyParse::Status::incomplete, 0);
  std::size_t i = 2;
  int modifier = 0;
  if (b[i] >= '1' && b[i] <= '8') {  // older xterm: ESC O 2 P
    modifier = b[i] - '0';
    ++i;
    if (b.size() <= i) return done(KeyParse::Status::incomplete, 0);
  }
  char final = b[i];
  std::size_t length = i + 1;
  Modifiers m = modifiers_of(modifier);
  for (const auto& f : final_codes)
    if (f.final == final) return extended_key(b, length, scan_code_of(f.key, m), m.shift);
  switch (final) {
    // rxvt: Ctrl with the arrows.
    case 'a': return extended_key(b, length, scan::ctrl_up, false);
    case 'b': return extended_key(b, length, scan::ctrl_down, false);
    case 'c': return extended_key(b, length, scan::ctrl_right, false);
    case 'd': return extended_key(b, length, scan::ctrl_left, false);
    // The keypad in application mode.
    case 'M': return character_key(length, keychar::enter);
    case 'j': return character_key(length, '*');
    case 'k': return character_key(length, '+');
    case 'm': return character_key(length, '-');
    case 'n': return character_key(length, '.');
    case 'o': return character_key(length, '/');
    default: break;
  }
  if (final >= 'p' && final <= 'y') return character_key(length, static_cast<std::uint8_t>('0' + (final - 'p')));
  return done(KeyParse::Status::unknown, length);
}

KeyParse parse_utf8(std::string_view b) {
  unsigned char c = static_cast<unsigned char>(b[0]);
  std::size_t length = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (length == 0) return done(KeyParse::Status::unknown, 1);
  if (b.size() < length) return done(KeyParse::Status::incomplete, 0);
  std::string converted = utf8_to_cp437(b.substr(0, length));
  if (converted.size() != 1) return done(KeyParse::Status::unknown, length);
  return character_key(length, static_cast<std::uint8_t>(converted[0]));
}

}  // namespace

KeyFlavour key_flavour_for(std::string_view terminal_type) {
  if (terminal_type.starts_with("linux") || terminal_type.starts_with("rxvt") || terminal_type.starts_with("con"))
    return KeyFlavour::linux_console;
  return KeyFlavour::xterm;
}

KeyParse parse_key_bytes(std::string_view bytes, KeyFlavour flavour) {
  if (bytes.empty()) return done(KeyParse::Status::incomplete, 0);
  unsigned char c = static_cast<unsigned char>(bytes[0]);
  if (c != keychar::esc) {
    if (c == 127 || c == keychar::backspace) return character_key(1, keychar::backspace);
    if (c == '\n') return character_key(1, keychar::enter);
    if (c >= 0x80) return parse_utf8(bytes);
    return character_key(1, c);
  }
  if (bytes.size() < 2) return done(KeyParse::Status::incomplete, 0);
  char second = bytes[1];
  if (second == '[') return parse_csi(bytes, flavour);
  if (second == 'O') return parse_ss3(bytes);
  if (int alt = scan::alt_letter(second)) return extended_key(bytes, 2, alt, false);
  if (second >= '1' && second <= '9') return extended_key(bytes, 2, scan::alt_1 + (second - '1'), false);
  if (second == '0') return extended_key(bytes, 2, scan::alt_1 + 9, false);
  if (static_cast<unsigned char>(second) > 32 && static_cast<unsigned char>(second) < 127)
    return done(KeyParse::Status::unknown, 2);
  // Esc followed by a control character or another Esc: the Esc key on its own.
  return character_key(1, keychar::esc);
}

KeyParse finish_key_bytes(std::string_view bytes, KeyFlavour flavour) {
  KeyParse p = parse_key_bytes(bytes, flavour);
  if (p.status != KeyParse::Status::incomplete) return p;
  if (bytes.size() == 1 && static_cast<unsigned char>(bytes[0]) == keychar::esc) return character_key(1, keychar::esc);
  return done(KeyParse::Status::unknown, bytes.size());
}

TypedText parse_typed_text(std::string_view bytes, char previous) {
  TypedText typed;
  std::size_t end = 0;
  while (end < bytes.size()) {
    const unsigned char c = static_cast<unsigned char>(bytes[end]);
    if (c < 32 || c == 127) break;
    ++end;
  }
  // A UTF-8 sequence cut off at the end of what has arrived so far.
  for (std::size_t i = 0; i < end;) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = lead < 0x80         ? 1
                               : (lead >> 5) == 6  ? 2
                               : (lead >> 4) == 14 ? 3
                               : (lead >> 3) == 30 ? 4
                                                   : 1;
    if (i + length > end && end == bytes.size()) typed.incomplete = true;
    i += length;
  }
  typed.length = end;
  const bool context = (previous >= '0' && previous <= '9') || (previous >= 'a' && previous <= 'z') ||
                       (previous >= 'A' && previous <= 'Z');
  std::string text = context ? std::string(1, previous) : std::string();
  text.append(bytes.substr(0, end));
  typed.characters = fold_text(text, FoldTarget::cp437).text;
  if (context) typed.characters.erase(0, 1);
  return typed;
}

}  // namespace vbtx
