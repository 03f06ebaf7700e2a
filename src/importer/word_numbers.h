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

  // The number of a lower-case word (of at most 255 characters, as a dictionary text holds),
  // given a new number when it is not known yet. Throws TranscriptRefused when the numbers of
  // the text format are used up.
  int number_of(std::string_view lower_word) { return number_of(lower_word, head_of(lower_word)); }
  // The same with the word's head_of() at hand.
  int number_of(std::string_view lower_word, std::uint64_t head) {
    const std::uint32_t hash = hash_of(lower_word, head);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      // An empty slot has the hash 0, which no word has.
      // One test for the three fields rather than a branch for each.
      const bool same = (s.hash == hash) & (s.head == head) & (s.length == lower_word.size());
      if (same && (lower_word.size() <= 8 || same_tail(s, lower_word))) return s.number;
      if (s.number == 0) return insert(lower_word, head, hash, i);
    }
  }

  // The number of a lower-case word of 1 to 8 characters given by its head_of() alone.
  int number_of_short(std::uint64_t head, std::size_t length) {
    const std::uint32_t hash = hash_of_short(head, length);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if ((s.hash == hash) & (s.head == head) & (s.length == length)) return s.number;
      if (s.number == 0) return insert_short(head, length, hash, i);
    }
  }

  // The first eight bytes of a word as a little-endian number, zero beyond its end.
  static constexpr std::uint64_t head_of(std::string_view word) {
    std::uint64_t head = 0;
    for (std::size_t k = word.size() < 8 ? word.size() : 8; k-- > 0;)
      head = head << 8 | static_cast<unsigned char>(word[k]);
    return head;
  }

  // words()[i] is the spelling of word number 131 + i.
  const std::vector<std::string>& words() const { return words_; }
  std::vector<std::string> take_words() { return std::move(words_); }

 private:
  // Open addressing over a power-of-two table that is never more than half full (it doubles
  // before). A slot holds a word's hash, its number (0 for an empty slot), its length and its
  // first eight bytes, so that a word of up to eight characters is found without a look at
  // its spelling in words_.
  struct Slot {
    std::uint64_t head = 0;
    std::uint32_t hash = 0;
    std::uint16_t number = 0;
    std::uint16_t length = 0;
  };
  static_assert(sizeof(Slot) == 16);

  // A hash of the word's bytes, eight at a time; never 0.
  static std::uint32_t hash_of(std::string_view word, std::uint64_t head) {
    std::uint64_t h = head * 0x9E3779B97F4A7C15ull ^ word.size();
    if (word.size() > 8) h = hash_tail(word, h);
    return finish_hash(h);
  }
  // The same for a word of at most eight characters.
  static std::uint32_t hash_of_short(std::uint64_t head, std::size_t length) {
    return finish_hash(head * 0x9E3779B97F4A7C15ull ^ length);
  }
  static std::uint32_t finish_hash(std::uint64_t h) {
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::uint32_t>(h >> 32) | 1u;
  }
  // The hash `h` of a word's head carried on over the rest of its bytes, eight at a time.
  static std::uint64_t hash_tail(std::string_view word, std::uint64_t h);
  bool same_tail(const Slot& slot, std::string_view word) const;
  [[gnu::noinline]] int insert(std::string_view word, std::uint64_t head, std::uint32_t hash, std::size_t slot);
  [[gnu::noinline]] int insert_short(std::uint64_t head, std::size_t length, std::uint32_t hash, std::size_t slot);
  void grow();

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t used_ = 0;
  std::vector<std::string> words_;
};

}  // namespace vbtx::importer
