#include "importer/word_numbers.h"

#include "importer/common_words.h"
#include "importer/import_options.h"
#include "viewer/document_image.h"

namespace vbtx::importer {

WordNumbers::WordNumbers() {
  numbers_.reserve(8192);
  words_.reserve(2048);
  for (std::string_view w : common_words()) {
    numbers_.emplace(std::string(w), token_value::first_word + static_cast<int>(words_.size()));
    words_.emplace_back(w);
  }
}

int WordNumbers::number_of(const std::string& lower_word) {
  auto found = numbers_.find(lower_word);
  if (found != numbers_.end()) return found->second;
  int number = token_value::first_word + static_cast<int>(words_.size());
  if (number > token_value::last_word) {
    throw TranscriptRefused(
        "the transcript uses more than " +
        std::to_string(token_value::last_word - token_value::first_indexed_word + 1) +
        " different words besides the 300 common words, the most that the dictionary of one "
        "volume can number (words 431 to 6476). Split the transcript into smaller parts and "
        "import each as a volume of its own (--volume).");
  }
  numbers_.emplace(lower_word, number);
  words_.push_back(lower_word);
  return number;
}

}  // namespace vbtx::importer
