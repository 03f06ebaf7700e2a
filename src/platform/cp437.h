#pragma once
// Code page 437, the character set of the PC text screen, as Unicode: one 256-entry table.
// Codes 0-31 and 127 are the PC's graphic symbols (smileys, arrows, the house), as the
// screen shows them; 32-126 are ASCII.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vbtx {

extern const std::array<char32_t, 256> cp437_glyphs;

inline char32_t cp437_glyph(std::uint8_t code) { return cp437_glyphs[code]; }

// A glyph as UTF-8.
std::string utf8_of(char32_t glyph);
// The UTF-8 text of a string of code page 437 bytes.
std::string cp437_to_utf8(std::string_view text);
// The code page 437 byte of a glyph, or '?' when the code page has none. (Code 0 and
// the blank share U+0020 in the table; a blank gives 32.)
std::uint8_t cp437_of(char32_t glyph);
// Code page 437 bytes of UTF-8 text; sequences that are not valid UTF-8 give '?'.
std::string utf8_to_cp437(std::string_view text);
// --- Folding outside text into the suite's character sets (cp437_folding.cpp).
//
// Text from outside (a transcript being imported, a field typed or pasted on a terminal) is
// UTF-8; bytes that are not valid UTF-8 are taken as characters of the Windows code page 1252.
// Every text of the suite gets the typographic characters in the same plain forms, the forms
// the importer stores a transcript's text with, so that what a user types finds what was
// imported: curly quotes become straight ones; one dash of any kind between two letters or
// digits becomes "-" (a hyphen typeset as a dash), any other dash or run of dashes "--"; an
// ellipsis "..."; tabs, no-break and other spaces a blank; control characters a blank; soft
// hyphens, zero-width characters and byte-order marks vanish. Then, for code page 437, every
// character the code page holds at 128-255 is kept as the screens show it ("é", "ñ", "£");
// other symbols get their written forms ("(c)", "Sec.", "EUR"), accented Latin letters their
// base letters, and a character without any form becomes what `transliterate` gives for it
// (when given, "" for none), or "?".
enum class FoldTarget { ascii, cp437 };
struct FoldedText {
  std::string text;          // only the characters 32 to 126, and 128 to 255 for code page 437
  bool typographic = false;  // a quote, dash, ellipsis, symbol or letter was given another form
  bool unknown = false;      // a character without any form became "?"
};
using Transliteration = std::string (*)(char32_t);
FoldedText fold_text(std::string_view text, FoldTarget target, bool single_byte = false,
                     Transliteration transliterate = nullptr);

// Decodes the character at `pos` of UTF-8 text and moves `pos` past it; a malformed sequence
// is one byte of the Windows code page 1252, and with `single_byte` every byte is. A byte the
// code page leaves undefined gives no_character.
inline constexpr char32_t no_character = 0xFFFFFFFF;
char32_t decode_character(std::string_view text, std::size_t& pos, bool single_byte = false);

// A plain ASCII stand-in for a code, for terminals without UTF-8: box lines as + - |,
// blocks as #, other codes above 127 as '?'.
char cp437_ascii_fallback(std::uint8_t code);

}  // namespace vbtx
