#pragma once
// Code page 437, the character set of the PC text screen, as Unicode: one 256-entry table.
// Codes 0-31 and 127 are the PC's graphic symbols (smileys, arrows, the house), as the
// screen shows them; 32-126 are ASCII.

#include <array>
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
// A plain ASCII stand-in for a code, for terminals without UTF-8: box lines as + - |,
// blocks as #, other codes above 127 as '?'.
char cp437_ascii_fallback(std::uint8_t code);

}  // namespace vbtx
