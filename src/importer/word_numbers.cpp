#include "importer/word_numbers.h"

#include <bit>
#include <cstring>

#include "importer/common_words.h"
#include "importer/import_options.h"
#include "viewer/document_image.h"

namespace vbtx::importer {

namespace {
// Room for the common words and the first few hundred others; the table doubles as it fills.
constexpr std::size_t first_table_size = 1024;
}  // namespace

WordNumbers::WordNumbers() : slots_(first_table_size), mask_(first_table_size - 1) {
  // Room for every number the text format has: the spellings never move as words are added.
  words_.reserve(token_value::last_word - token_value::first_word + 1);
  // The common words keep their places 131-430 in the order of the list.
  for (std::string_view w : common_words()) {
    const int number = token_value::first_word + static_cast<int>(words_.size());
    // A word listed twice keeps its first number; its second place is taken all the same.
    if (number_of(w) != number) words_.emplace_back(w);
  }
}

std::uint64_t WordNumbers::hash_tail(std::string_view word, std::uint64_t h) {
  // Eight characters at a time; the last eight end with the word (they may overlap the eight
  // before them).
  for (std::size_t at = 8; at < word.size(); at += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, word.data() + (at < word.size() - 8 ? at : word.size() - 8), 8);
    if constexpr (std::endian::native == std::endian::big) eight = __builtin_bswap64(eight);
    h = (h ^ (h >> 29) ^ eight) * 0x9E3779B97F4A7C15ull;
  }
  return h;
}

bool WordNumbers::same_tail(const Slot& slot, std::string_view word) const {
  const std::string& known = words_[static_cast<std::size_t>(slot.number - token_value::first_word)];
  return std::memcmp(known.data() + 8, word.data() + 8, word.size() - 8) == 0;
}

int WordNumbers::insert(std::string_view word, std::uint64_t head, std::uint32_t hash, std::size_t slot) {
  const int number = token_value::first_word + static_cast<int>(words_.size());
  if (number > token_value::last_word) {
    throw TranscriptRefused("the transcript uses more than " +
                            std::to_string(token_value::last_word - token_value::first_indexed_word + 1) +
                            " different words besides the 300 common words, the most that the dictionary of one "
                            "volume can number (words 431 to 6476). Split the transcript into smaller parts and "
                            "import each as a volume of its own (--volume).");
  }
  words_.emplace_back(word);
  slots_[slot] = {head, hash, static_cast<std::uint16_t>(number), static_cast<std::uint16_t>(word.size())};
  if (++used_ * 2 > slots_.size()) grow();
  return number;
}

int WordNumbers::insert_short(std::uint64_t head, std::size_t length, std::uint32_t hash, std::size_t slot) {
  char spelling[8];
  for (std::size_t k = 0; k < length; ++k) spelling[k] = static_cast<char>(head >> (8 * k));
  return insert(std::string_view(spelling, length), head, hash, slot);
}

void WordNumbers::grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  mask_ = slots_.size() - 1;
  for (const Slot& s : old) {
    if (s.number == 0) continue;
    std::size_t i = s.hash & mask_;
    while (slots_[i].number != 0) i = (i + 1) & mask_;
    slots_[i] = s;
  }
}

}  // namespace vbtx::importer
