#pragma once
// The .D file of a document: the dictionary block, preceded on disk by a 7-byte memory-image
// header (byte 0 0xFD, int16 segment, int16 offset, 16-bit block length), so block byte b is
// file byte b + 7. Offsets below count from the start of the block.
//
// Block header: word count int16 (0-1), offset of the alphabetical table as a single (2-5),
// offset of the pointer table as a single (6-9), 28 int16 initial-letter entries (10-65).
// Pointer table: entry of word v at pointer offset + 2 * (v - 1) holds (offset of the word's
// text) - 32000, so texts may lie up to offset 64767. A text is a length byte and that many
// characters. Alphabetical table: entry i (from 1) at alphabetical offset + 2 * (i - 1) holds
// the word number of the i-th word in alphabetical order.
//
// Layout the document writer uses (readers rely only on the fields above): header, pointer
// table (words 1 to word count; words 1-130 share one empty text), the texts, the alphabetical
// table. The alphabetical table lists the words numbered 431 and above (word count - 430
// entries) in byte order of their lower-case texts. The section of a word is (code of its first
// character) - 95, limited to 1..28: digits and punctuation in section 1, a..z in 2..27, later
// codes in 28. Initial-letter entry k (1..28) is the alphabetical position of the first word
// whose section is k or more, or word count - 430 when there is none; entries 29-31 are word
// count - 430. A scan of section L runs over positions entry L to entry L + 1 inclusive and
// compares the first letter (the one extra word at the end is harmless).
//
// Words 131-430 are the common words: they have texts but no chains and are not in the
// alphabetical table.
//
// Damaged files: loading checks the image header, the block length against the file, the table
// offsets and every pointer and alphabetical entry; a block that fails is error 62 (input past
// end) and a missing file error 53. After a successful load every accessor is safe.

#include <array>
#include <cstdint>
#include <filesystem>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace vbtx {

namespace dictionary_file {
inline constexpr std::size_t image_header_length = 7;
inline constexpr std::uint8_t image_marker = 0xFD;
inline constexpr std::size_t word_count_offset = 0;
inline constexpr std::size_t alphabetical_offset_offset = 2;
inline constexpr std::size_t pointer_offset_offset = 6;
inline constexpr std::size_t initial_letter_offset = 10;
inline constexpr int initial_letter_entries = 28;
inline constexpr std::size_t block_header_length = initial_letter_offset + 2 * initial_letter_entries;  // 66
static_assert(block_header_length == 66);
inline constexpr std::size_t max_block_length = 65535;
inline constexpr long max_text_offset = 32767 + 32000;
inline constexpr int common_words_end = 430;  // words 131-430 are never indexed
inline constexpr int max_word_number = 6476;
}  // namespace dictionary_file

// The section (1..28) of a word for the initial-letter table.
int dictionary_section(std::string_view text);

class Dictionary {
 public:
  Dictionary() = default;

  // Checks a block (without the 7-byte image header) and takes it over; error 62 when damaged.
  static Dictionary from_block(std::vector<std::uint8_t> block,
                               std::source_location place = std::source_location::current());

  int word_count() const { return word_count_; }
  // Entries in the alphabetical table: word count - 430, at least 0.
  int alphabetical_count() const { return alphabetical_count_; }
  // Offsets as the block holds them (singles on disk).
  long alphabetical_table_offset() const { return alphabetical_offset_; }
  long pointer_table_offset() const { return pointer_offset_; }
  // Entries 1..31 of the initial-letter table (entries 29-31 are word count - 430); entry 0
  // is unused.
  const std::array<int, 32>& initial_letter() const { return initial_letter_; }
  int initial_letter(int k) const { return k >= 1 && k <= 31 ? initial_letter_[k] : 0; }

  // The text of word number v as stored (lower case); empty for a number outside
  // 1..word count.
  std::string_view word_text(int v) const;
  // print_word's text: the word with the digit's capital and punctuation.
  std::string print_word(int v, int digit) const;
  // read_alphabetical_word: the word number at alphabetical position `position` (1-based), or
  // 0 outside 1..alphabetical count.
  int read_alphabetical_word(int position) const;

  const std::vector<std::uint8_t>& block() const { return block_; }

 private:
  std::vector<std::uint8_t> block_;
  int word_count_ = 0;
  int alphabetical_count_ = 0;
  long alphabetical_offset_ = 0;
  long pointer_offset_ = 0;
  std::array<int, 32> initial_letter_{};
  std::vector<std::uint16_t> text_offsets_;  // [v - 1]: offset of the length byte
};

// Loads a .D file; error 53 when missing, 62 when damaged.
Dictionary load_dictionary(const std::filesystem::path& path,
                           std::source_location place = std::source_location::current());

// load_dictionary with an error flag as the library call gives it: true when loaded (into
// `out`), false otherwise (`out` unchanged).
bool load_dictionary(const std::filesystem::path& path, Dictionary& out);

// Builds the block (without image header) of a dictionary whose words 131, 132, ... are
// `words` (lower case), in the layout described above. Throws std::length_error naming the
// limit when it does not fit (more than 6476 words, a text longer than 255 characters, texts
// beyond offset 64767, a block beyond 65535 bytes).
std::vector<std::uint8_t> build_dictionary_block(const std::vector<std::string>& words);
// The block with its 7-byte image header in front, as the .D file holds it.
std::vector<std::uint8_t> dictionary_file_bytes(const std::vector<std::uint8_t>& block);
// The .D file of such a dictionary: dictionary_file_bytes(build_dictionary_block(words)),
// laid out in place.
std::vector<std::uint8_t> build_dictionary_file(const std::vector<std::string>& words);

}  // namespace vbtx
