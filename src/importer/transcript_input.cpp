#include "importer/transcript_input.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "importer/character_masks.h"
#include "importer/import_options.h"
#include "platform/cp437.h"

namespace vbtx::importer {

namespace {

[[noreturn]] void refuse_binary(const std::string& what) {
  throw TranscriptRefused("the file is not a plain-text transcript (" + what +
                          "). Import the transcript as the reporting firm delivered it: a text file or a PDF.");
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Signatures of the binary files a user may pick by mistake.
const char* binary_signature(std::string_view b) {
  struct Signature {
    std::string_view bytes;
    const char* name;
  };
  static const std::array<Signature, 12> signatures = {{
      {std::string_view("\x7f"
                        "ELF",
                        4),
       "it is a program"},
      {"MZ", "it is a Windows program"},
      {std::string_view("\xcf\xfa\xed\xfe", 4), "it is a program"},
      {"PK\x03\x04", "it is a ZIP archive or a word-processor document"},
      {std::string_view("\xd0\xcf\x11\xe0", 4), "it is a word-processor document"},
      {std::string_view("\x89PNG", 4), "it is an image"},
      {std::string_view("\xff\xd8\xff", 3), "it is an image"},
      {"GIF8", "it is an image"},
      {"II*", "it is an image"},
      {"MM", "it is an image"},
      {std::string_view("\x1f\x8b", 2), "it is a compressed file"},
      {"{\\rtf", "it is a word-processor document (RTF)"},
  }};
  for (const auto& s : signatures) {
    if (!starts_with(b, s.bytes)) continue;
    // "MM" and "II*" open TIFF images only with the next bytes of the signature; "MZ" and
    // "MM" are also how a text can begin.
    if (s.bytes == "MM" && !starts_with(b, std::string_view("MM\0*", 4))) continue;
    if (s.bytes == "II*" && !starts_with(b, std::string_view("II*\0", 4))) continue;
    if (s.bytes == "MZ" && (b.size() < 64 || std::memchr(b.data(), 0, std::min<std::size_t>(b.size(), 64)) == nullptr))
      continue;
    return s.name;
  }
  return nullptr;
}

enum class Utf16 { none, little, big };

// UTF-16 without a byte-order mark: text of mostly ASCII characters has a NUL in every other
// byte.
Utf16 guess_utf16(std::string_view b) {
  const std::size_t n = std::min<std::size_t>(b.size(), 4096) & ~std::size_t{1};
  if (n < 4) return Utf16::none;
  std::size_t even_zero = 0, odd_zero = 0;
  for (std::size_t i = 0; i < n; i += 2) {
    even_zero += b[i] == 0;
    odd_zero += b[i + 1] == 0;
  }
  const std::size_t pairs = n / 2;
  if (odd_zero * 10 >= pairs * 7 && even_zero * 20 < pairs) return Utf16::little;
  if (even_zero * 10 >= pairs * 7 && odd_zero * 20 < pairs) return Utf16::big;
  return Utf16::none;
}

std::string utf16_to_utf8(std::string_view b, Utf16 order) {
  std::string out;
  out.reserve(b.size() / 2 + 16);
  auto unit = [&](std::size_t i) -> char16_t {
    const auto lo = static_cast<unsigned char>(b[order == Utf16::little ? i : i + 1]);
    const auto hi = static_cast<unsigned char>(b[order == Utf16::little ? i + 1 : i]);
    return static_cast<char16_t>(hi << 8 | lo);
  };
  for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
    char32_t c = unit(i);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < b.size()) {
      const char16_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
    if (c == 0) refuse_binary("it holds NUL characters");
    out += c < 0x80 ? std::string(1, static_cast<char>(c)) : utf8_of(c);
  }
  return out;
}

bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    int extra = b >= 0xC2 && b < 0xE0 ? 1 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xF0 && b < 0xF5 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= n) return false;
    for (int k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

// Control characters that a text file holds: tab, line feed, vertical tab, form feed,
// carriage return, and the DOS end-of-file mark; escape sequences of printer codes too.
bool text_control(unsigned char c) {
  return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x1A || c == 0x1B;
}

}  // namespace

bool looks_like_pdf(std::string_view bytes) { return bytes.substr(0, 1024).find("%PDF-") != std::string_view::npos; }

TranscriptText decode_transcript_bytes(std::string_view bytes) {
  TranscriptText out;
  out.is_converted = true;
  if (starts_with(bytes, "\xff\xfe")) {
    out.converted = utf16_to_utf8(bytes.substr(2), Utf16::little);
    return out;
  }
  if (starts_with(bytes, "\xfe\xff")) {
    out.converted = utf16_to_utf8(bytes.substr(2), Utf16::big);
    return out;
  }
  if (const char* what = binary_signature(bytes)) refuse_binary(what);
  if (Utf16 order = guess_utf16(bytes); order != Utf16::none) {
    out.converted = utf16_to_utf8(bytes, order);
    return out;
  }
  out.is_converted = false;
  // One pass: NUL bytes, control characters and bytes above 127, 64 bytes at a time; only
  // the bytes above 127 and the control characters other than the line feed are looked at
  // one by one.
  std::size_t controls = 0;
  bool high = false;
  const std::size_t n = bytes.size();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  auto look_at = [&](unsigned char c) {
    if (c == 0) refuse_binary("it holds NUL bytes");
    if (c >= 0x80)
      high = true;
    else if (c < 32 && !text_control(c))
      ++controls;
  };
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64)
    for (std::uint64_t marked = unusual_bytes(bytes.data() + i); marked != 0; marked &= marked - 1)
      look_at(p[i + static_cast<std::size_t>(std::countr_zero(marked))]);
  for (; i < n; ++i) look_at(p[i]);
  if (controls * 200 > n + 200) refuse_binary("it holds control characters that text does not hold");
  if (starts_with(bytes, "\xef\xbb\xbf")) out.skip = 3;
  out.encoding =
      !high || valid_utf8(bytes.substr(out.skip)) ? TranscriptEncoding::utf8 : TranscriptEncoding::single_byte;
  return out;
}

}  // namespace vbtx::importer
