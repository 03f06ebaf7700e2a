#include "importer/line_tokens.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "importer/character_masks.h"

namespace vbtx::importer {

namespace {

// Dictionary texts carry a one-byte length.
constexpr std::size_t longest_word = 255;

// The digit of the punctuation printed directly after a word, by character.
constexpr std::array<std::uint8_t, 256> punctuation_digits = [] {
  std::array<std::uint8_t, 256> t{};
  t['.'] = digit::period;
  t[','] = digit::comma;
  t['?'] = digit::question;
  t[':'] = digit::colon;
  return t;
}();

int punctuation_digit(char c) { return punctuation_digits[static_cast<unsigned char>(c)]; }

// A word's token: the numbers of WordNumbers and the digits 0-9 fit without the clamp.
ImageToken word_token(int number, int d) {
  return ImageToken::of(static_cast<std::int16_t>(number), static_cast<std::int16_t>(d));
}

// Setting bit 5 of every character lowers A-Z and leaves the digits, the small letters and the
// joining characters as they are.
constexpr std::uint64_t lowering = 0x2020202020202020ull;

constexpr std::uint64_t exhibit_head = WordNumbers::head_of("exhibit");
// An exhibit number runs to at most this many characters; a longer run of digits after
// "exhibit" is a word of its own.
constexpr std::size_t longest_exhibit_number = 503;

// The eight characters at `p` as a little-endian number.
std::uint64_t load_eight(const char* p) {
  std::uint64_t x;
  std::memcpy(&x, p, 8);
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  return x;
}

void store_eight(char* to, std::uint64_t x) {
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  std::memcpy(to, &x, 8);
}

// The characters `from`..`from + length` in lower case at `to`, eight at a time: `to` has room
// for length + 8 characters and `from` that many readable ones.
void put_lower(char* to, const char* from, std::size_t length) {
  for (std::size_t k = 0; k < length; k += 8) store_eight(to + k, load_eight(from + k) | lowering);
}

// A word is a run of letters and digits with "'" or "-" between two of them and ":", ",", "."
// or "/" between two digits: the characters of a block that belong to words, given the
// masks of the blocks before and after it (empty ones at the ends of the line).
std::uint64_t word_characters(const CharacterMasks& previous, const CharacterMasks& current,
                              const CharacterMasks& next) {
  const std::uint64_t alnum_before = current.alnum << 1 | previous.alnum >> 63;
  const std::uint64_t alnum_after = current.alnum >> 1 | next.alnum << 63;
  const std::uint64_t digit_before = current.digit << 1 | previous.digit >> 63;
  const std::uint64_t digit_after = current.digit >> 1 | next.digit << 63;
  return current.alnum | (current.word_joiner & alnum_before & alnum_after) |
         (current.number_joiner & digit_before & digit_after);
}

// A token begins at the first character of a word and at every other character but the blank
// and the punctuation that follows a word directly (".", ",", "?" or ":" is the word's):
// the characters of a block where one begins, given its words and those of the block before.
std::uint64_t token_starts(const CharacterMasks& current, std::uint64_t word, std::uint64_t previous_word) {
  const std::uint64_t after_word = word << 1 | previous_word >> 63;
  const std::uint64_t word_punctuation = current.punctuation & ~word & after_word;
  return (word & ~after_word) | (current.printable & ~word & ~word_punctuation);
}

// A line as the tokenizer reads it: where it lies when the characters after it may be read,
// otherwise a copy with zeros after its end up to a whole number of 64-character blocks and
// eight more, so that every block and every eight characters from a word's start can be
// read; and for each block the characters that belong to words and those where a token
// begins.
class ClassedLine {
 public:
  // With `in_place`, the line_read_ahead characters after the line may be read: the line is
  // read where it lies.
  ClassedLine(std::string_view s, bool in_place) : n_(s.size()), blocks_((s.size() + 63) / 64) {
    const std::size_t room = blocks_ * 64 + 8;
    static_assert(line_read_ahead >= 64 + 8);
    if (blocks_ <= std::size(small_masks_) / 2) {
      masks_ = small_masks_;
    } else {
      large_masks_.resize(2 * blocks_);
      masks_ = large_masks_.data();
    }
    if (in_place) {
      text_ = s.data();
    } else {
      char* copy = small_text_;
      if (room > sizeof small_text_) {
        large_text_.resize(room);
        copy = large_text_.data();
      }
      if (n_ != 0) std::memcpy(copy, s.data(), n_);  // an empty line's text may be null
      std::memset(copy + n_, 0, room - n_);
      text_ = copy;
    }
    classify();
  }

  const char* text() const { return text_; }
  std::size_t size() const { return n_; }
  std::size_t blocks() const { return blocks_; }
  // The characters of block b that belong to words.
  std::uint64_t word(std::size_t b) const { return masks_[2 * b]; }
  // The characters of block b where a token begins and that are not taken yet by the token
  // before them ("exhibit 12" takes the start of "12").
  std::uint64_t& starts(std::size_t b) { return masks_[2 * b + 1]; }
  // The end of the word that holds the character at i.
  std::size_t word_end(std::size_t i) const {
    std::size_t b = i / 64;
    std::uint64_t outside = ~word(b) & (~std::uint64_t{0} << (i % 64));
    while (outside == 0) {
      if (++b == blocks_) return n_;
      outside = ~word(b);
    }
    const std::size_t end = 64 * b + static_cast<std::size_t>(std::countr_zero(outside));
    return end < n_ ? end : n_;
  }

 private:
  void classify() {
    if (blocks_ == 0) return;
    // The last block is looked at only as far as the line reaches; the characters after it
    // (blanks of the copy, or the next line) are in no class.
    auto masks_of = [&](std::size_t b) {
      return character_masks(text_ + 64 * b, std::min<std::size_t>(64, n_ - 64 * b));
    };
    CharacterMasks previous, current = masks_of(0), next;
    std::uint64_t previous_word = 0;
    for (std::size_t b = 0; b < blocks_; ++b) {
      if (b + 1 < blocks_)
        next = masks_of(b + 1);
      else
        next = CharacterMasks{};
      const std::uint64_t word = word_characters(previous, current, next);
      masks_[2 * b] = word;
      masks_[2 * b + 1] = token_starts(current, word, previous_word);
      previous = current;
      current = next;
      previous_word = word;
    }
  }

  std::size_t n_, blocks_;
  const char* text_;
  std::uint64_t* masks_;
  char small_text_[8 * 64 + 8];
  std::uint64_t small_masks_[2 * 8];
  std::vector<char> large_text_;
  std::vector<std::uint64_t> large_masks_;
};

// Appends the tokens of a word at `at` (longer than a dictionary text holds: in pieces) and
// returns the end of what it wrote.
ImageToken* put_word(std::string_view lower, int d, WordNumbers& words, ImageToken* at, int punctuation) {
  while (lower.size() > longest_word) {
    *at++ = word_token(words.number_of(lower.substr(0, longest_word)), d);
    lower.remove_prefix(longest_word);
    d = 0;
  }
  *at++ = word_token(words.number_of(lower), d + punctuation);
  return at;
}

// The capital digit of a word that begins with `c`.
int capital_digit(char c) { return static_cast<unsigned char>(c - 'A') < 26 ? digit::capital : 0; }

// Writes at `at` the token of the word from i to end, of at most sixteen characters, at `p`
// (of n characters, eight readable from every character of the word): its number, its capital
// digit and the punctuation directly after it. Returns the end of what it wrote, or nullptr,
// having written nothing, for "exhibit", which may take the number after it and is read in
// full. Inlined by force: called as a function, both readers' loops keep their state in
// memory around it (about a tenth more instructions for the whole conversion).
[[gnu::always_inline]] inline ImageToken* put_short_word(const char* p, std::size_t i, std::size_t end, std::size_t n,
                                                         WordNumbers& words, ImageToken* at) {
  const std::size_t length = end - i;
  const int d = capital_digit(p[i]) + (punctuation_digit(p[end]) & -static_cast<int>(end < n));
  if (length > 8) {
    // Nine to sixteen characters: lowered in two loads of eight.
    char lower[16];
    store_eight(lower, load_eight(p + i) | lowering);
    store_eight(lower + 8, load_eight(p + i + 8) | lowering);
    *at = word_token(words.number_of(std::string_view(lower, length), load_eight(lower)), d);
    return at + 1;
  }
  const std::uint64_t head = (load_eight(p + i) | lowering) & (~std::uint64_t{0} >> (64 - 8 * length));
  if (head == exhibit_head) [[unlikely]]
    return nullptr;
  // Eight characters at most: found by their first eight alone.
  *at = word_token(words.number_of_short(head, length), d);
  return at + 1;
}

// What the tokenizer needs of a line while it reads it.
struct LineReading {
  ClassedLine& line;
  WordNumbers& words;
  std::string& long_word;
};

// Reads the word that begins at i (in block b, whose token starts not yet read are `starts`)
// in full: any length, across blocks, "exhibit 12". Returns the end of the tokens written.
[[gnu::noinline]] ImageToken* read_word(LineReading& r, std::size_t b, std::uint64_t& starts, std::size_t i,
                                        ImageToken* at) {
  ClassedLine& line = r.line;
  const char* const p = line.text();
  const std::size_t n = line.size();
  // Marks the character at j, which follows the one being read, as taken by its token.
  auto take = [&](std::size_t j) {
    const std::uint64_t bit = std::uint64_t{1} << (j % 64);
    if (j / 64 == b)
      starts &= ~bit;
    else
      line.starts(j / 64) &= ~bit;
  };
  // The punctuation directly after a word (its character is no token start: see ClassedLine).
  auto punctuation_at = [&](std::size_t end) { return end < n ? punctuation_digit(p[end]) : 0; };
  std::size_t end = line.word_end(i);
  const std::size_t length = end - i;
  const int d = capital_digit(p[i]);
  std::string& long_word = r.long_word;
  if (length <= 8) {
    std::uint64_t head = load_eight(p + i) | lowering;
    head &= ~std::uint64_t{0} >> (64 - 8 * length);
    if (head == exhibit_head) {
      // "exhibit" followed by blanks and a word that begins with a digit is one word.
      std::size_t m = end;
      while (m < n && p[m] == ' ') ++m;
      std::size_t number_end = 0;
      if (m > end && m < n && p[m] >= '0' && p[m] <= '9' &&
          (number_end = line.word_end(m)) - m < longest_exhibit_number) {
        long_word.assign("exhibit ");
        const std::size_t from = long_word.size();
        long_word.resize(from + (number_end - m) + 8);
        put_lower(long_word.data() + from, p + m, number_end - m);
        long_word.resize(from + (number_end - m));
        take(m);
        return put_word(long_word, d, r.words, at, punctuation_at(number_end));
      }
    }
    const int punctuation = punctuation_at(end);
    *at++ = word_token(r.words.number_of_short(head, length), d + punctuation);
    return at;
  }
  const int punctuation = punctuation_at(end);
  if (length <= longest_word) {
    char lower[longest_word + 8];
    put_lower(lower, p + i, length);
    *at++ = word_token(r.words.number_of(std::string_view(lower, length), load_eight(lower)), d + punctuation);
    return at;
  }
  long_word.resize(length + 8);
  put_lower(long_word.data(), p + i, length);
  long_word.resize(length);
  return put_word(long_word, d, r.words, at, punctuation);
}

// The tokens of a line of fewer than 64 * Blocks characters whose line_read_ahead characters
// after it may be read, at `at`, in Blocks blocks of masks held in registers: most lines of a
// transcript take one block, nearly all the others two. Returns nullptr, having numbered no
// word that the full reading would not number in the same order, when the line holds a word
// longer than sixteen characters or "exhibit": such a line is read in full from its start
// again.
template <std::size_t Blocks>
ImageToken* put_block_line_tokens(const char* p, std::size_t n, WordNumbers& words, ImageToken* at) {
  // The blocks' masks, and an empty block on either side.
  CharacterMasks c[Blocks + 2];
  for (std::size_t b = 0; b < Blocks; ++b) {
    const std::size_t from = 64 * b;
    c[b + 1] = character_masks(p + from, n - from < 64 ? n - from : 64);
  }
  std::uint64_t word[Blocks + 2] = {};
  for (std::size_t b = 1; b <= Blocks; ++b) word[b] = word_characters(c[b - 1], c[b], c[b + 1]);
  std::uint64_t starts[Blocks];
  for (std::size_t b = 1; b <= Blocks; ++b) starts[b - 1] = token_starts(c[b], word[b], word[b - 1]);
  for (std::size_t b = 1; b <= Blocks; ++b) {
    const std::size_t base = 64 * (b - 1);
    const std::uint64_t w = word[b];
    for (std::uint64_t left = starts[b - 1]; left != 0; left &= left - 1) {
      const unsigned bit = static_cast<unsigned>(std::countr_zero(left));
      const std::size_t i = base + bit;
      if (!((w >> bit) & 1)) {
        *at++ = character_token(p[i]);
        continue;
      }
      // The masks are empty from n on, and n < 64 * Blocks: a word that runs to the end of
      // its block goes on in the next, every word ends at n at the latest, and the character
      // at its end can be read.
      const std::uint64_t outside = ~w & (~std::uint64_t{0} << bit);
      const std::size_t end = outside != 0 ? base + static_cast<std::size_t>(std::countr_zero(outside))
                                           : base + 64 + static_cast<std::size_t>(std::countr_zero(~word[b + 1]));
      if (end - i > 16) return nullptr;
      at = put_short_word(p, i, end, n, words, at);
      if (at == nullptr) return nullptr;
    }
  }
  return at;
}

}  // namespace

ImageToken* write_line_tokens(std::string_view s, WordNumbers& words, ImageToken* at, bool read_ahead) {
  if (read_ahead && s.size() < 128) {
    ImageToken* const end = s.size() < 64 ? put_block_line_tokens<1>(s.data(), s.size(), words, at)
                                          : put_block_line_tokens<2>(s.data(), s.size(), words, at);
    if (end != nullptr) return end;
  }
  ClassedLine line(s, read_ahead);
  const char* const p = line.text();
  const std::size_t n = line.size();
  std::string long_word;
  LineReading reading{line, words, long_word};
  for (std::size_t b = 0; b < line.blocks(); ++b) {
    const std::uint64_t word = line.word(b);
    std::uint64_t starts = line.starts(b);
    const std::size_t base = 64 * b;
    while (starts != 0) {
      const unsigned bit = static_cast<unsigned>(std::countr_zero(starts));
      starts &= starts - 1;
      const std::size_t i = base + bit;
      if (!((word >> bit) & 1)) {
        *at++ = character_token(p[i]);
        continue;
      }
      // Most words end within their block, run to at most sixteen characters and are not
      // "exhibit": those are read here, every other in read_word.
      const std::uint64_t outside = ~word & (~std::uint64_t{0} << bit);
      // Past the line the characters are in no class: a word that ends in the block ends at
      // n at the latest, and the character at its end can be read.
      const std::size_t end = base + static_cast<std::size_t>(std::countr_zero(outside | (outside == 0)));
      ImageToken* const after = outside != 0 && end - i <= 16 ? put_short_word(p, i, end, n, words, at) : nullptr;
      at = after != nullptr ? after : read_word(reading, b, starts, i, at);
    }
  }
  return at;
}

void append_line_tokens(std::string_view s, WordNumbers& words, std::vector<ImageToken>& out, bool read_ahead) {
  const std::size_t from = out.size();
  out.resize(from + s.size());
  out.resize(static_cast<std::size_t>(write_line_tokens(s, words, out.data() + from, read_ahead) - out.data()));
}

std::size_t read_designator(std::string_view s, ImageToken& token) {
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
  token = character_token(letter, d);
  return j;
}

}  // namespace vbtx::importer
