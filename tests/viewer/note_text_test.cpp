#include "viewer/note_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vbtx {
namespace {

std::string words_of_length(std::size_t length) {
  // "aaaa aaaa ..." : words of four letters and a space, cut to the length.
  std::string text;
  while (text.size() < length) text += (text.size() % 5 == 4) ? ' ' : 'a';
  return text;
}

TEST(WrapNoteForStorage, ParagraphOf150CharactersBecomesThreePiecesCutAfterSpaces) {
  const std::string buffer = words_of_length(150);
  const std::string stored = wrap_note_for_storage(buffer);
  // Spaces stand at 1-based positions 5, 10, ..., so the last one at or before 64 is 60.
  const std::string first = buffer.substr(0, 60);
  const std::string second = buffer.substr(60, 60);
  const std::string third = buffer.substr(120);
  EXPECT_EQ(stored, first + "\n\r" + second + "\n\r" + third + "\n\r");
  EXPECT_EQ(remove_soft_breaks(stored), buffer);
}

TEST(WrapNoteForStorage, Cases) {
  struct Case {
    std::string buffer, stored;
  };
  const std::string sixty_four(64, 'x');
  const std::string long_word(70, 'y');
  const Case cases[] = {
      {"", ""},
      {"short", "short\n\r"},
      {"0123456789\r\nrest", "0123456789\r\nrest\n\r"},
      // A CR LF at position 65 still ends the piece: 64 characters and the hard break.
      {sixty_four + "\r\nz", sixty_four + "\r\nz\n\r"},
      // Exactly 64 characters without a space: cut after position 64.
      {sixty_four, sixty_four + "\n\r"},
      {long_word, long_word.substr(0, 64) + "\n\r" + long_word.substr(64) + "\n\r"},
      {"\r\n\r\nx", "\r\n\r\nx\n\r"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wrap_note_for_storage(c.buffer), c.stored) << c.buffer;
    EXPECT_EQ(remove_soft_breaks(c.stored), c.buffer) << c.buffer;
  }
}

TEST(RemoveSoftBreaks, KeepsConsecutiveHardBreaks) {
  // CR LF CR LF contains the pair LF CR in its middle; it must not be taken for a soft break.
  EXPECT_EQ(remove_soft_breaks("abc\r\n\r\ndef\n\r"), "abc\r\n\r\ndef");
  EXPECT_EQ(remove_soft_breaks("abc\n\r\r\ndef\n\r"), "abc\r\ndef");
}

TEST(NoteDisplayLines, SplitsAtBothBreaksAndDropsTheUnendedTail) {
  EXPECT_EQ(note_display_lines("one\r\ntwo\n\rthree\n\r"), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(note_display_lines("one\r\ntail"), (std::vector<std::string>{"one"}));
  EXPECT_EQ(note_display_lines("a\r\n\r\nb\n\r"), (std::vector<std::string>{"a", "", "b"}));
}

}  // namespace
}  // namespace vbtx
