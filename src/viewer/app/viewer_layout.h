#pragma once
// Small text helpers of the viewer's screens.

#include <string>
#include <string_view>

namespace vbtx {

// The decimal digits of `value` right-aligned in `width` columns (wider values stand whole).
inline std::string right_aligned(long value, std::size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// `text` cut or padded with spaces to `width` characters.
inline std::string padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// The page range of the document stands at row 2 from this column.
inline constexpr int page_range_column = 69;

// "1 hit in this document", "8 hits in this document".
inline std::string hits_in_document(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " hit" : " hits") + " in this document";
}

}  // namespace vbtx
