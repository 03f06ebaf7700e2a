/*
 * Pins down the text rules behind the issue summaries, without a fixture or files.
 * issue_pattern_of decides whether a keyword asks for issues and strips the switch;
 * prepare_issue_pattern and issue_matches test what is left against an issue. issue_sort_text
 * builds the key that orders issues, and group_heading turns such a key back into a title and a
 * date column, so a change to the key layout has to be made on both sides.
 */
#include "autosummary/issue_text.h"

#include <gtest/gtest.h>

namespace vbtx {
namespace {

TEST(IssuePattern, KeywordWithoutIssueSwitchAsksForNothing) {
  std::string pattern;
  EXPECT_FALSE(issue_pattern_of("damage", pattern));
  ASSERT_TRUE(issue_pattern_of("damage\\I", pattern));
  EXPECT_EQ(pattern, "damage");
  // Issue switches at the end are all removed, small or capital; another switch such as \n stays
  // part of the pattern.
  ASSERT_TRUE(issue_pattern_of("loss\\n\\i\\I", pattern));
  EXPECT_EQ(pattern, "loss\\n");
  ASSERT_TRUE(issue_pattern_of("\\i", pattern));
  EXPECT_EQ(pattern, "");
}

struct MatchCase {
  const char* pattern;
  const char* issue;
  bool matches;
};

// gtest finds PrintTo by its name and the type's namespace; without it a failing case would be
// shown as the raw bytes of the struct.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.pattern << " / " << c.issue; }

class IssueMatching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(IssueMatching, FollowsTheWordRule) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(issue_matches(prepare_issue_pattern(c.pattern), c.issue), c.matches) << c.pattern << " / " << c.issue;
}

// Without * the pattern must stand as a whole word. In (damage) it is the opening parenthesis that
// blocks the match, since *damage is accepted with the closing one still behind it. A digit
// behind, as in wage2, continues the word; a comma, colon or carriage return ends it. A * frees
// its own side only: damage* finds Damages but not Undamaged.
INSTANTIATE_TEST_SUITE_P(
    Cases, IssueMatching,
    ::testing::Values(MatchCase{"damage", "Damage claim", true}, MatchCase{"damage", "Damage, lost wages", true},
                      MatchCase{"damage", "Damages", false}, MatchCase{"damage", "(damage)", false},
                      MatchCase{"damage", "Undamaged", false}, MatchCase{"damage*", "Damages", true},
                      MatchCase{"damage*", "Undamaged", false}, MatchCase{"*damage*", "Undamaged", true},
                      MatchCase{"*damage*", "(damage)", true}, MatchCase{"*damage", "(damage)", true},
                      MatchCase{"", "anything at all", true}, MatchCase{"*", "anything at all", true},
                      MatchCase{"lost wages", "damage, lost wages", true}, MatchCase{"wage", "lost wage2", false},
                      MatchCase{"wage", "lost wage:", true}, MatchCase{"a+b", "a+b", true},
                      MatchCase{"meeting", "meeting\r\nnext", true}));

struct SortCase {
  const char* issue;
  SummaryFormat format;
  const char* sort_text;
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.issue; }

class IssueSortText : public ::testing::TestWithParam<SortCase> {};

TEST_P(IssueSortText, BuildsTheDateKey) {
  const SortCase& c = GetParam();
  EXPECT_EQ(issue_sort_text(c.issue, c.format), c.sort_text) << c.issue;
}

// Meeting  3/5/91 is put in capitals, its run of blanks becomes one and the date is cut out, which
// leaves MEETING and a blank; the date is added as ^^ and yymmdd. The date format puts that part
// first, the others last. A missing year counts as 00, as in 3/5/, and an issue without a date
// gets no ^^ part.
INSTANTIATE_TEST_SUITE_P(Cases, IssueSortText,
                         ::testing::Values(SortCase{"Meeting  3/5/91", SummaryFormat::alpha, "MEETING ^^910305"},
                                           SortCase{"Meeting  3/5/91", SummaryFormat::date, "^^910305 MEETING "},
                                           SortCase{"damages 3/5/91", SummaryFormat::alpha, "DAMAGES ^^910305"},
                                           SortCase{"Damages  3/5/91", SummaryFormat::alpha, "DAMAGES ^^910305"},
                                           SortCase{"  call   of 12/15/90 re loan", SummaryFormat::page,
                                                    "CALL OF  RE LOAN^^901215"},
                                           SortCase{"3/5/91 first", SummaryFormat::alpha, " FIRST^^910305"},
                                           SortCase{"paid 12-1-90", SummaryFormat::date, "^^901201 PAID "},
                                           SortCase{"no date here", SummaryFormat::date, "NO DATE HERE"},
                                           SortCase{"a/b/c/d", SummaryFormat::alpha, "D^^000000"},
                                           SortCase{"/x/ then 4/1/89", SummaryFormat::alpha, "/X/ THEN ^^890401"},
                                           SortCase{"1//2 then 4-1-89", SummaryFormat::alpha, "1//2 THEN ^^890401"},
                                           SortCase{"ends 3/5/", SummaryFormat::alpha, "ENDS ^^000305"}));

TEST(IssueSortText, UndatedIssueStartingWithALetterSortsBeforeDatedOnes) {
  // In ASCII ^ comes after digits and capitals, so ZEBRA sorts before ^^000101 A. With the year in
  // front, 901201 comes before 910305 although month 12 is greater than 3.
  EXPECT_LT(issue_sort_text("Zebra", SummaryFormat::date), issue_sort_text("a 1/1/00", SummaryFormat::date));
  EXPECT_LT(issue_sort_text("9 lives", SummaryFormat::date), issue_sort_text("a 1/1/00", SummaryFormat::date));
  EXPECT_LT(issue_sort_text("x 12-1-90", SummaryFormat::date), issue_sort_text("x 3/5/91", SummaryFormat::date));
}

TEST(GroupHeading, TitleAndDateColumnOfAKey) {
  // Keys come padded to 60 characters, here 16 + 44; the padding must not show up in the title.
  GroupHeading dated = group_heading("DAMAGES ^^910305" + std::string(44, ' '));
  EXPECT_EQ(dated.title, "DAMAGES");
  EXPECT_EQ(dated.date_column, "03/05/91");
  GroupHeading by_date = group_heading("^^901201 PAID " + std::string(46, ' '));
  EXPECT_EQ(by_date.title, "PAID");
  EXPECT_EQ(by_date.date_column, "12/01/90");
  GroupHeading plain = group_heading("NO DATE" + std::string(53, ' '));
  EXPECT_EQ(plain.title, "NO DATE");
  EXPECT_EQ(plain.date_column, "        ");
}

}  // namespace
}  // namespace vbtx
