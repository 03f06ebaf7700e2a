/*
 * Replaces exact matches in place, left to right, where a delimiter or a text edge stands on both
 * sides.
 */
#include "viewer/app/whole_word_replace.h"

namespace vbtx {

bool is_replace_delimiter(char c) {
  static constexpr std::string_view delimiters = " ~`!@#$%^&*()-_=+{[}]|\\':;?/>.<,\"\r\n";
  return delimiters.find(c) != std::string_view::npos;
}

int replace_whole_words(std::string& text, std::string_view search, std::string_view replacement) {
  if (search.empty()) return 0;
  int count = 0;
  std::size_t from = 0;
  while (from + search.size() <= text.size()) {
    const std::size_t at = text.find(search, from);
    if (at == std::string::npos) break;
    const std::size_t after = at + search.size();
    const bool starts_word = at == 0 || is_replace_delimiter(text[at - 1]);
    const bool ends_word = after == text.size() || is_replace_delimiter(text[after]);
    if (starts_word && ends_word) {
      text.replace(at, search.size(), replacement);
      from = at + replacement.size();
      ++count;
    } else {
      // A rejected match may overlap a valid one, so the scan moves on by one character only: "a
      // a" in "xa a a" fails at 1 and fits at 3.
      from = at + 1;
    }
  }
  return count;
}

}  // namespace vbtx
