#pragma once
// The dictionary of a volume while it is built: every distinct word gets a number, the 300
// common words 131 to 430 and every other word, in order of its first appearance, 431 and up.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vbtx::importer {

class WordNumbers {
 public:
  WordNumbers();

  // The number of a lower-case word, given a new number when it is not known yet. Throws
  // TranscriptRefused when the numbers of the text format are used up.
  int number_of(std::string_view lower_word) { return number_of(lower_word, hash_of(lower_word)); }
  // The same with the word's hash_of() computed by the caller while it read the word.
  int number_of(std::string_view lower_word, std::uint32_t hash);

  // FNV-1a over the bytes, never 0. hash_step() adds one byte to a hash begun with
  // hash_start; hash_end() finishes it.
  static constexpr std::uint32_t hash_start = 2166136261u;
  static std::uint32_t hash_step(std::uint32_t h, char c) { return (h ^ static_cast<unsigned char>(c)) * 16777619u; }
  static std::uint32_t hash_end(std::uint32_t h) { return h | 1u; }
  static std::uint32_t hash_of(std::string_view word) {
    std::uint32_t h = hash_start;
    for (char c : word) h = hash_step(h, c);
    return hash_end(h);
  }

  // words()[i] is the spelling of word number 131 + i.
  const std::vector<std::string>& words() const { return words_; }
  std::vector<std::string> take_words() { return std::move(words_); }

 private:
  // Open addressing over a power-of-two table that is never more than half full: each slot
  // holds a word's hash and its number (0 for an empty slot).
  struct Slot {
    std::uint32_t hash = 0;
    int number = 0;
  };
  int insert(std::string_view word, std::uint32_t hash, std::size_t slot);
  std::vector<Slot> slots_;
  std::vector<std::string> words_;
};

}  // namespace vbtx::importer
