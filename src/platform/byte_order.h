#pragma once
// The one unit that encodes numbers into the bytes of the suite's files.
//
// Fixed-length integers are 16-bit two's complement with the least-significant byte first.
// Reals are 4-byte singles in Microsoft Binary Format: byte 3 is the exponent with bias 128
// (0 means the value 0), bytes 0-2 the mantissa, least-significant byte first, whose leading
// 1 is implied and whose place, bit 7 of byte 2, carries the sign instead. Values are built
// by shifting bytes, never by casting structures, so the layout is the same on every host.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vbtx {

inline constexpr std::size_t int16_width = 2;
inline constexpr std::size_t single_width = 4;

inline std::int16_t get_int16(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

inline void put_int16(std::uint8_t* p, int value) {
  const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Decodes a Microsoft Binary Format single. Every bit pattern decodes to a finite value.
double get_single(const std::uint8_t* p);

// Encodes a value as a Microsoft Binary Format single, rounded to 24 bits of mantissa.
// Integers up to 16,777,216 are exact. Values too small for the format become 0; values too
// large throw the run-time error 6 (overflow).
void put_single(std::uint8_t* p, double value);

// A single that holds a record number or an offset, read back as an integer. Fractions are
// cut off; negative values and values that are not finite integers are returned as they fall
// (callers check the range they need).
long get_single_long(const std::uint8_t* p);

// Record numbers (of the master index: the first record of a chain, a chain's link, the next
// free record) are whole numbers stored as singles. These two encode and decode them with integer
// arithmetic only; the bytes are exactly those put_single writes for the same value, and
// get_record_number gives the value get_single reads whenever that value is a whole number.
inline constexpr long max_record_number = (1L << 24) - 1;  // every whole number up to it is exact
// Writes `record` (0 .. max_record_number) as a real; 0 is four zero bytes.
void put_record_number(std::uint8_t* p, long record);
// The whole number 0 .. max_record_number a real holds; nothing for a negative number, a
// fraction or a larger number. An exponent byte of 0 is 0, whatever the other bytes hold.
std::optional<long> get_record_number(const std::uint8_t* p);

// Fixed-width text fields: copies `text` into `width` bytes, cut or padded with spaces.
void put_text(std::uint8_t* p, std::size_t width, std::string_view text);

// Reads a fixed-width text field as it stands (padding included).
std::string get_text(const std::uint8_t* p, std::size_t width);

// Reads a fixed-width text field without its trailing spaces.
std::string get_trimmed_text(const std::uint8_t* p, std::size_t width);

// Decimal conversion of a text field as the DOS run time's VAL does it: leading blanks
// skipped, an optional sign, then digits up to the first other character; no digits gives 0.
long text_value(std::string_view text);

}  // namespace vbtx
