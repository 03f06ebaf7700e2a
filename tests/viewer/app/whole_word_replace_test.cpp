/*
 * Runs a table of texts through replace_whole_words, which edits the text in place and returns the
 * number of replacements, and checks both for every case.
 */
#include "viewer/app/whole_word_replace.h"

#include <gtest/gtest.h>

namespace vbtx {
namespace {

TEST(ReplaceWholeWords, Cases) {
  struct Case {
    std::string text, search, replacement, result;
    int count;
  };
  // Matching minds case, and a letter next to the search word, as in "bother" or "them", blocks
  // the match.
  const Case cases[] = {
      {"see the cat", "the", "a", "see a cat", 1},
      {"(the)", "the", "a", "(a)", 1},
      {"other bother", "the", "a", "other bother", 0},
      {"The end", "the", "a", "The end", 0},
      {"the", "the", "a", "a", 1},
      {"the the", "the", "a", "a a", 2},
      {"\"the\"\r\nthe", "the", "a", "\"a\"\r\na", 2},
      {"them the", "the", "a", "them a", 1},
      // The replacement is not searched again.
      {"the", "the", "the the", "the the", 1},
      {"x", "", "a", "x", 0},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(replace_whole_words(text, c.search, c.replacement), c.count) << c.text;
    EXPECT_EQ(text, c.result) << c.text;
  }
}

}  // namespace
}  // namespace vbtx
