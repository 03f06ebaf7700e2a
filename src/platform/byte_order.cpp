/*
 * Converts reals, record numbers and fixed-width text to and from raw bytes supplied by the
 * caller, and reads decimal text. The two real encoders reach the same layout by different routes,
 * one through floating point with rounding, the other by integer shifts. No state is kept between
 * calls; the caller provides four bytes for a real and `width` bytes for a text field.
 */
#include "platform/byte_order.h"

#include <bit>
#include <cmath>

#include "platform/run_time_error.h"

namespace vbtx {

double get_single(const std::uint8_t* p) {
  const int exponent = p[3];
  if (exponent == 0) return 0.0;
  const std::uint32_t mantissa =
      (static_cast<std::uint32_t>(p[2] | 0x80) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
  // The mantissa is taken as a 24-bit integer, so 24 comes off the exponent along with the bias:
  // bytes 00 00 20 84 (hex) give 10485760 * 2^(132 - 152) = 10.
  const double magnitude = std::ldexp(static_cast<double>(mantissa), exponent - 128 - 24);
  return (p[2] & 0x80) ? -magnitude : magnitude;
}

void put_single(std::uint8_t* p, double value) {
  if (value == 0.0 || !std::isfinite(value)) {
    if (!std::isfinite(value)) throw RunTimeError(err::overflow);
    p[0] = p[1] = p[2] = p[3] = 0;
    return;
  }
  const bool negative = value < 0;
  int e = 0;
  const double f = std::frexp(std::fabs(value), &e);  // f in [0.5, 1)
  auto mantissa = static_cast<std::uint64_t>(std::llround(std::ldexp(f, 24)));
  if (mantissa >= (1u << 24)) {  // rounding carried into a new bit
    // Halving brings 2^24 back to 2^23: 16777215.5 rounds to 16777216 and is stored with e = 25
    // instead of 24.
    mantissa >>= 1;
    ++e;
  }
  const int exponent = e + 128;
  // Exponent byte 0 means zero, so a magnitude still below 2^-128 after rounding cannot be held.
  if (exponent <= 0) {
    p[0] = p[1] = p[2] = p[3] = 0;
    return;
  }
  // Reached from 2^127 up, before any byte is written, so the field keeps its old content.
  if (exponent > 255) throw RunTimeError(err::overflow);
  p[0] = static_cast<std::uint8_t>(mantissa & 0xFF);
  p[1] = static_cast<std::uint8_t>((mantissa >> 8) & 0xFF);
  p[2] = static_cast<std::uint8_t>(((mantissa >> 16) & 0x7F) | (negative ? 0x80 : 0));
  p[3] = static_cast<std::uint8_t>(exponent);
}

void put_record_number(std::uint8_t* p, long record) {
  if (record < 0 || record > max_record_number) throw RunTimeError(err::overflow);
  // Without this case the implied leading bit would make 0 read back as 0.5.
  if (record == 0) {
    p[0] = p[1] = p[2] = p[3] = 0;
    return;
  }
  // The 24-bit mantissa holds the number shifted up until its leading bit is bit 23; that bit
  // is implied and its place carries the sign (0).
  const int bits = std::bit_width(static_cast<unsigned long>(record));
  // The range check keeps `bits` at 24 or less, so the shift count is not negative: 10 has 4 bits,
  // becomes 0xA00000 and gets exponent byte 132.
  const auto mantissa = static_cast<std::uint32_t>(record) << (24 - bits);
  p[0] = static_cast<std::uint8_t>(mantissa & 0xFF);
  p[1] = static_cast<std::uint8_t>((mantissa >> 8) & 0xFF);
  p[2] = static_cast<std::uint8_t>((mantissa >> 16) & 0x7F);
  p[3] = static_cast<std::uint8_t>(128 + bits);
}

std::optional<long> get_record_number(const std::uint8_t* p) {
  const int exponent = p[3];
  if (exponent == 0) return 0;
  if (p[2] & 0x80) return std::nullopt;  // negative
  const std::uint32_t mantissa =
      (static_cast<std::uint32_t>(p[2] | 0x80) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
  const int shift = exponent - 152;    // value = mantissa * 2^shift
  if (shift > 0) return std::nullopt;  // 2^24 or more
  if (shift == 0) return static_cast<long>(mantissa);
  // Must precede the mask below, whose shift count could otherwise reach 151.
  if (shift < -23) return std::nullopt;                             // below 1, and not 0
  if ((mantissa & ((1u << -shift) - 1)) != 0) return std::nullopt;  // a fraction
  return static_cast<long>(mantissa >> -shift);
}

long get_single_long(const std::uint8_t* p) {
  const double v = get_single(p);
  // Clamped before the cast, which is undefined for a value a long cannot hold; 2.0e9 fits even 32
  // bits.
  if (v > 2.0e9) return 2000000000L;
  if (v < -2.0e9) return -2000000000L;
  return static_cast<long>(v);
}

void put_text(std::uint8_t* p, std::size_t width, std::string_view text) {
  for (std::size_t i = 0; i < width; ++i) p[i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
}

std::string get_text(const std::uint8_t* p, std::size_t width) {
  return std::string(reinterpret_cast<const char*>(p), width);
}

// Strips trailing zero bytes as well as spaces; a field of nothing else gives an empty string.
std::string get_trimmed_text(const std::uint8_t* p, std::size_t width) {
  std::string s = get_text(p, width);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

long text_value(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Takes nine digits at most, leading zeros aside, so v fits a 32-bit long; further digits are
    // passed over: "12345678901" gives 123456789.
    if (v < 100000000L) v = v * 10 + (text[i] - '0');
  }
  return negative ? -v : v;
}

}  // namespace vbtx
