/*
 * Decides which characters form words and how far a word runs through a text, including
 * punctuation inside it.
 */
#include "viewer/text_words.h"

namespace vbtx {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool is_word_character(char c, bool high_codes) {
  const auto u = static_cast<unsigned char>(c);
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (high_codes && u >= 128);
}

std::size_t word_end(std::string_view s, std::size_t i, bool high_codes) {
  const std::size_t n = s.size();
  while (i < n) {
    if (is_word_character(s[i], high_codes)) {
      ++i;
      continue;
    }
    // Joining punctuation needs a neighbour on both sides, so a trailing mark ends the word:
    // "10:30," from 0 gives 5.
    if (i + 1 < n && i > 0) {
      const char c = s[i];
      if ((c == '\'' || c == '-') && is_word_character(s[i - 1], high_codes) &&
          is_word_character(s[i + 1], high_codes)) {
        ++i;
        continue;
      }
      // Digits are required here, so "3.5" is one word while "a.b" stops at 1.
      if ((c == ':' || c == ',' || c == '.' || c == '/') && is_digit(s[i - 1]) && is_digit(s[i + 1])) {
        ++i;
        continue;
      }
    }
    break;
  }
  return i;
}

}  // namespace vbtx
