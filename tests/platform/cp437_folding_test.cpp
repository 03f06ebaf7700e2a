// Folding outside text: the same plain forms of quotes and dashes for imported text (ASCII)
// and for typed or pasted text (code page 437, which keeps the letters the screens show).

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace vbtx {
namespace {

TEST(Cp437Folding, TypographicFormsAreTheSameForBothTargetsAndLettersFollowTheTarget) {
  struct Case {
    const char* utf8;
    const char* cp437;
    const char* ascii;
  } cases[] = {
      {"caf\xC3\xA9 \xE2\x80\x94 \xE2\x80\x9Cquoted\xE2\x80\x9D na\xC3\xAFve", "caf\x82 -- \"quoted\" na\x8Bve",
       "cafe -- \"quoted\" naive"},
      {"C\xE2\x80\x94Span", "C-Span", "C-Span"},                // one dash joining letters
      {"yes\xE2\x80\x94\xE2\x80\x94no", "yes--no", "yes--no"},  // a run of dashes
      {"it\xE2\x80\x99s \xE2\x80\x98so\xE2\x80\x99", "it's 'so'", "it's 'so'"},
      {"wait\xE2\x80\xA6", "wait...", "wait..."},
      {"\xC2\xA3"
       "5 \xC2\xBD",
       "\x9C"
       "5 \xAB",
       "GBP5 1/2"},                                     // kept where the code page has them
      {"\xC2\xA9 \xE2\x82\xAC", "(c) EUR", "(c) EUR"},  // no code of the code page
      {"a\tb\xC2\xA0"
       "c\xC2\xAD"
       "d",
       "a b cd", "a b cd"},  // tab, no-break space, soft hyphen
      {"\xC5\x98"
       "ad",
       "?ad", "?ad"},  // no form without a transliteration
      {"\x93"
       "cp1252\x94",
       "\"cp1252\"", "\"cp1252\""},  // not UTF-8: Windows-1252
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fold_text(c.utf8, FoldTarget::cp437).text, c.cp437) << c.utf8;
    EXPECT_EQ(fold_text(c.utf8, FoldTarget::ascii).text, c.ascii) << c.utf8;
  }
  EXPECT_TRUE(fold_text("C\xE2\x80\x94Span", FoldTarget::cp437).typographic);
  EXPECT_FALSE(fold_text("plain text", FoldTarget::ascii).typographic);
  EXPECT_TRUE(fold_text("\xC5\x98", FoldTarget::ascii).unknown);
  const auto r_for_r_caron = [](char32_t c) -> std::string { return c == 0x158 ? "R" : ""; };
  EXPECT_EQ(fold_text("\xC5\x98"
                      "ad",
                      FoldTarget::cp437, false, r_for_r_caron)
                .text,
            "Rad");
}

}  // namespace
}  // namespace vbtx
