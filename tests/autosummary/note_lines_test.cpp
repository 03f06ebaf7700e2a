/*
 * Checks how note text is cut into lines, and how a cited passage such as [12:5-12:9] is read out
 * of surrounding text and then held against a document's pages and lines per page.
 */
#include "autosummary/note_lines.h"

#include <gtest/gtest.h>

namespace vbtx {
namespace {

TEST(NoteLines, SoftAndHardBreaksEndLines) {
  EXPECT_EQ(note_lines("first part\n\rsecond\n\r"), (std::vector<std::string>{"first part", "second"}));
  EXPECT_EQ(note_lines("ten chars.\r\nthe rest\n\r"), (std::vector<std::string>{"ten chars.", "the rest"}));
  // Break pairs are taken from the left, so \r\n\r\n is two breaks with an empty line between
  // them, while the closing \n\r adds no empty line after b.
  EXPECT_EQ(note_lines("a\r\n\r\nb\n\r"), (std::vector<std::string>{"a", "", "b"}));
  // Text without a final break, or with lone CR or LF, loses nothing.
  EXPECT_EQ(note_lines("no break"), (std::vector<std::string>{"no break"}));
  EXPECT_EQ(note_lines("one\rtwo\nthree"), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_TRUE(note_lines("").empty());
}

TEST(CitedPassage, TakesTheFourNumbers) {
  CitedPassage p;
  ASSERT_TRUE(parse_cited_passage("see [12:5-12:9] there", p));
  EXPECT_EQ(p.first_page, 12);
  EXPECT_EQ(p.first_line, 5);
  EXPECT_EQ(p.last_page, 12);
  EXPECT_EQ(p.last_line, 9);
  ASSERT_TRUE(parse_cited_passage("[ 3: 1 -4 :25]", p));
  EXPECT_EQ(p.last_page, 4);
  EXPECT_EQ(p.last_line, 25);
  EXPECT_FALSE(parse_cited_passage("see [12:5]", p));
  EXPECT_FALSE(parse_cited_passage("see 12:5-12:9]", p));
  EXPECT_FALSE(parse_cited_passage("see [12:5-12:9", p));
}

TEST(CitedPassage, MustLieInsideTheDocument) {
  const auto fits = [](long a, long b, long c, long d) {
    return cited_passage_fits(CitedPassage{a, b, c, d}, 10, 20, 25);
  };
  // The limits are pages 10 to 20 and 25 lines to a page. Both ends count, and lines start at 1.
  EXPECT_TRUE(fits(12, 5, 12, 9));
  EXPECT_TRUE(fits(10, 1, 20, 25));
  EXPECT_FALSE(fits(9, 5, 12, 9));
  EXPECT_FALSE(fits(12, 0, 12, 9));
  EXPECT_FALSE(fits(12, 5, 11, 9));
  EXPECT_FALSE(fits(12, 5, 21, 9));
  EXPECT_FALSE(fits(12, 5, 12, 26));
}

}  // namespace
}  // namespace vbtx
