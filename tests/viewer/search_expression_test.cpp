#include "viewer/search_expression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "viewer/common_words.h"

namespace vbtx {
namespace {

using K = AlternativeKind;

// A compact picture of the terms: "d:kind:text|kind:text ; d:..." for comparing in a table.
std::string picture(const SearchExpression& e) {
  std::string out;
  for (const auto& t : e.terms) {
    if (!out.empty()) out += " ; ";
    out += std::to_string(t.distance) + ":";
    bool first = true;
    for (const auto& a : t.alternatives) {
      if (!first) out += "|";
      first = false;
      const char* kind = a.kind == K::exact ? "=" : a.kind == K::prefix ? "p" : a.kind == K::suffix ? "s" : "i";
      out += std::string(kind) + a.text;
    }
  }
  return out;
}

struct ParseCase {
  const char* typed;
  const char* terms;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class ParseTerms : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTerms, GivesTerms) {
  EXPECT_EQ(picture(parse_search_expression(GetParam().typed)), GetParam().terms) << GetParam().typed;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseTerms,
    ::testing::Values(ParseCase{"Contract", "0:=contract"}, ParseCase{"contract*", "0:pcontract"},
                      ParseCase{"*ment", "0:sment"}, ParseCase{"*tra*", "0:itra"}, ParseCase{"*", "0:i"},
                      ParseCase{"a*b", "0:=a*b"},  // an inner star is a character
                      ParseCase{"car+truck+bus", "0:=car|=truck|=bus"},
                      ParseCase{"car + truck", "0:=car|=truck"},  // spaces beside "+" go
                      ParseCase{"car^3^truck", "0:=car ; 3:=truck"},
                      ParseCase{"car ^ 3 ^ truck", "0:=car ; 3:=truck"},  // spaces beside "^" go
                      ParseCase{"car^999^truck", "0:=car ; 999:=truck"},
                      ParseCase{"car^1000^truck", "0:=car^1000^truck"},  // not a distance: one word
                      ParseCase{"car^0^truck", "0:=car^0^truck"}, ParseCase{"car^^truck", "0:=car^^truck"},
                      ParseCase{"car^12x^truck", "0:=car^12x^truck"},  // only digits between the carets
                      ParseCase{"red car", "0:=red ; 2:=car"},         // a phrase
                      ParseCase{"red  car", "0:=red ; 2:=car"},        // double space squeezed
                      ParseCase{"   red car", "0:=red ; 2:=car"},      // leading spaces go
                      ParseCase{"red car ", "0:=red ; 2:=car"},        // a trailing space makes no empty term
                      ParseCase{"red_car", "0:=red ; 2:=car"},         // the first "_" is a space
                      ParseCase{"red_car_x", "0:=red ; 2:=car_x"},     // only the first
                      ParseCase{"exhibit 5", "0:=exhibit 5"}, ParseCase{"exhibit *", "0:pexhibit "},
                      ParseCase{"Exhibit 12 shown", "0:=exhibit 12 ; 2:=shown"},
                      ParseCase{"exhibit a", "0:=exhibit ; 2:=a"},
                      ParseCase{"a b c d e f g", "0:=a ; 2:=b ; 2:=c ; 2:=d ; 2:=e"},                // at most 5 terms
                      ParseCase{"a+b+c+d+e+f+g+h+i+j+k+l+m", "0:=a|=b|=c|=d|=e|=f|=g|=h|=i|=j|=k"},  // at most 11
                      ParseCase{"", ""}, ParseCase{"^3^car", ""},                                    // no first term
                      ParseCase{"\\n", ""}));

TEST(ParseSwitches, EachSwitchIsTakenOnceAndRemoved) {
  auto e = parse_search_expression("\\M\\I\\x\\N\\#word");
  EXPECT_TRUE(e.switches.markers);
  EXPECT_TRUE(e.switches.issues);
  EXPECT_TRUE(e.switches.cross_references);
  EXPECT_TRUE(e.switches.notes);
  EXPECT_FALSE(e.switches.master_index);
  EXPECT_TRUE(e.switches.text);
  EXPECT_EQ(picture(e), "0:=word");

  auto off = parse_search_expression("\\-T\\n word");
  EXPECT_FALSE(off.switches.text);
  EXPECT_EQ(picture(off), "0:=word");  // the space after the switch's "\" is gone too

  // Only the first occurrence is a switch; the second stays in the text.
  auto twice = parse_search_expression("\\ma\\mb");
  EXPECT_EQ(picture(twice), "0:=a\\mb");

  auto plain = parse_search_expression("word");
  EXPECT_EQ(plain.switches, SearchSwitches{});
}

TEST(ParseExclusions, TakenBetweenAngleBrackets) {
  auto e = parse_search_expression("contract*<Contractor+contracts>");
  EXPECT_EQ(picture(e), "0:pcontract");
  EXPECT_EQ(e.exclusions, (std::vector<std::string>{"contractor", "contracts"}));
  EXPECT_TRUE(is_excluded(e, "CONTRACTS"));
  EXPECT_FALSE(is_excluded(e, "contract"));

  // Without a closing bracket after it, "<" is an ordinary character.
  auto open = parse_search_expression("a<b");
  EXPECT_TRUE(open.exclusions.empty());
  EXPECT_EQ(picture(open), "0:=a<b");
}

TEST(AlternativeMatching, KindsAgainstWords) {
  struct Case {
    const char* typed;
    const char* word;
    bool matches;
  } cases[] = {
      {"contract", "contract", true},   {"CONTRACT", "contract", true},  {"contract", "contracts", false},
      {"contract*", "contracts", true}, {"contract*", "contract", true}, {"contract*", "contrac", false},
      {"*act", "contract", true},       {"*act", "acts", false},         {"*tra*", "contract", true},
      {"*tra*", "contact", false},      {"*", "anything", true},         {"exhibit 5", "exhibit 5", true},
  };
  for (const auto& c : cases) {
    auto e = parse_search_expression(c.typed);
    ASSERT_EQ(e.terms.size(), 1u) << c.typed;
    EXPECT_EQ(alternative_matches(e.terms[0].alternatives[0], c.word), c.matches) << c.typed << " / " << c.word;
  }
}

TEST(LetterSection, FirstCharacterLessNinetyFiveWithinOneToTwentyEight) {
  EXPECT_EQ(letter_section("apple"), 2);
  EXPECT_EQ(letter_section("zoo"), 27);
  EXPECT_EQ(letter_section("5th"), 1);
  EXPECT_EQ(letter_section("Apple"), 1);
  EXPECT_EQ(letter_section("{x"), 28);
  EXPECT_EQ(letter_section("\xE9t\xE9"), 28);
}

// Common words are gaps: each dropped term adds its distance less one to the next kept term.
TEST(CommonTerms, AreDroppedAndTheirDistanceCarriedToTheNextTerm) {
  struct Case {
    const char* typed;
    const char* terms;
  } cases[] = {
      {"bill of lading", "0:=bill ; 3:=lading"},  // as bill^3^lading
      {"bill^3^lading", "0:=bill ; 3:=lading"},
      {"bill of the lading", "0:=bill ; 4:=lading"},  // two gaps of one word each
      {"bill^5^of^3^lading", "0:=bill ; 7:=lading"},
      {"of lading", "0:=lading"},  // the next term becomes the first
      {"bill of", "0:=bill"},
      {"Bill OF Lading", "0:=bill ; 3:=lading"},                       // compared without regard to case
      {"bill of+cargo lading", "0:=bill ; 2:=of|=cargo ; 2:=lading"},  // not every alternative common
      {"bill of* lading", "0:=bill ; 2:pof ; 2:=lading"},              // a wildcard is never common
      {"\\-t\\n bill of lading", "0:=bill ; 2:=of ; 2:=lading"},       // annotations only: kept
  };
  for (const auto& c : cases)
    EXPECT_EQ(picture(without_common_terms(parse_search_expression(c.typed))), c.terms) << c.typed;
}

TEST(CommonTerms, AKeywordOfCommonWordsOnlyIsRefusedNamingTheFirst) {
  struct Case {
    const char* typed;
    std::optional<std::string> word;
  } cases[] = {
      {"of", "of"}, {"OF", "of"},  {"of the", "of"},   {"the+of", "the"}, {"of lading", {}},
      {"of*", {}},  {"zebra", {}}, {"\\-t\\n of", {}}, {"", {}},          {"\\m", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(only_common_words(parse_search_expression(c.typed)), c.word) << c.typed;
  EXPECT_EQ(common_word_message("of"), "'of' is a common word and is not indexed");
}

TEST(CommonWords, TheListIsInByteOrderAndLooksUpWithoutRegardToCase) {
  const auto& words = common_words();
  EXPECT_TRUE(std::is_sorted(words.begin(), words.end()));
  EXPECT_EQ(std::adjacent_find(words.begin(), words.end()), words.end());
  for (auto w : words) EXPECT_TRUE(is_common_word(w)) << w;
  EXPECT_TRUE(is_common_word("The"));
  EXPECT_TRUE(is_common_word("DON'T"));
  EXPECT_FALSE(is_common_word("lading"));
  EXPECT_FALSE(is_common_word("th"));
  EXPECT_FALSE(is_common_word(""));
}

}  // namespace
}  // namespace vbtx
