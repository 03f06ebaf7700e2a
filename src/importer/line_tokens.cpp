#include "importer/line_tokens.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "importer/eight_bytes.h"

namespace vbtx::importer {

namespace {

// Dictionary texts carry a one-byte length.
constexpr std::size_t longest_word = 255;

// What the tokenizer asks of a character, one table look-up for all of it.
enum CharacterClass : std::uint8_t {
  alnum = 1,          // a letter or a digit
  digit_class = 2,    // a digit
  capital = 4,        // A-Z
  word_joiner = 8,    // "'" and "-": part of a word between two letters or digits
  number_joiner = 16  // ":", ",", "." and "/": part of a word between two digits
};

constexpr std::array<std::uint8_t, 256> character_classes = [] {
  std::array<std::uint8_t, 256> t{};
  for (int c = '0'; c <= '9'; ++c) t[c] = alnum | digit_class;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = alnum;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = alnum | capital;
  t['\''] = t['-'] = word_joiner;
  t[':'] = t[','] = t['.'] = t['/'] = number_joiner;
  return t;
}();

std::uint8_t class_of(char c) { return character_classes[static_cast<unsigned char>(c)]; }

int punctuation_digit(char c) {
  switch (c) {
    case '.': return digit::period;
    case ',': return digit::comma;
    case '?': return digit::question;
    case ':': return digit::colon;
    default: return 0;
  }
}

// The end of the word that begins with the letter or digit at `i` (the rules of word_end in
// text_words.h).
std::size_t scan_word(const char* p, std::size_t i, std::size_t n) {
  std::size_t j = i + 1;
  for (;;) {
    while (j < n && (class_of(p[j]) & alnum)) ++j;
    // p[j - 1] is a letter or a digit here.
    if (j + 1 >= n) return j;
    const std::uint8_t c = class_of(p[j]);
    const std::uint8_t after = class_of(p[j + 1]);
    if ((c & word_joiner) && (after & alnum)) {
      j += 2;
    } else if ((c & number_joiner) && (class_of(p[j - 1]) & digit_class) && (after & digit_class)) {
      j += 2;
    } else {
      return j;
    }
  }
}

// The lower-case form of the characters of a word: setting bit 5 lowers A-Z and leaves the
// digits, the small letters and the joining characters as they are.
char* put_lower(char* to, const char* from, std::size_t length) {
  for (std::size_t k = 0; k < length; ++k) to[k] = static_cast<char>(from[k] | 0x20);
  return to + length;
}

// A word's token: the numbers of WordNumbers and the digits 0-9 fit without the clamp.
ImageToken word_token(int number, int d) {
  return ImageToken::of(static_cast<std::int16_t>(number), static_cast<std::int16_t>(d));
}

// Reads the word that begins with the letter or digit at `i` into `buffer` in lower case
// (eight characters at a time where eight remain in the text) and returns its end; `length`
// is its length. A word longer than longest_word is read only that far: `length` is then
// longest_word + 1 and the end is not the word's. `buffer` holds longest_word + 9 characters.
std::size_t read_word(const char* p, std::size_t i, std::size_t n, char* buffer, std::size_t& length) {
  std::size_t j = i, k = 0;
  for (;;) {
    // The run of letters and digits from j.
    for (;;) {
      if (j + 8 <= n) {
        const std::uint64_t x = eight_bytes::load(p + j);
        const std::uint64_t lowered = x | (eight_bytes::ones * 0x20);
        std::memcpy(buffer + k, &lowered, 8);
        const std::uint64_t stop = eight_bytes::non_alnum(x);
        if (stop == 0) {
          j += 8;
          k += 8;
          if (k > longest_word) {
            length = longest_word + 1;
            return j;
          }
          continue;
        }
        const std::size_t run = eight_bytes::first_marked(stop);
        j += run;
        k += run;
        break;
      }
      while (j < n && (class_of(p[j]) & alnum)) {
        buffer[k++] = static_cast<char>(p[j++] | 0x20);
        if (k > longest_word) {
          length = longest_word + 1;
          return j;
        }
      }
      break;
    }
    length = k;
    // p[j - 1] is a letter or a digit: a joining character between two of them stays.
    if (j + 1 >= n) return j;
    const std::uint8_t c = class_of(p[j]);
    if (!(c & (word_joiner | number_joiner))) return j;
    const std::uint8_t after = class_of(p[j + 1]);
    const bool joined =
        (c & word_joiner) ? (after & alnum) != 0 : (class_of(p[j - 1]) & digit_class) && (after & digit_class);
    if (!joined) return j;
    buffer[k++] = p[j++];
    if (k > longest_word) {
      length = longest_word + 1;
      return j;
    }
  }
}

}  // namespace

void append_line_tokens(std::string_view s, WordNumbers& words, std::vector<ImageToken>& out) {
  const std::size_t n = s.size();
  const char* const p = s.data();
  std::string long_word;
  char buffer[512];
  std::memset(buffer, 0, 8);
  std::size_t i = 0;
  while (i < n) {
    const char c = p[i];
    if (c == ' ') {
      ++i;
      continue;
    }
    const std::uint8_t cls = class_of(c);
    if (!(cls & alnum)) {
      if (c > ' ' && c < 127) out.push_back(character_token(c));
      ++i;
      continue;
    }
    std::size_t length;
    std::size_t end = read_word(p, i, n, buffer, length);
    std::string_view word;
    std::uint64_t head = 0;
    if (length <= longest_word) {
      std::size_t k = length;
      if (k == 7 && std::string_view(buffer, 7) == "exhibit") {
        // "exhibit" followed by blanks and a word that begins with a digit is one word.
        std::size_t m = end;
        while (m < n && p[m] == ' ') ++m;
        if (m > end && m < n && (class_of(p[m]) & digit_class)) {
          const std::size_t number_end = scan_word(p, m, n);
          if (number_end - m < sizeof buffer - 8) {
            buffer[k++] = ' ';
            k = static_cast<std::size_t>(put_lower(buffer + k, p + m, number_end - m) - buffer);
            end = number_end;
          }
        }
      }
      word = std::string_view(buffer, k);
      head = WordNumbers::head_of_padded(buffer, k);
    } else {
      // An overlong run (no word of a transcript is this long) is kept in pieces.
      end = scan_word(p, i, n);
      long_word.resize(end - i);
      put_lower(long_word.data(), p + i, end - i);
      word = long_word;
    }
    int d = (cls & capital) ? digit::capital : 0;
    while (word.size() > longest_word) {
      out.push_back(word_token(words.number_of(word.substr(0, longest_word)), d));
      word.remove_prefix(longest_word);
      d = 0;
      head = WordNumbers::head_of(word);
    }
    i = end;
    if (i < n) {
      if (int punctuation = punctuation_digit(p[i])) {
        d += punctuation;
        ++i;
      }
    }
    out.push_back(word_token(words.number_of(word, head), d));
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
