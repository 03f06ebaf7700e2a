#include "importer/line_tokens.h"

#include <string>

#include "viewer/text_words.h"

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

void append_lower(std::string& to, std::string_view s) {
  for (char c : s) to.push_back(lower(c));
}

}  // namespace

void append_line_tokens(std::string_view s, WordNumbers& words, std::vector<ImageToken>& out) {
  const std::size_t n = s.size();
  std::string word;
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
    word.clear();
    append_lower(word, s.substr(i, end - i));
    if (word == "exhibit") {
      std::size_t j = end;
      while (j < n && s[j] == ' ') ++j;
      if (j > end && j < n && is_digit(s[j])) {
        std::size_t number_end = word_end(s, j);
        word.push_back(' ');
        append_lower(word, s.substr(j, number_end - j));
        end = number_end;
      }
    }
    int d = is_letter(c) && c <= 'Z' ? digit::capital : 0;
    // An overlong run (no word of a transcript is this long) is kept in pieces.
    while (word.size() > longest_word) {
      out.push_back({words.number_of(word.substr(0, longest_word)), d});
      word.erase(0, longest_word);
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
