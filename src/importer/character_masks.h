#pragma once
// Sixty-four characters of a text at a time, as one bit a character for each class the
// tokenizer and the line reader ask about: bit i of a mask stands for character i of the
// block. Where the machine has SSE2 (every x86-64) sixteen characters are classed in a few
// instructions; elsewhere one at a time.

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vbtx::importer {

struct CharacterMasks {
  std::uint64_t alnum = 0;          // a letter or a digit
  std::uint64_t digit = 0;          // 0-9
  std::uint64_t word_joiner = 0;    // "'" and "-"
  std::uint64_t number_joiner = 0;  // ":", ",", "." and "/"
  std::uint64_t printable = 0;      // 33 to 126: printable and not a blank
  std::uint64_t punctuation = 0;    // ".", ",", "?" and ":"
};

#if defined(__SSE2__)
namespace sixteen {

inline __m128i load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i equal(__m128i x, char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); }
// The characters from `low` to `high`: x - low <= high - low, unsigned, as
// min(x - low, high - low) == x - low.
inline __m128i in_range(__m128i x, char low, char high) {
  const __m128i shifted = _mm_sub_epi8(x, _mm_set1_epi8(low));
  return _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(static_cast<char>(high - low))), shifted);
}
// One bit a character, the first character's lowest.
inline std::uint64_t bits(__m128i v) { return static_cast<std::uint16_t>(_mm_movemask_epi8(v)); }

}  // namespace sixteen
#endif

// The masks of the first `length` (1 to 64) characters at `p`; the characters up to the next
// multiple of 16 must be readable, and those past `length` are in no class.
inline CharacterMasks character_masks(const char* p, std::size_t length = 64) {
  CharacterMasks m;
#if defined(__SSE2__)
  using namespace sixteen;
  for (std::size_t at = 0; at < length; at += 16) {
    const __m128i x = load(p + at);
    const __m128i digit = in_range(x, '0', '9');
    const __m128i letter = in_range(_mm_or_si128(x, _mm_set1_epi8(0x20)), 'a', 'z');
    // ".", "," and ":" both join numbers and end words.
    const __m128i both = _mm_or_si128(_mm_or_si128(equal(x, ':'), equal(x, ',')), equal(x, '.'));
    m.alnum |= bits(_mm_or_si128(digit, letter)) << at;
    m.digit |= bits(digit) << at;
    m.word_joiner |= bits(_mm_or_si128(equal(x, '\''), equal(x, '-'))) << at;
    m.number_joiner |= bits(_mm_or_si128(both, equal(x, '/'))) << at;
    m.printable |= bits(in_range(x, 33, 126)) << at;
    m.punctuation |= bits(_mm_or_si128(both, equal(x, '?'))) << at;
  }
  if (length < 64) {
    const std::uint64_t inside = (std::uint64_t{1} << length) - 1;
    m.alnum &= inside;
    m.digit &= inside;
    m.word_joiner &= inside;
    m.number_joiner &= inside;
    m.printable &= inside;
    m.punctuation &= inside;
  }
#else
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    const std::uint64_t bit = std::uint64_t{1} << i;
    const bool digit = c >= '0' && c <= '9';
    const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    if (digit) m.digit |= bit;
    if (digit || letter) m.alnum |= bit;
    if (c == '\'' || c == '-') m.word_joiner |= bit;
    if (c == ':' || c == ',' || c == '.' || c == '/') m.number_joiner |= bit;
    if (c >= 33 && c <= 126) m.printable |= bit;
    if (c == '.' || c == ',' || c == '?' || c == ':') m.punctuation |= bit;
  }
#endif
  return m;
}

// The bytes of the 64 at `p` that are not printable ASCII (32 to 126): line breaks, form feeds,
// other control characters and the bytes of other code pages.
inline std::uint64_t unprintable_bytes(const char* p) {
  std::uint64_t m = 0;
#if defined(__SSE2__)
  using namespace sixteen;
  for (int at = 0; at < 64; at += 16) m |= bits(in_range(load(p + at), 32, 126)) << at;
  return ~m;
#else
  for (int i = 0; i < 64; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c < 32 || c > 126) m |= std::uint64_t{1} << i;
  }
  return m;
#endif
}

// The bytes of the 64 at `p` other than printable ASCII, DEL and the line feed: the bytes
// above 127 and the control characters but the line feed, for the binary check to look at
// one by one (most of them are tabs, form feeds and carriage returns, which text holds).
inline std::uint64_t unusual_bytes(const char* p) {
  std::uint64_t m = 0;
#if defined(__SSE2__)
  using namespace sixteen;
  for (int at = 0; at < 64; at += 16) {
    const __m128i x = load(p + at);
    // Signed, the bytes above 127 are below 0.
    m |= bits(_mm_or_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(31)), equal(x, '\n'))) << at;
  }
  return ~m;
#else
  for (int i = 0; i < 64; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if ((c < 32 && c != '\n') || c > 127) m |= std::uint64_t{1} << i;
  }
  return m;
#endif
}

}  // namespace vbtx::importer
