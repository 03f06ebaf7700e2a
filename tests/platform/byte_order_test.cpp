/*
 * Pins the exact bytes of the four-byte single and the 16-bit integer, in both directions, and the
 * way text_value reads numbers from text. Values are written into small byte arrays and read back
 * from them, so a change of layout shows up even if writer and reader still agree with each other.
 */
#include "platform/byte_order.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/run_time_error.h"

namespace vbtx {
namespace {

using Bytes = std::array<std::uint8_t, 4>;

Bytes encode(double v) {
  Bytes b{};
  put_single(b.data(), v);
  return b;
}

TEST(SingleTest, KnownValuesAreByteExact) {
  struct Case {
    double value;
    Bytes bytes;
  };
  // The last byte is the exponent, 0x81 for 1.0, and the third holds the sign bit above the top
  // mantissa bits, without the leading 1. So 10.0 = 1.25 * 2^3 gives 0x84 and 0.25 * 128 = 0x20.
  const Case cases[] = {
      {1.0, {0x00, 0x00, 0x00, 0x81}},        {3.0, {0x00, 0x00, 0x40, 0x82}}, {-1.0, {0x00, 0x00, 0x80, 0x81}},
      {0.0, {0x00, 0x00, 0x00, 0x00}},        {0.5, {0x00, 0x00, 0x00, 0x80}}, {10.0, {0x00, 0x00, 0x20, 0x84}},
      {16777215.0, {0xFF, 0xFF, 0x7F, 0x98}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encode(c.value), c.bytes) << c.value;
    EXPECT_EQ(get_single(c.bytes.data()), c.value) << c.value;
  }
}

TEST(SingleTest, EveryRecordNumberRoundTrips) {
  // 16777215 is 2^24 - 1, the largest number that fills the 24-bit mantissa.
  for (long n = 0; n <= 16777215L; ++n) {
    const Bytes b = encode(static_cast<double>(n));
    ASSERT_EQ(get_single_long(b.data()), n);
  }
}

TEST(SingleTest, ZeroExponentIsZeroWhateverTheMantissa) {
  const Bytes b{0x12, 0x34, 0xD6, 0x00};
  EXPECT_EQ(get_single(b.data()), 0.0);
}

TEST(SingleTest, TooLargeIsOverflow) {
  Bytes b{};
  try {
    put_single(b.data(), 1e40);
    FAIL();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), err::overflow);
  }
}

TEST(Int16Test, LittleEndianTwosComplement) {
  std::uint8_t b[2];
  // -31027 + 65536 = 34509 = 0x86CD, stored low byte first.
  put_int16(b, -31027);
  EXPECT_EQ(b[0], 0xCD);
  EXPECT_EQ(b[1], 0x86);
  EXPECT_EQ(get_int16(b), -31027);
  put_int16(b, 32767);
  EXPECT_EQ(get_int16(b), 32767);
  put_int16(b, -32768);
  EXPECT_EQ(get_int16(b), -32768);
}

TEST(TextValueTest, ReadsLikeTheRunTime) {
  EXPECT_EQ(text_value("  12"), 12);
  EXPECT_EQ(text_value("0012"), 12);
  EXPECT_EQ(text_value("    "), 0);
  // Reading stops at the first character that cannot belong to the number.
  EXPECT_EQ(text_value("-7x"), -7);
  EXPECT_EQ(text_value("10001"), 10001);
}

}  // namespace
}  // namespace vbtx
