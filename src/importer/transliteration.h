#pragma once
// Letters that neither ASCII nor code page 437 hold, turned into the nearest plain letters
// ("ř" into "r", "Ł" into "L", "ễ" into "e") by the C library's transliteration (iconv's
// ASCII//TRANSLIT under a UTF-8 locale), so that a name keeps its letters and stays one word.

#include <string>
#include <string_view>

namespace vbtx::importer {

// The ASCII form of one character, or "" when the C library knows none. Safe to call from
// several threads at once.
std::string ascii_transliteration(char32_t character);

// The code page 437 bytes of a UTF-8 text typed on the command line: every character the
// code page holds is kept as the screens show it ("É", "ñ", "ü"), every other one is
// transliterated (curly quotes become straight ones, "ř" becomes "r"), and what has no form
// at all becomes "?". Bytes that are not valid UTF-8 are taken as Windows-1252 characters.
std::string cp437_field_text(std::string_view utf8);

}  // namespace vbtx::importer
