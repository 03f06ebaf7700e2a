#include "importer/line_tokens.h"

#include <string>

namespace vbtx::importer {

namespace {

// Dictionary texts carry a one-byte length.
constexpr std::size_t longest_word = 255;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_alnum(char c) { return is_digit(c) || is_letter(c); }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

int punctuation_digit(char c) {
  switch (c) {
    case '.': return digit::period;
    case ',': return digit::comma;
    case '?': return digit::question;
    case ':': return digit::colon;
    default: return 0;
  }
}

// The end of the word that begins at `i`.
std::size_t word_end(std::string_view s, std::size_t i) {
  const std::size_t n = s.size();
  while (i < n) {
    if (is_alnum(s[i])) {
      ++i;
      continue;
    }
    if (i + 1 < n && i > 0) {
      char c = s[i];
      if ((c == '\'' || c == '-') && is_alnum(s[i - 1]) && is_alnum(s[i + 1])) {
        ++i;
        continue;
      }
      if ((c == ':' || c == ',' || c == '.' || c == '/') && is_digit(s[i - 1]) && is_digit(s[i + 1])) {
        ++i;
        continue;
      }
    }
    break;
  }
  return i;
}

// Writes the lower-case form of `s` at `to` and returns its end.
char* put_lower(char* to, std::string_view s) {
  for (char c : s) *to++ = lower(c);
  return to;
}

}  // namespace

void append_line_tokens(std::string_view s, WordNumbers& words, std::vector<ImageToken>& out) {
  const std::size_t n = s.size();
  // A word of a line and "exhibit" with its number fit here; longer runs are cut below.
  std::string long_word;
  char buffer[512];
  std::size_t i = 0;
  while (i < n) {
    char c = s[i];
    if (c == ' ') {
      ++i;
      continue;
    }
    if (!is_alnum(c)) {
      if (c > ' ' && c < 127) out.push_back(character_token(c));
      ++i;
      continue;
    }
    std::size_t end = word_end(s, i);
    std::string_view word;
    if (end - i <= longest_word) {
      char* stop = put_lower(buffer, s.substr(i, end - i));
      if (stop - buffer == 7 && std::string_view(buffer, 7) == "exhibit") {
        std::size_t j = end;
        while (j < n && s[j] == ' ') ++j;
        if (j > end && j < n && is_digit(s[j])) {
          std::size_t number_end = word_end(s, j);
          if (number_end - j < sizeof buffer - 8) {
            *stop++ = ' ';
            stop = put_lower(stop, s.substr(j, number_end - j));
            end = number_end;
          }
        }
      }
      word = std::string_view(buffer, static_cast<std::size_t>(stop - buffer));
    } else {
      long_word.assign(s.substr(i, end - i));
      for (char& ch : long_word) ch = lower(ch);
      word = long_word;
    }
    int d = is_letter(c) && c <= 'Z' ? digit::capital : 0;
    // An overlong run (no word of a transcript is this long) is kept in pieces.
    while (word.size() > longest_word) {
      out.push_back({words.number_of(word.substr(0, longest_word)), d});
      word.remove_prefix(longest_word);
      d = 0;
    }
    i = end;
    if (i < n) {
      if (int p = punctuation_digit(s[i])) {
        d += p;
        ++i;
      }
    }
    out.push_back({words.number_of(word), d});
  }
}

std::size_t append_designator(std::string_view s, std::vector<ImageToken>& out) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i >= s.size() || (s[i] != 'Q' && s[i] != 'A')) return 0;
  char letter = static_cast<char>(s[i] + 32);
  std::size_t j = i + 1;
  int d = digit::capital;
  if (j < s.size() && (s[j] == '.' || s[j] == ':')) {
    d += punctuation_digit(s[j]);
    ++j;
  }
  if (j < s.size() && s[j] != ' ') return 0;
  out.push_back(character_token(letter, d));
  return j;
}

}  // namespace vbtx::importer
