// The dictionary block: the layout the writer builds, the tables the viewer and the search
// read, and damaged blocks.

#include "viewer/dictionary.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/byte_order.h"
#include "platform/run_time_error.h"
#include "viewer/fixtures/document_fixture.h"

namespace vbtx {
namespace {

using testing::ScratchFolder;

// A word's number is its position in this list, counted from 1. The 430 common words come first,
// so the indexed texts start at 431, and seven of them make a count of 437.
std::vector<std::string> words_with(std::vector<std::string> indexed) {
  auto words = testing::common_words();
  words.insert(words.end(), indexed.begin(), indexed.end());
  return words;
}

// Goes through a real file, so that the block, its image header and the loader are covered
// together. The result is read after dir is gone.
Dictionary round_trip(const std::vector<std::string>& words) {
  ScratchFolder dir;
  testing::write_bytes_file(dir / "T.D1", dictionary_file_bytes(build_dictionary_block(words)));
  return load_dictionary(dir / "T.D1");
}

TEST(Dictionary, WordsTheirTextsAndTheAlphabeticalTable) {
  const Dictionary d = round_trip(words_with({"zebra", "apple", "1841", "contract", "{brace", "apple pie", "b"}));
  EXPECT_EQ(d.word_count(), 437);
  EXPECT_EQ(d.alphabetical_count(), 7);
  EXPECT_EQ(d.word_text(131), "c131");
  EXPECT_EQ(d.word_text(431), "zebra");
  EXPECT_EQ(d.word_text(5), "");    // words 1-130 have empty texts
  EXPECT_EQ(d.word_text(438), "");  // beyond the count
  EXPECT_EQ(d.word_text(-1), "");
  EXPECT_EQ(d.print_word(434, 7), "Contract,");
  std::vector<std::string> alphabetical;
  for (int i = 1; i <= d.alphabetical_count(); ++i) alphabetical.emplace_back(d.word_text(d.read_alphabetical_word(i)));
  EXPECT_EQ(alphabetical, (std::vector<std::string>{"1841", "apple", "apple pie", "b", "contract", "zebra", "{brace"}));
  EXPECT_EQ(d.read_alphabetical_word(0), 0);
  EXPECT_EQ(d.read_alphabetical_word(8), 0);
}

// Five of the texts share "abcdefgh", so a sort on eight letters alone could leave "abcdefghz",
// word 431, ahead of the others. "ABCDEFGHA" is word 433 and "abcdefgha" word 435; they are equal
// in lower case, so the lower number comes first.
TEST(Dictionary, TextsAlikeInTheirFirstEightLettersSortByTheWholeLowerCaseText) {
  // Texts whose lower-case forms are the same keep the order of their word numbers.
  const Dictionary d = round_trip(words_with(
      {"abcdefghz", "abcdefgh", "ABCDEFGHA", "abcdefghij", "abcdefgha", "Apple", "apple", "apples", "abcdefg"}));
  std::vector<std::string> alphabetical;
  for (int i = 1; i <= d.alphabetical_count(); ++i) alphabetical.emplace_back(d.word_text(d.read_alphabetical_word(i)));
  EXPECT_EQ(alphabetical, (std::vector<std::string>{"abcdefg", "abcdefgh", "ABCDEFGHA", "abcdefgha", "abcdefghij",
                                                    "abcdefghz", "Apple", "apple", "apples"}));
}

TEST(Dictionary, InitialLetterEntriesBoundTheSectionsOfTheAlphabeticalTable) {
  const Dictionary d = round_trip(words_with({"zebra", "apple", "1841", "contract", "{brace", "apple pie", "b"}));
  // Positions: 1 "1841" (section 1), 2-3 "apple..." (2), 4 "b" (3), 5 "contract" (4), 6 "zebra" (27),
  // 7 "{brace" (28).
  struct Case {
    int k, entry;
  };
  // An entry is the position of the first word in its section or a later one. Sections 5 to 26 are
  // empty and name "zebra" at 6; from 29 on nothing follows, so the count, 7, stands in.
  const std::vector<Case> cases = {{1, 1},  {2, 2},  {3, 4},  {4, 5},  {5, 6}, {26, 6},
                                   {27, 6}, {28, 7}, {29, 7}, {30, 7}, {31, 7}};
  for (const auto& c : cases) EXPECT_EQ(d.initial_letter(c.k), c.entry) << c.k;
  // A scan of each section from entry L to entry L + 1 sees every word of the section.
  for (int i = 1; i <= d.alphabetical_count(); ++i) {
    const auto text = d.word_text(d.read_alphabetical_word(i));
    const int section = dictionary_section(text);
    EXPECT_LE(d.initial_letter(section), i) << text;
    // The upper bound is inclusive: "{brace" is at 7 in section 28 and entry 29 is also 7, so a
    // scan that stopped before the next entry would miss the last word.
    EXPECT_GE(d.initial_letter(section + 1), i) << text;
  }
}

TEST(Dictionary, InitialLetterEntriesWithNoWordOfTheirSectionOrBeyondAreTheCount) {
  struct Case {
    std::vector<std::string> indexed;
    std::vector<int> entries;  // 1..28
  };
  std::vector<int> none(28, 0);
  // Entry 1 has no word of its own and names "apple" at 1, as entry 2 does; entry 3 names "b" at
  // 2, and entries 4 to 28 hold the count, also 2.
  std::vector<int> low(28, 2);  // 1 "apple" (section 2), 2 "b" (3)
  low[0] = 1;
  low[1] = 1;
  std::vector<int> late(28, 1);  // 1 "{x" (28): every entry names it
  const std::vector<Case> cases = {{{}, none}, {{"b", "apple"}, low}, {{"{x"}, late}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.indexed.size());
    const Dictionary d = round_trip(words_with(c.indexed));
    std::vector<int> got;
    for (int k = 1; k <= 28; ++k) got.push_back(d.initial_letter(k));
    EXPECT_EQ(got, c.entries);
  }
}

TEST(Dictionary, TheFileIsTheBlockBehindItsImageHeader) {
  std::vector<std::string> many;
  // 7919 shares no factor with 1000, so the 700 numbers all differ and come out of order: "a0",
  // "Z919", "Z838", "a757".
  for (int i = 0; i < 700; ++i) many.push_back((i % 3 ? "Z" : "a") + std::to_string(i * 7919 % 1000));
  const std::vector<std::vector<std::string>> cases = {
      {"only"},  // a common word, no alphabetical table
      words_with({}),
      words_with({"zebra", "Apple", "apple", "\xE9t\xE9", "{brace", "1841", ""}),
      words_with(many),
  };
  for (const auto& words : cases) {
    SCOPED_TRACE(words.size());
    EXPECT_EQ(build_dictionary_file(words), dictionary_file_bytes(build_dictionary_block(words)));
  }
}

TEST(Dictionary, SectionsOfFirstCharacters) {
  EXPECT_EQ(dictionary_section("1841"), 1);
  EXPECT_EQ(dictionary_section("'em"), 1);
  EXPECT_EQ(dictionary_section("a"), 2);
  EXPECT_EQ(dictionary_section("z"), 27);
  EXPECT_EQ(dictionary_section("~"), 28);
  // 0xE9 lies above 'z' only as an unsigned byte; as a signed char it would be -23 and fall below
  // the letters, in section 1.
  EXPECT_EQ(dictionary_section("\xE9t\xE9"), 28);
}

TEST(Dictionary, OffsetsBeyond32767Work) {
  std::vector<std::string> indexed;
  for (int i = 0; i < 4500; ++i) indexed.push_back("w" + std::to_string(100000 + i));  // 7 characters each
  const auto words = words_with(indexed);
  const auto block = build_dictionary_block(words);
  // 4500 texts of a length byte and 7 characters take 36000 bytes before the tables are counted,
  // which puts offsets past what a signed 16-bit number holds.
  ASSERT_GT(block.size(), 32767u + 20000u);
  const Dictionary d = round_trip(words);
  EXPECT_GT(d.alphabetical_table_offset(), 32767);
  EXPECT_EQ(d.word_count(), 4930);
  EXPECT_EQ(d.word_text(4930), "w104499");
  EXPECT_EQ(d.word_text(d.read_alphabetical_word(d.alphabetical_count())), "w104499");
}

TEST(Dictionary, LoadFlagAndMissingFile) {
  ScratchFolder dir;
  Dictionary d;
  // With a Dictionary to fill, a missing file is reported by the return value; the form that
  // returns the Dictionary throws instead.
  EXPECT_FALSE(load_dictionary(dir / "NONE.D1", d));
  try {
    load_dictionary(dir / "NONE.D1");
    ADD_FAILURE();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), err::file_not_found);
  }
  testing::write_bytes_file(dir / "T.D1", dictionary_file_bytes(build_dictionary_block(words_with({"x"}))));
  EXPECT_TRUE(load_dictionary(dir / "T.D1", d));
  EXPECT_EQ(d.word_count(), 431);
}

TEST(Dictionary, DamagedBlocksAreInputPastEnd) {
  // The block starts at file byte 7, so b[7 + n] is its byte n: the word count at 0, the
  // alphabetical table's offset at 2, the pointer table's at 6 and the first word's text pointer
  // at 66. Bytes 5 and 6 hold the block's length.
  const auto good = dictionary_file_bytes(build_dictionary_block(words_with({"apple", "zebra"})));
  struct Case {
    const char* name;
    void (*damage)(std::vector<std::uint8_t>&);
  };
  const std::vector<Case> cases = {
      {"truncated block", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 3); }},
      {"shorter than the image header", [](std::vector<std::uint8_t>& b) { b.resize(5); }},
      {"not an image", [](std::vector<std::uint8_t>& b) { b[0] = 0; }},
      {"block shorter than its header", [](std::vector<std::uint8_t>& b) { put_int16(&b[5], 20); }},
      {"negative word count", [](std::vector<std::uint8_t>& b) { put_int16(&b[7], -1); }},
      {"huge word count", [](std::vector<std::uint8_t>& b) { put_int16(&b[7], 30000); }},
      {"pointer table outside", [](std::vector<std::uint8_t>& b) { put_single(&b[7 + 6], 60000.0); }},
      {"alphabetical table outside", [](std::vector<std::uint8_t>& b) { put_single(&b[7 + 2], -4.0); }},
      {"text outside", [](std::vector<std::uint8_t>& b) { put_int16(&b[7 + 66 + 2 * (431 - 1)], 32000); }},
      {"text length past the end",
       [](std::vector<std::uint8_t>& b) {
         // A text pointer holds its offset less 32000, which lets 16 signed bits reach 64767. The
         // 32000 written in the case before this one therefore means offset 64000, outside the
         // block.
         const int offset = get_int16(&b[7 + 66 + 2 * (432 - 1)]) + 32000;  // the last text
         b[7 + static_cast<std::size_t>(offset)] = 250;
       }},
      {"alphabetical entry naming no word",
       [](std::vector<std::uint8_t>& b) {
         const long alpha = get_single_long(&b[7 + 2]);
         put_int16(&b[7 + static_cast<std::size_t>(alpha)], 9000);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = good;
    c.damage(bytes);
    ScratchFolder dir;
    testing::write_bytes_file(dir / "T.D1", bytes);
    try {
      load_dictionary(dir / "T.D1");
      ADD_FAILURE() << "loaded";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number(), err::input_past_end);
    }
  }
}

TEST(Dictionary, WhatDoesNotFitIsRefused) {
  // Single letters keep the block far below its size limit, so only the count of 6347 can be at
  // fault; 6346 is accepted below.
  EXPECT_THROW(build_dictionary_block(std::vector<std::string>(6347, "w")), std::length_error);
  // A text's length is stored in one byte, so 255 is the longest it can state.
  EXPECT_THROW(build_dictionary_block(words_with({std::string(256, 'x')})), std::length_error);
  // 3000 texts of 30 characters need 90000 bytes, more than the offsets can reach, though the
  // count and each length are allowed.
  EXPECT_THROW(build_dictionary_block(words_with(std::vector<std::string>(3000, std::string(30, 'x')))),
               std::length_error);
  EXPECT_NO_THROW(build_dictionary_block(std::vector<std::string>(6346, "w")));
}

}  // namespace
}  // namespace vbtx
