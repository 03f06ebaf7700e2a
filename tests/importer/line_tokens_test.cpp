// The tokens of a line and the numbering of its words: the same words wherever they stand in
// the line (the tokenizer reads 64 characters at a time, so a word, its joining characters or
// its punctuation may stand on either side of the end of a block of them), and one number for
// each spelling however many words the volume has.

#include "importer/line_tokens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "importer/common_words.h"
#include "importer/import_options.h"
#include "importer/word_numbers.h"

namespace vbtx::importer {
namespace {

// "word/digit" for a word token, "'c'/digit" for a character token.
std::vector<std::string> token_texts(std::string_view line) {
  WordNumbers numbers;
  std::vector<ImageToken> tokens;
  append_line_tokens(line, numbers, tokens);
  // Read where it lies, with letters, digits and joining characters right after it in the
  // buffer, the line gives the same tokens.
  {
    std::string buffer(line);
    while (buffer.size() < line.size() + line_read_ahead) buffer += "x9'9.9-Q,";
    WordNumbers in_place_numbers;
    std::vector<ImageToken> in_place;
    append_line_tokens(std::string_view(buffer).substr(0, line.size()), in_place_numbers, in_place, true);
    EXPECT_EQ(in_place.size(), tokens.size()) << "\"" << line << "\" read in place";
    for (std::size_t i = 0; i < std::min(in_place.size(), tokens.size()); ++i)
      EXPECT_TRUE(in_place[i].value == tokens[i].value && in_place[i].digit == tokens[i].digit)
          << "\"" << line << "\" read in place, token " << i;
  }
  std::vector<std::string> out;
  for (const ImageToken& t : tokens) {
    const std::string text = t.value >= token_value::first_word
                                 ? numbers.words().at(static_cast<std::size_t>(t.value - 131))
                                 : "'" + std::string(1, static_cast<char>(t.value + 31)) + "'";
    out.push_back(text + "/" + std::to_string(t.digit));
  }
  // One number for each spelling: looking a word up again finds the number it was given.
  for (const ImageToken& t : tokens) {
    if (t.value >= token_value::first_word) {
      EXPECT_EQ(numbers.number_of(numbers.words().at(static_cast<std::size_t>(t.value - 131))), t.value);
    }
  }
  return out;
}

using Texts = std::vector<std::string>;

TEST(LineTokens, WordsAreCutAlikeWhereverTheyStandInTheLine) {
  struct Case {
    std::string line;
    Texts tokens;
  };
  std::vector<Case> cases = {
      {"didn't", {"didn't/0"}},
      {"Thirty-seven-year-old", {"thirty-seven-year-old/5"}},
      {"5,000,000.25", {"5,000,000.25/0"}},
      {"abcdefgh", {"abcdefgh/0"}},
      {"ABCDEFGHI?", {"abcdefghi/8"}},
      {"abcdefghijklmnop", {"abcdefghijklmnop/0"}},
      {"abcdefg-", {"abcdefg/0", "'-'/0"}},
      {"abcdefghij ab cd ab", {"abcdefghij/0", "ab/0", "cd/0", "ab/0"}},
      {"1.", {"1/1"}},
      {"12:30:", {"12:30/4"}},
      {"a:b", {"a/4", "b/0"}},
      {"x'y'z '", {"x'y'z/0", "'''/0"}},
      {"4/30/24 a/b", {"4/30/24/0", "a/0", "'/'/0", "b/0"}},
      {"Exhibit  12-B. x", {"exhibit 12-b/6", "x/0"}},
      {"exhibit A", {"exhibit/0", "a/5"}},
      // New words before a long word or "exhibit" keep the numbers of their first reading.
      {"ee ff abcdefghijklmnopqrs gg ee", {"ee/0", "ff/0", "abcdefghijklmnopqrs/0", "gg/0", "ee/0"}},
      {"hh ii exhibit 7 jj", {"hh/0", "ii/0", "exhibit 7/0", "jj/0"}},
      {std::string(255, 'x'), {std::string(255, 'x') + "/0"}},
      {std::string(256, 'y') + ".", {std::string(255, 'y') + "/0", "y/1"}},
      {"Q" + std::string(300, 'q'), {std::string(255, 'q') + "/5", std::string(46, 'q') + "/0"}},
  };
  // Lines longer than the tokenizer's room for them on the stack (512 characters or tokens).
  {
    std::string line;
    Texts expected;
    for (int k = 0; line.size() < 700; ++k) {
      line += k % 7 == 0 ? "Ab, " : "cd-ef ";
      expected.push_back(k % 7 == 0 ? "ab/7" : "cd-ef/0");
    }
    cases.push_back({line, expected});
    // As many tokens as characters.
    cases.push_back({std::string(600, '('), Texts(600, "'('/0")});
  }
  for (const Case& c : cases) {
    std::vector<std::size_t> blank_runs;
    for (std::size_t blanks = 0; blanks < 18; ++blanks) blank_runs.push_back(blanks);
    // Every place of the words against the end of the first block of 64 characters.
    for (std::size_t blanks = 44; blanks < 66; ++blanks) blank_runs.push_back(blanks);
    for (std::size_t blanks : blank_runs) {
      // Before the words a run of blanks; after them nothing, or a blank and a word.
      for (const std::string& after : {std::string(), std::string(" zz")}) {
        const std::string line = std::string(blanks, ' ') + c.line + after;
        Texts expected = c.tokens;
        if (!after.empty()) expected.push_back("zz/0");
        EXPECT_EQ(token_texts(line), expected) << "\"" << line << "\"";
      }
    }
  }
}

TEST(WordNumbers, EachSpellingKeepsItsNumberAsTheTableGrows) {
  WordNumbers numbers;
  for (int i = 0; i < common_word_count; i += 37) EXPECT_EQ(numbers.number_of(common_words()[i]), 131 + i);
  // Words that share their first eight characters, then several thousand others.
  const Texts alike = {"abcdefgh", "abcdefgh1", "abcdefgh2", "abcdefghijklmnopq", "abcdefghijklmnopr", "abcdefg"};
  std::vector<int> first;
  for (const std::string& w : alike) first.push_back(numbers.number_of(w));
  EXPECT_EQ(first, (std::vector<int>{431, 432, 433, 434, 435, 436}));
  for (int i = 0; i < 5000; ++i) EXPECT_EQ(numbers.number_of("w" + std::to_string(i)), 437 + i);
  for (std::size_t k = 0; k < alike.size(); ++k) EXPECT_EQ(numbers.number_of(alike[k]), first[k]) << alike[k];
  for (int i = 0; i < 5000; i += 97) EXPECT_EQ(numbers.number_of("w" + std::to_string(i)), 437 + i);
  EXPECT_EQ(numbers.words().at(static_cast<std::size_t>(first[3] - 131)), "abcdefghijklmnopq");
}

TEST(WordNumbers, RefusesTheWordBeyondTheLastNumber) {
  WordNumbers numbers;
  for (int i = 0; i < 6476 - 430; ++i) numbers.number_of("w" + std::to_string(i));
  EXPECT_EQ(numbers.number_of("w0"), 431);  // a known word is still found
  EXPECT_THROW(numbers.number_of("one-more"), TranscriptRefused);
}

}  // namespace
}  // namespace vbtx::importer
