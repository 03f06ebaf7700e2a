#include "importer/ascii_text.h"

#include "importer/transliteration.h"

namespace vbtx::importer {

namespace {

constexpr char32_t no_character = 0xFFFFFFFF;

constexpr char16_t cp1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t windows_1252(unsigned char b) {
  if (b >= 0x80 && b < 0xA0) return cp1252[b - 0x80] ? cp1252[b - 0x80] : no_character;
  return b;
}

}  // namespace

char32_t decode_character(std::string_view s, std::size_t& pos, bool single_byte) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char b = byte(pos);
  if (b < 0x80 || single_byte) {
    ++pos;
    return windows_1252(b);
  }
  int extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
  if (b >= 0xF5) extra = 0;
  if (extra > 0 && pos + extra < s.size()) {
    char32_t c = b & (0x3F >> extra);
    bool ok = true;
    for (int i = 1; ok && i <= extra; ++i) {
      ok = (byte(pos + i) & 0xC0) == 0x80;
      c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    if (ok) {
      pos += extra + 1;
      return c;
    }
  }
  ++pos;
  return windows_1252(b);
}

namespace {

bool is_dash(char32_t c) { return c == 0x2010 || c == 0x2011 || c == 0x2012 || c == 0x2013 || c == 0x2014 || c == 0x2015 || c == 0x2212; }

bool is_alnum_ascii(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The ASCII form of an accented Latin-1 or Latin Extended-A letter, or nullptr.
const char* latin_letter(char32_t c) {
  static constexpr const char* latin1[64] = {
      "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
      "D", "N", "O", "O", "O", "O", "O", "x", "O", "U", "U", "U", "U", "Y", "Th", "ss",
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
      "d", "n", "o", "o", "o", "o", "o", "/", "o", "u", "u", "u", "u", "y", "th", "y"};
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

AsciiLine to_ascii(std::string_view line, bool single_byte) {
  AsciiLine out;
  std::size_t pos = 0;
  // Most lines are printable ASCII from end to end.
  while (pos < line.size() && static_cast<unsigned char>(line[pos]) - 32u < 95u) ++pos;
  if (pos == line.size()) {
    out.text.assign(line);
    return out;
  }
  out.text.reserve(line.size() + 8);
  out.text.assign(line.substr(0, pos));
  while (pos < line.size()) {
    unsigned char b = static_cast<unsigned char>(line[pos]);
    if (b >= 32 && b < 127) {
      out.text.push_back(static_cast<char>(b));
      ++pos;
      continue;
    }
    char32_t c = decode_character(line, pos, single_byte);
    if (c < 32 || c == 127) {
      out.text.push_back(' ');
      continue;
    }
    if (is_dash(c)) {
      // A run of dashes: one dash joining two letters or digits is a hyphen.
      int run = 1;
      std::size_t after = pos;
      while (after < line.size()) {
        std::size_t probe = after;
        char32_t d = decode_character(line, probe, single_byte);
        if (!is_dash(d)) break;
        ++run;
        after = probe;
      }
      bool letter_before = !out.text.empty() && is_alnum_ascii(out.text.back());
      bool letter_after = after < line.size() && is_alnum_ascii(line[after]);
      out.text += (run == 1 && letter_before && letter_after) ? "-" : "--";
      pos = after;
      out.typographic = true;
      continue;
    }
    switch (c) {
      case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: case 0x02BC: case 0x00B4: case 0x0060:
        out.text.push_back('\'');
        out.typographic = true;
        continue;
      case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033: case 0x00AB: case 0x00BB:
        out.text.push_back('"');
        out.typographic = true;
        continue;
      case 0x2039: out.text.push_back('<'); out.typographic = true; continue;
      case 0x203A: out.text.push_back('>'); out.typographic = true; continue;
      case 0x2026:
        out.text += "...";
        out.typographic = true;
        continue;
      case 0x2022: case 0x00B7:
        out.text.push_back('*');
        out.typographic = true;
        continue;
      case 0x00A0: case 0x2002: case 0x2003: case 0x2004: case 0x2005: case 0x2006: case 0x2007:
      case 0x2008: case 0x2009: case 0x200A: case 0x202F: case 0x205F: case 0x3000:
        out.text.push_back(' ');
        continue;
      case 0x00AD: case 0xFEFF: case 0x200B: case 0x200C: case 0x200D:
        continue;
      case 0x00A7: out.text += "Sec."; out.typographic = true; continue;
      case 0x00B6: out.text += "Par."; out.typographic = true; continue;
      case 0x00A9: out.text += "(c)"; out.typographic = true; continue;
      case 0x00AE: out.text += "(R)"; out.typographic = true; continue;
      case 0x2122: out.text += "(TM)"; out.typographic = true; continue;
      case 0x00B0: out.text += " degrees"; out.typographic = true; continue;
      case 0x00BD: out.text += "1/2"; out.typographic = true; continue;
      case 0x00BC: out.text += "1/4"; out.typographic = true; continue;
      case 0x00BE: out.text += "3/4"; out.typographic = true; continue;
      case 0x20AC: out.text += "EUR"; out.typographic = true; continue;
      case 0x00A3: out.text += "GBP"; out.typographic = true; continue;
      default: break;
    }
    if (const char* base = latin_letter(c)) {
      out.text += base;
      out.typographic = true;
      continue;
    }
    if (c != no_character) {
      if (std::string plain = ascii_transliteration(c); !plain.empty()) {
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

}  // namespace vbtx::importer
