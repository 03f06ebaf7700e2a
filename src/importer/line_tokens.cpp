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

// Writes the lower-case form of `s` at `to` and returns its end.
char* put_lower(char* to, std::string_view s) {
  for (char c : s) *to++ = lower(c);
  return to;
}

}  // namespace

void append_line_tokens(std::string_view s, WordNumbers& words, std::vector<ImageToken>& out) {
  const std::size_t n = s.size();
  const char* const p = s.data();
  std::string long_word;
  char buffer[512];
  std::size_t i = 0;
  while (i < n) {
    const char c = p[i];
    if (c == ' ') {
      ++i;
      continue;
    }
    if (!is_alnum(c)) {
      if (c > ' ' && c < 127) out.push_back(character_token(c));
      ++i;
      continue;
    }
    // The word, lowered and hashed as it is read (the rules of word_end).
    std::size_t j = i;
    std::size_t k = 0;
    std::uint32_t hash = WordNumbers::hash_start;
    while (j < n && k < longest_word + 1) {
      const char ch = p[j];
      bool take = is_alnum(ch);
      if (!take && j + 1 < n && j > i) {
        if (ch == '\'' || ch == '-')
          take = is_alnum(p[j - 1]) && is_alnum(p[j + 1]);
        else if (ch == ':' || ch == ',' || ch == '.' || ch == '/')
          take = is_digit(p[j - 1]) && is_digit(p[j + 1]);
      }
      if (!take) break;
      const char low = lower(ch);
      buffer[k++] = low;
      hash = WordNumbers::hash_step(hash, low);
      ++j;
    }
    std::size_t end = j;
    std::string_view word;
    if (k <= longest_word) {
      if (k == 7 && std::string_view(buffer, 7) == "exhibit") {
        std::size_t m = end;
        while (m < n && p[m] == ' ') ++m;
        if (m > end && m < n && is_digit(p[m])) {
          const std::size_t number_end = word_end(s, m);
          if (number_end - m < sizeof buffer - 8) {
            buffer[k++] = ' ';
            k = static_cast<std::size_t>(put_lower(buffer + k, s.substr(m, number_end - m)) - buffer);
            end = number_end;
          }
        }
        word = std::string_view(buffer, k);
        hash = WordNumbers::hash_of(word);
      } else {
        word = std::string_view(buffer, k);
        hash = WordNumbers::hash_end(hash);
      }
    } else {
      // An overlong run (no word of a transcript is this long) is kept in pieces.
      end = word_end(s, i);
      long_word.assign(s.substr(i, end - i));
      for (char& ch : long_word) ch = lower(ch);
      word = long_word;
      hash = 0;
    }
    int d = is_letter(c) && c <= 'Z' ? digit::capital : 0;
    while (word.size() > longest_word) {
      out.push_back({words.number_of(word.substr(0, longest_word)), d});
      word.remove_prefix(longest_word);
      d = 0;
      hash = 0;
    }
    i = end;
    if (i < n) {
      if (int punctuation = punctuation_digit(p[i])) {
        d += punctuation;
        ++i;
      }
    }
    out.push_back({hash != 0 ? words.number_of(word, hash) : words.number_of(word), d});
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
