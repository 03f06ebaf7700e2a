#include "importer/word_numbers.h"

#include <cstring>

#include "importer/common_words.h"
#include "importer/import_options.h"
#include "viewer/document_image.h"

namespace vbtx::importer {

namespace {
// Room for every word number the text format has (6346) at a load of at most one half.
constexpr std::size_t table_size = 16384;
}  // namespace

WordNumbers::WordNumbers() : slots_(table_size) {
  words_.reserve(2048);
  // The common words keep their places 131-430 in the order of the list.
  for (std::string_view w : common_words()) {
    const std::uint32_t hash = hash_of(w);
    std::size_t slot = hash & (table_size - 1);
    while (slots_[slot].number != 0 &&
           !(slots_[slot].hash == hash &&
             words_[static_cast<std::size_t>(slots_[slot].number - token_value::first_word)] == w))
      slot = (slot + 1) & (table_size - 1);
    if (slots_[slot].number == 0) slots_[slot] = {hash, token_value::first_word + static_cast<int>(words_.size())};
    words_.emplace_back(w);
  }
}

int WordNumbers::number_of(std::string_view lower_word, std::uint32_t hash) {
  std::size_t slot = hash & (table_size - 1);
  for (;;) {
    const Slot& s = slots_[slot];
    if (s.number == 0) return insert(lower_word, hash, slot);
    if (s.hash == hash) {
      const std::string& known = words_[static_cast<std::size_t>(s.number - token_value::first_word)];
      if (known.size() == lower_word.size()) {
        // Words are short: a loop beats a call of memcmp.
        std::size_t i = 0;
        const char* a = known.data();
        const char* b = lower_word.data();
        while (i < known.size() && a[i] == b[i]) ++i;
        if (i == known.size()) return s.number;
      }
    }
    slot = (slot + 1) & (table_size - 1);
  }
}

int WordNumbers::insert(std::string_view lower_word, std::uint32_t hash, std::size_t slot) {
  int number = token_value::first_word + static_cast<int>(words_.size());
  if (number > token_value::last_word) {
    throw TranscriptRefused("the transcript uses more than " +
                            std::to_string(token_value::last_word - token_value::first_indexed_word + 1) +
                            " different words besides the 300 common words, the most that the dictionary of one "
                            "volume can number (words 431 to 6476). Split the transcript into smaller parts and "
                            "import each as a volume of its own (--volume).");
  }
  slots_[slot] = {hash, number};
  words_.emplace_back(lower_word);
  return number;
}

}  // namespace vbtx::importer
