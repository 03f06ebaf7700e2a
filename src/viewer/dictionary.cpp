/*
 * Reads and writes dictionary files. Loading goes from load_dictionary, which checks the image
 * header and reads the block it announces, to Dictionary::from_block, which checks the tables once
 * so that the accessors need little more than a range test. Building goes through
 * lay_out_dictionary, which sizes the block, writes pointers and texts, sorts the indexed words
 * and derives the initial-letter entries. Both directions share the offsets and limits of
 * dictionary_file, so a layout change has to be made on both sides.
 */
#include "viewer/dictionary.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "platform/byte_order.h"
#include "platform/record_file.h"
#include "platform/run_time_error.h"
#include "viewer/text_file.h"

namespace vbtx {

using namespace dictionary_file;

int dictionary_section(std::string_view text) {
  if (text.empty()) return 1;
  // The code is taken as unsigned, so bytes from 128 up land in section 28 instead of going
  // negative. 'a' gives 97 - 95 = 2, and '7' gives 55 - 95, raised to 1. Capitals also fall into
  // section 1, so callers pass lower-case text to get a letter's section.
  return std::clamp(static_cast<unsigned char>(text[0]) - 95, 1, 28);
}

Dictionary Dictionary::from_block(std::vector<std::uint8_t> block, std::source_location place) {
  auto damaged = [&](const std::string& what) {
    return RunTimeError(err::input_past_end, place, "dictionary: " + what);
  };
  const std::size_t length = block.size();
  if (length < block_header_length) throw damaged("block shorter than its header");
  Dictionary d;
  d.word_count_ = get_int16(&block[word_count_offset]);
  // This limit comes before the table checks because it bounds the number of entries they multiply
  // and the size of text_offsets_.
  if (d.word_count_ < 0 || d.word_count_ > max_word_number)
    throw damaged("word count " + std::to_string(d.word_count_));
  d.alphabetical_offset_ = get_single_long(&block[alphabetical_offset_offset]);
  d.pointer_offset_ = get_single_long(&block[pointer_offset_offset]);
  d.alphabetical_count_ = std::max(0, d.word_count_ - common_words_end);
  auto table_fits = [&](long offset, long entries) {
    return offset >= 0 && static_cast<unsigned long>(offset) + 2ul * static_cast<unsigned long>(entries) <= length;
  };
  if (!table_fits(d.pointer_offset_, d.word_count_)) throw damaged("pointer table outside the block");
  if (!table_fits(d.alphabetical_offset_, d.alphabetical_count_)) throw damaged("alphabetical table outside the block");
  for (int k = 1; k <= initial_letter_entries; ++k)
    d.initial_letter_[k] = get_int16(&block[initial_letter_offset + 2 * (k - 1)]);
  // The block stores 28 entries; the extra ones give a scan of section 28 an entry 29 to end at.
  for (int k = initial_letter_entries + 1; k <= 31; ++k) d.initial_letter_[k] = d.word_count_ - common_words_end;

  d.text_offsets_.resize(static_cast<std::size_t>(d.word_count_));
  for (int v = 1; v <= d.word_count_; ++v) {
    // Stored values are signed, so adding 32000 gives -768 to 64767; negative results are refused
    // and the rest fit the 16 bits of text_offsets_. The position of the length byte is tested
    // before that byte is read, then the characters it counts.
    const long offset = get_int16(&block[static_cast<std::size_t>(d.pointer_offset_) + 2 * (v - 1)]) + 32000L;
    if (offset < 0 || static_cast<std::size_t>(offset) >= length ||
        static_cast<std::size_t>(offset) + 1 + block[static_cast<std::size_t>(offset)] > length)
      throw damaged("text of word " + std::to_string(v) + " outside the block");
    d.text_offsets_[static_cast<std::size_t>(v - 1)] = static_cast<std::uint16_t>(offset);
  }
  // Checked here once, because read_alphabetical_word reads the block again and returns the number
  // unchecked.
  for (int i = 1; i <= d.alphabetical_count_; ++i) {
    const int v = get_int16(&block[static_cast<std::size_t>(d.alphabetical_offset_) + 2 * (i - 1)]);
    if (v < 1 || v > d.word_count_)
      throw damaged("alphabetical entry " + std::to_string(i) + " names word " + std::to_string(v));
  }
  d.block_ = std::move(block);
  return d;
}

std::string_view Dictionary::word_text(int v) const {
  if (v < 1 || v > word_count_) return {};
  const std::size_t offset = text_offsets_[static_cast<std::size_t>(v - 1)];
  // The view points into block_, so it lasts only as long as this Dictionary keeps its block.
  return std::string_view(reinterpret_cast<const char*>(&block_[offset + 1]), block_[offset]);
}

std::string Dictionary::print_word(int v, int digit) const { return apply_token_digit(word_text(v), digit); }

int Dictionary::read_alphabetical_word(int position) const {
  if (position < 1 || position > alphabetical_count_) return 0;
  return get_int16(&block_[static_cast<std::size_t>(alphabetical_offset_) + 2 * (position - 1)]);
}

Dictionary load_dictionary(const std::filesystem::path& path, std::source_location place) {
  // The block is read straight into its buffer: the header first, then the length it gives.
  const RecordFile file(path, 1, RecordFile::Mode::input, place);
  const std::uint64_t size = file.size_bytes(place);
  if (size < image_header_length)
    throw RunTimeError(err::input_past_end, place, path.string() + ": not a dictionary image");
  const std::vector<std::uint8_t> header = file.read_bytes(0, image_header_length, place);
  if (header[0] != image_marker)
    throw RunTimeError(err::input_past_end, place, path.string() + ": not a dictionary image");
  // Unsigned, low byte first: 0x40 and 0x9C give 64 + 156 * 256 = 40000, which a signed reading
  // would make negative.
  const std::size_t length = header[5] | (header[6] << 8);
  // The size is at least 7 here, so the subtraction cannot wrap; bytes after the block are
  // ignored.
  if (length > size - image_header_length)
    throw RunTimeError(err::input_past_end, place, path.string() + ": dictionary block is truncated");
  return Dictionary::from_block(file.read_bytes(image_header_length, length, place), place);
}

bool load_dictionary(const std::filesystem::path& path, Dictionary& out) {
  try {
    // The assignment happens only after a complete load, which leaves `out` unchanged on failure.
    // Exceptions of other types, such as a failed allocation, still pass through.
    out = load_dictionary(path);
    return true;
  } catch (const RunTimeError&) {
    return false;
  }
}

namespace {

// Lays the block out `lead` bytes into the result (the room for the image header of the file).
std::vector<std::uint8_t> lay_out_dictionary(const std::vector<std::string>& words, std::size_t lead) {
  // With 302 words the count is 432, the pointer table starts at 66, the texts at 66 + 864 = 930,
  // and two words are indexed.
  const long word_count = 130 + static_cast<long>(words.size());
  if (word_count > max_word_number)
    throw std::length_error("the dictionary holds " + std::to_string(word_count - 130) +
                            " words; a volume can have at most 6346 (word numbers 131 to 6476): split the volume");
  const long alphabetical_count = std::max(0L, word_count - common_words_end);
  const std::size_t pointer_offset = block_header_length;
  std::size_t texts_offset = pointer_offset + 2 * static_cast<std::size_t>(word_count);
  std::size_t texts_length = 1;  // the shared empty text of words 1-130
  for (const auto& w : words) {
    if (w.size() > 255)
      throw std::length_error("the word \"" + w.substr(0, 20) + "...\" is longer than 255 characters");
    texts_length += 1 + w.size();
  }
  const std::size_t alphabetical_offset = texts_offset + texts_length;
  const std::size_t length = alphabetical_offset + 2 * static_cast<std::size_t>(alphabetical_count);
  // The last text byte stands at alphabetical_offset - 1; with that at 64767 or less, each text
  // offset minus 32000 fits a signed 16-bit entry. The block limit keeps the length within the
  // image header's 16 bits.
  if (length > max_block_length || alphabetical_offset - 1 > static_cast<std::size_t>(max_text_offset))
    throw std::length_error("the dictionary needs " + std::to_string(length) +
                            " bytes; it can hold at most 65535: split the volume");

  std::vector<std::uint8_t> file(lead + length, 0);
  std::uint8_t* const b = file.data() + lead;
  put_int16(&b[word_count_offset], static_cast<int>(word_count));
  // A single holds whole numbers up to 2^24 exactly, so these offsets lose nothing in the
  // conversion.
  put_single(&b[alphabetical_offset_offset], static_cast<double>(alphabetical_offset));
  put_single(&b[pointer_offset_offset], static_cast<double>(pointer_offset));
  std::size_t at = texts_offset;
  const std::size_t empty_text = at;
  b[at++] = 0;
  // In the 302-word example the empty text is at 930, stored as -31070, and word 131 follows at
  // 931.
  for (long v = 1; v <= 130; ++v) put_int16(&b[pointer_offset + 2 * (v - 1)], static_cast<int>(empty_text) - 32000);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const long v = 131 + static_cast<long>(i);
    put_int16(&b[pointer_offset + 2 * (v - 1)], static_cast<int>(at) - 32000);
    b[at++] = static_cast<std::uint8_t>(words[i].size());
    std::memcpy(&b[at], words[i].data(), words[i].size());
    at += words[i].size();
  }

  // Alphabetical order of words 431 and above by the byte order of their lower-case texts
  // (std::tolower of each byte, looked up in a table made from it). The sort compares the
  // first eight bytes of two texts as one number and the texts themselves only when those are
  // the same.
  std::array<char, 256> lower_of{};
  for (int c = 0; c < 256; ++c) lower_of[static_cast<std::size_t>(c)] = static_cast<char>(std::tolower(c));
  const auto first_indexed = static_cast<std::size_t>(common_words_end + 1 - 131);
  std::string lowered(texts_length, '\0');  // the lower-case texts of the indexed words, one after another
  // One entry more than there are words, so that key(i) can take its end from starts[i + 1] for
  // the last word too.
  std::vector<std::size_t> starts(static_cast<std::size_t>(alphabetical_count) + 1, 0);
  std::size_t end = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(alphabetical_count); ++i) {
    starts[i] = end;
    for (char c : words[first_indexed + i]) lowered[end++] = lower_of[static_cast<unsigned char>(c)];
  }
  starts.back() = end;
  auto key = [&](std::size_t i) { return std::string_view(lowered).substr(starts[i], starts[i + 1] - starts[i]); };
  struct SortKey {
    std::uint64_t prefix;  // the first eight bytes, the first one highest, zero beyond the end
    int index;
  };
  std::vector<SortKey> sort_keys(static_cast<std::size_t>(alphabetical_count));
  for (std::size_t i = 0; i < sort_keys.size(); ++i) {
    const std::string_view k = key(i);
    std::uint64_t prefix = 0;
    // "ab" becomes 0x6162000000000000, so comparing the numbers compares the bytes from the left,
    // and a shorter text comes before its extensions.
    for (std::size_t j = 0; j < 8; ++j) prefix = prefix << 8 | (j < k.size() ? static_cast<unsigned char>(k[j]) : 0u);
    sort_keys[i] = {prefix, static_cast<int>(i)};
  }
  // Stable, so words with the same lower-case text stay in word-number order.
  std::stable_sort(sort_keys.begin(), sort_keys.end(), [&](const SortKey& a, const SortKey& c) {
    if (a.prefix != c.prefix) return a.prefix < c.prefix;
    return key(static_cast<std::size_t>(a.index)) < key(static_cast<std::size_t>(c.index));  // unsigned char comparison
  });
  for (long i = 0; i < alphabetical_count; ++i)
    put_int16(&b[alphabetical_offset + 2 * i], sort_keys[static_cast<std::size_t>(i)].index + common_words_end + 1);

  // Initial-letter entry k: position of the first word of section k or more, set in one pass
  // over the order as the first such word is reached.
  int filled = 0;  // entries 1..filled are set
  // One word can fill several entries: if position 1 is in section 2 and position 4 is the next
  // word of a higher section, 5, entries 1 and 2 get 1 and entries 3 to 5 get 4.
  for (long i = 0; i < alphabetical_count && filled < initial_letter_entries; ++i) {
    const int section = dictionary_section(key(static_cast<std::size_t>(sort_keys[static_cast<std::size_t>(i)].index)));
    for (; filled < section; ++filled) put_int16(&b[initial_letter_offset + 2 * filled], static_cast<int>(i + 1));
  }
  // Sections beyond that of the last word get the last position, or 0 when nothing is indexed.
  for (; filled < initial_letter_entries; ++filled)
    put_int16(&b[initial_letter_offset + 2 * filled], static_cast<int>(alphabetical_count));
  return file;
}

// Segment and offset are written as 0, and load_dictionary does not look at them. The caller keeps
// block_length within 16 bits, as the cast drops anything higher.
void put_image_header(std::uint8_t* bytes, std::size_t block_length) {
  bytes[0] = image_marker;
  put_int16(&bytes[1], 0);
  put_int16(&bytes[3], 0);
  put_int16(&bytes[5], static_cast<int>(static_cast<std::uint16_t>(block_length)));
}

}  // namespace

std::vector<std::uint8_t> build_dictionary_block(const std::vector<std::string>& words) {
  return lay_out_dictionary(words, 0);
}

std::vector<std::uint8_t> build_dictionary_file(const std::vector<std::string>& words) {
  std::vector<std::uint8_t> bytes = lay_out_dictionary(words, image_header_length);
  put_image_header(bytes.data(), bytes.size() - image_header_length);
  return bytes;
}

std::vector<std::uint8_t> dictionary_file_bytes(const std::vector<std::uint8_t>& block) {
  std::vector<std::uint8_t> bytes(image_header_length + block.size());
  put_image_header(bytes.data(), block.size());
  std::copy(block.begin(), block.end(), bytes.begin() + image_header_length);
  return bytes;
}

}  // namespace vbtx
