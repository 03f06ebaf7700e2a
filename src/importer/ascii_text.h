#pragma once
// Turns one line of a transcript as delivered (UTF-8, or bytes of the Windows code page where
// the text is not valid UTF-8) into the printable ASCII that the text format holds.

#include <string>
#include <string_view>

namespace vbtx::importer {

struct AsciiLine {
  std::string text;          // only the characters 32 to 126
  bool typographic = false;  // curly quotes, dashes, ellipses or accented letters were replaced
  bool unknown = false;      // a character without an ASCII form became "?"
};

// Curly quotes become straight quotes; a single dash of any kind between two letters or digits
// becomes "-" (a hyphen that was typeset as a dash), any other dash or run of dashes "--";
// an ellipsis "..."; accented Latin letters their base letter; tabs, no-break and other
// spaces a space; control characters a space; soft hyphens and byte-order marks vanish; any
// other letter is transliterated ("ř" to "r", "Ł" to "L"), and only a character without any
// ASCII form becomes "?". With `single_byte` every byte is a character of the Windows code
// page 1252 (a Latin-1 or Windows-1252 transcript).
AsciiLine to_ascii(std::string_view line, bool single_byte = false);

}  // namespace vbtx::importer
