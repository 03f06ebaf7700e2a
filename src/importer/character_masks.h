#pragma once
// Sixty-four characters of a text at a time, as one bit a character for each class the
// tokenizer and the line reader ask about: bit i of a mask stands for character i of the block. Where the
// machine has SSE2 (every x86-64) sixteen characters are classed in a few instructions;
// elsewhere one at a time.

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

// The masks of the 64 characters at `p`, all of which must be readable; only the first
// 16 * `parts` are looked at (the masks of the others are 0).
inline CharacterMasks character_masks(const char* p, int parts = 4) {
  CharacterMasks m;
#if defined(__SSE2__)
  // x - low <= high - low, unsigned, as min(x - low, high - low) == x - low.
  const auto in_range = [](__m128i x, char low, char high) {
    const __m128i shifted = _mm_sub_epi8(x, _mm_set1_epi8(low));
    return _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(static_cast<char>(high - low))), shifted);
  };
  for (int part = 0; part < parts; ++part) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    const __m128i digit = in_range(x, '0', '9');
    const __m128i letter = in_range(_mm_or_si128(x, _mm_set1_epi8(0x20)), 'a', 'z');
    const __m128i word_joiner = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\'')), _mm_cmpeq_epi8(x, _mm_set1_epi8('-')));
    // ".", "," and ":" both join numbers and end words.
    const __m128i both = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(':')), _mm_cmpeq_epi8(x, _mm_set1_epi8(','))),
                                      _mm_cmpeq_epi8(x, _mm_set1_epi8('.')));
    const __m128i number_joiner = _mm_or_si128(both, _mm_cmpeq_epi8(x, _mm_set1_epi8('/')));
    const __m128i printable = in_range(x, 33, 126);
    const __m128i punctuation = _mm_or_si128(both, _mm_cmpeq_epi8(x, _mm_set1_epi8('?')));
    const int shift = 16 * part;
    auto bits = [](__m128i v) { return static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(v))); };
    m.alnum |= bits(_mm_or_si128(digit, letter)) << shift;
    m.digit |= bits(digit) << shift;
    m.word_joiner |= bits(word_joiner) << shift;
    m.number_joiner |= bits(number_joiner) << shift;
    m.printable |= bits(printable) << shift;
    m.punctuation |= bits(punctuation) << shift;
  }
#else
  for (int i = 0; i < 16 * parts; ++i) {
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
  for (int part = 0; part < 4; ++part) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    const __m128i shifted = _mm_sub_epi8(x, _mm_set1_epi8(32));
    const __m128i printable = _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(126 - 32)), shifted);
    m |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(~_mm_movemask_epi8(printable))) << (16 * part);
  }
#else
  for (int i = 0; i < 64; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c < 32 || c > 126) m |= std::uint64_t{1} << i;
  }
#endif
  return m;
}

// The bytes of the 64 at `p` that text does not hold as such: the bytes above 127 and the
// control characters other than the tab, line feed, vertical tab, form feed, carriage return,
// end-of-file mark (26) and escape (27).
inline std::uint64_t unusual_bytes(const char* p) {
  std::uint64_t m = 0;
#if defined(__SSE2__)
  for (int part = 0; part < 4; ++part) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    // Bytes 32 to 127 are the usual ones; of the bytes below 32, 9 to 13, 26 and 27.
    const __m128i shifted = _mm_sub_epi8(x, _mm_set1_epi8(32));
    const __m128i usual_ascii = _mm_cmpeq_epi8(_mm_min_epu8(shifted, _mm_set1_epi8(127 - 32)), shifted);
    const __m128i formatting_shifted = _mm_sub_epi8(x, _mm_set1_epi8(9));
    const __m128i formatting =
        _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(formatting_shifted, _mm_set1_epi8(13 - 9)), formatting_shifted),
                     _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(26)), _mm_cmpeq_epi8(x, _mm_set1_epi8(27))));
    m |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(~_mm_movemask_epi8(_mm_or_si128(usual_ascii, formatting))))
         << (16 * part);
  }
#else
  for (int i = 0; i < 64; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    const bool usual = (c >= 32 && c <= 127) || (c >= 9 && c <= 13) || c == 26 || c == 27;
    if (!usual) m |= std::uint64_t{1} << i;
  }
#endif
  return m;
}

}  // namespace vbtx::importer
