#pragma once
// Text cut, padded and aligned to a number of screen columns, as every screen and report
// line of the suite lays out its fields.

#include <cstddef>
#include <string>
#include <string_view>

namespace vbtx {

// The decimal digits of `value` right-aligned in `width` columns (wider values stand whole).
inline std::string right_aligned(long value, std::size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// `text` cut or padded with blanks to `width` characters.
inline std::string padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace vbtx
