// Folding outside text into printable ASCII or code page 437: the one set of rules that the
// importer applies to a transcript's text and the terminal to what is typed or pasted.

#include "platform/cp437.h"

namespace vbtx {

namespace {

// The characters of bytes 0x80 to 0x9F; 0 marks a byte the code page leaves undefined.
constexpr char16_t cp1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                 0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 0x80 to 0x9F the code page agrees with Latin-1, so the byte is its own code point. Byte
// 0x97 is entry 23, the dash 0x2014.
char32_t windows_1252(unsigned char b) {
  if (b >= 0x80 && b < 0xA0) return cp1252[b - 0x80] ? cp1252[b - 0x80] : no_character;
  return b;
}

// The ASCII hyphen is not included, so fold_text copies it unchanged and it does not count towards
// a run of dashes.
bool is_dash(char32_t c) { return (c >= 0x2010 && c <= 0x2015) || c == 0x2212; }

bool is_alnum_ascii(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The plain form of a quote, an ellipsis or a space, "" for a character that vanishes, or
// nullptr when the character is none of these.
const char* punctuation_form(char32_t c) {
  switch (c) {
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2032:
    case 0x02BC:
    case 0x00B4:
    case 0x0060: return "'";
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033:
    case 0x00AB:
    case 0x00BB: return "\"";
    case 0x2039: return "<";
    case 0x203A: return ">";
    case 0x2026: return "...";
    case 0x00A0:
    case 0x2002:
    case 0x2003:
    case 0x2004:
    case 0x2005:
    case 0x2006:
    case 0x2007:
    case 0x2008:
    case 0x2009:
    case 0x200A:
    case 0x202F:
    case 0x205F:
    case 0x3000: return " ";
    case 0x00AD:
    case 0xFEFF:
    case 0x200B:
    case 0x200C:
    case 0x200D: return "";
    default: return nullptr;
  }
}

// The written form of a symbol, or nullptr.
const char* symbol_form(char32_t c) {
  switch (c) {
    case 0x2022:
    case 0x00B7: return "*";
    case 0x00A7: return "Sec.";
    case 0x00B6: return "Par.";
    case 0x00A9: return "(c)";
    case 0x00AE: return "(R)";
    case 0x2122: return "(TM)";
    case 0x00B0: return " degrees";
    case 0x00BD: return "1/2";
    case 0x00BC: return "1/4";
    case 0x00BE: return "3/4";
    case 0x20AC: return "EUR";
    case 0x00A3: return "GBP";
    default: return nullptr;
  }
}

// The ASCII form of an accented Latin-1 or Latin Extended-A letter, or nullptr.
const char* latin_letter(char32_t c) {
  static constexpr const char* latin1[64] = {
      "A", "A", "A", "A", "A", "A", "AE", "C", "E",  "E",  "E", "E", "I", "I", "I", "I", "D",  "N", "O",  "O", "O", "O",
      "O", "x", "O", "U", "U", "U", "U",  "Y", "Th", "ss", "a", "a", "a", "a", "a", "a", "ae", "c", "e",  "e", "e", "e",
      "i", "i", "i", "i", "d", "n", "o",  "o", "o",  "o",  "o", "/", "o", "u", "u", "u", "u",  "y", "th", "y"};
  // Entries are indexed by the distance from 0xC0, with the multiplication and division signs in
  // their places among the letters: 0xE9 is entry 41, "e".
  if (c >= 0xC0 && c <= 0xFF) return latin1[c - 0xC0];
  switch (c) {
    case 0x0152: return "OE";
    case 0x0153: return "oe";
    case 0x0160: return "S";
    case 0x0161: return "s";
    case 0x017D: return "Z";
    case 0x017E: return "z";
    case 0x0178: return "Y";
    case 0x0192: return "f";
    default: return nullptr;
  }
}

}  // namespace

// Needs pos < s.size(). When the lead byte, the remaining length or a continuation byte does not
// fit, just one byte is consumed, so pos always advances and a loop over the text comes to its
// end.
char32_t decode_character(std::string_view s, std::size_t& pos, bool single_byte) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b = byte(pos);
  if (b < 0x80 || single_byte) {
    ++pos;
    return windows_1252(b);
  }
  int extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
  // Bytes from 0xF5 up pass the 0xE0 test above, so they are set back to no continuation bytes
  // here.
  if (b >= 0xF5) extra = 0;
  if (extra > 0 && pos + static_cast<std::size_t>(extra) < s.size()) {
    // The mask keeps the lead byte's own value bits: 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t c = b & (0x3F >> extra);
    bool ok = true;
    for (int i = 1; ok && i <= extra; ++i) {
      ok = (byte(pos + i) & 0xC0) == 0x80;
      c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    if (ok) {
      pos += static_cast<std::size_t>(extra) + 1;
      return c;
    }
  }
  ++pos;
  return windows_1252(b);
}

// The order of the tests decides the result, since the first form found wins: control characters,
// dashes, punctuation, the code page, symbols, Latin letters, the callback, and last "?".
FoldedText fold_text(std::string_view line, FoldTarget target, bool single_byte, Transliteration transliterate) {
  FoldedText out;
  std::size_t pos = 0;
  // Most lines of a transcript are printable ASCII from end to end.
  while (pos < line.size() && static_cast<unsigned char>(line[pos]) - 32u < 95u) ++pos;
  if (pos == line.size()) {
    out.text.assign(line);
    return out;
  }
  out.text.reserve(line.size() + 8);
  // The plain start is copied in one go; the loop goes on at the first byte that needs a decision.
  out.text.assign(line.substr(0, pos));
  while (pos < line.size()) {
    const unsigned char b = static_cast<unsigned char>(line[pos]);
    if (b >= 32 && b < 127) {
      out.text.push_back(static_cast<char>(b));
      ++pos;
      continue;
    }
    const char32_t c = decode_character(line, pos, single_byte);
    if (c < 32 || c == 127) {
      out.text.push_back(' ');
      continue;
    }
    if (is_dash(c)) {
      // A run of dashes: one dash joining two letters or digits is a hyphen.
      int run = 1;
      std::size_t after = pos;
      while (after < line.size()) {
        // Decoding moves a copy of the position, so the character that ends the run is left for
        // the main loop.
        std::size_t probe = after;
        if (!is_dash(decode_character(line, probe, single_byte))) break;
        ++run;
        after = probe;
      }
      // The character before is taken from the folded output, the one after from the input. A
      // single dash in "a—b" gives "a-b", in "a — b" it gives "a -- b", and at either end of the
      // text "--".
      const bool letter_before = !out.text.empty() && is_alnum_ascii(out.text.back());
      const bool letter_after = after < line.size() && is_alnum_ascii(line[after]);
      out.text += (run == 1 && letter_before && letter_after) ? "-" : "--";
      pos = after;
      out.typographic = true;
      continue;
    }
    // Comes before the code page test, so that angle quotes become straight quotes and a no-break
    // space a plain blank, although code page 437 holds them too.
    if (const char* form = punctuation_form(c)) {
      out.text += form;
      // Becoming a blank or vanishing does not count as another form.
      if (*form != ' ' && *form != '\0') out.typographic = true;
      continue;
    }
    if (target == FoldTarget::cp437 && c != no_character) {
      const std::uint8_t code = cp437_of(c);
      // A result below 128 is not kept: it is either the "?" of no match or one of the graphic
      // codes under 32, such as the section sign, which goes on to symbol_form and becomes "Sec.".
      if (code >= 128) {
        out.text.push_back(static_cast<char>(code));
        continue;
      }
    }
    // With the ASCII target, characters the code page would have kept arrive here too: the pound
    // sign becomes "GBP" and "é" becomes "e".
    const char* form = symbol_form(c);
    if (!form) form = latin_letter(c);
    if (form) {
      out.text += form;
      out.typographic = true;
      continue;
    }
    // The callback is asked only when the built-in forms have failed, and not for an undefined
    // byte. An empty answer falls through to "?" and sets `unknown`.
    if (transliterate && c != no_character) {
      if (std::string plain = transliterate(c); !plain.empty()) {
        out.text += plain;
        out.typographic = true;
        continue;
      }
    }
    out.text.push_back('?');
    out.unknown = true;
  }
  return out;
}

}  // namespace vbtx
