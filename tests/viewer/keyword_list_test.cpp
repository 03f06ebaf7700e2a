/*
 * Checks the in-memory keyword list: adding, cutting and removing entries, and stepping through
 * their hits. Entries are numbered from 1, and the list keeps a current number that moves with
 * appends and removals. Hits are pairs of document key and line, kept in ascending order, and the
 * next-hit lookups stay within one document.
 */
#include "viewer/keyword_list.h"

#include <gtest/gtest.h>

namespace vbtx {
namespace {

TEST(KeywordList, TwentyFirstKeywordIsRefused) {
  KeywordList list;
  for (int i = 1; i <= max_keywords; ++i) EXPECT_EQ(list.append("k" + std::to_string(i)), i);
  EXPECT_TRUE(list.full());
  // Zero means refused, since accepted entries return their number from 1; the current number
  // stays on the last entry.
  EXPECT_EQ(list.append("one more"), 0);
  EXPECT_EQ(list.count(), max_keywords);
  EXPECT_EQ(list.current(), max_keywords);
}

TEST(KeywordList, TextIsKeptAsTypedAndCutAtFortyFour) {
  KeywordList list;
  list.append("Contract*");
  list.append(std::string(50, 'x'));
  EXPECT_EQ(list.entry(1).text, "Contract*");
  EXPECT_EQ(list.entry(2).text.size(), max_keyword_text);
}

TEST(KeywordList, DeletingTheThirdOfFiveKeepsTheCurrentNumber) {
  KeywordList list;
  for (const char* k : {"a", "b", "c", "d", "e"}) list.append(k);
  // Appending left entry 5 current, so the middle entry has to be chosen first.
  list.set_current(3);
  list.remove(3);
  ASSERT_EQ(list.count(), 4);
  EXPECT_EQ(list.entry(3).text, "d");
  EXPECT_EQ(list.entry(4).text, "e");
  EXPECT_EQ(list.current(), 3);
  list.set_current(4);
  list.remove(4);
  EXPECT_EQ(list.current(), 3);  // kept within the count
  list.clear();
  EXPECT_EQ(list.count(), 0);
  // An emptied list still reports 1 as current, so check the count before fetching that entry.
  EXPECT_EQ(list.current(), 1);
  EXPECT_THROW(list.entry(1), std::out_of_range);
}

TEST(KeywordEntry, HitsOfADocumentAndTheNextHit) {
  KeywordEntry e;
  e.hit_list = {{1, -31990}, {1, -31980}, {2, -31999}, {2, -31950}, {4, -31000}};
  EXPECT_EQ(e.hits_in_document(2), (std::vector<std::int16_t>{-31999, -31950}));
  EXPECT_TRUE(e.hits_in_document(3).empty());
  EXPECT_EQ(e.next_hit_after(1, -31990), (Hit{1, -31980}));
  // Document 2 has later hits, but the search does not run on into it.
  EXPECT_FALSE(e.next_hit_after(1, -31980));
  EXPECT_EQ(e.next_hit_after(2, -32000), (Hit{2, -31999}));
}

TEST(KeywordList, NextHitOverAllKeywordsTakesTheSmallestLine) {
  KeywordList list;
  list.append("a");
  list.append("b");
  list.entry(1).hit_list = {{1, -31900}, {1, -31800}};
  list.entry(2).hit_list = {{1, -31950}, {2, -31990}};
  // Past -31960 the keywords offer -31900 and -31950; the smaller line wins, whichever keyword
  // holds it.
  EXPECT_EQ(list.next_hit_after(1, -31960), (Hit{1, -31950}));
  EXPECT_EQ(list.next_hit_after(1, -31950), (Hit{1, -31900}));
  EXPECT_FALSE(list.next_hit_after(1, -31800));
  list.entry(2).word_list = {{2, 500}};
  EXPECT_TRUE(list.any_has_word(2, 500));
  EXPECT_FALSE(list.any_has_word(1, 500));
}

TEST(CutHitList, CutsAboveFiveThousand) {
  // Exactly max_hits entries pass uncut; one more is dropped and reported by the return value.
  std::vector<Hit> hits(max_hits);
  EXPECT_FALSE(cut_hit_list(hits));
  hits.resize(max_hits + 1);
  EXPECT_TRUE(cut_hit_list(hits));
  EXPECT_EQ(hits.size(), max_hits);
}

}  // namespace
}  // namespace vbtx
