#pragma once
// Eight characters of a text at a time, as one 64-bit number, for the loops that run over
// every character of a transcript. The tests work on each byte of the number alone, so the
// byte order of the machine matters only where the first marked byte is found.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vbtx::importer::eight_bytes {

inline constexpr std::uint64_t ones = 0x0101010101010101ull;
inline constexpr std::uint64_t highs = 0x8080808080808080ull;
inline constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7Full;

// The eight bytes at `p`, which must all be readable.
inline std::uint64_t load(const char* p) {
  std::uint64_t x;
  std::memcpy(&x, p, 8);
  return x;
}

// The high bit of every byte of `x` that lies above m and below n (m < n <= 128); bytes of
// 128 and above never count.
constexpr std::uint64_t between(std::uint64_t x, unsigned m, unsigned n) {
  const std::uint64_t low = x & lows;
  return (ones * (127 + n) - low) & ~x & (low + ones * (127 - m)) & highs;
}

// The high bit of every byte of `x` that is not a printable ASCII character (32 to 126).
constexpr std::uint64_t unprintable(std::uint64_t x) { return ~between(x, 31, 127) & highs; }

// The high bit of every byte of `x` that is not a letter or a digit.
constexpr std::uint64_t non_alnum(std::uint64_t x) {
  return ~(between(x, '0' - 1, '9' + 1) | between(x | (ones * 0x20), 'a' - 1, 'z' + 1)) & highs;
}

// The place (0 to 7) of the first byte marked in a mask of high bits that is not 0.
inline std::size_t first_marked(std::uint64_t mask) {
  if constexpr (std::endian::native == std::endian::little)
    return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
  else
    return static_cast<std::size_t>(std::countl_zero(mask)) / 8;
}

}  // namespace vbtx::importer::eight_bytes
