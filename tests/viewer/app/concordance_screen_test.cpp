#include <gtest/gtest.h>

#include <functional>

#include "viewer/app/viewer_fixture.h"

namespace vbtx::testing {
namespace {

// Ten lines with "contract" on page 1 (lines 1-10) and "witness" on lines 2 and 4 of page 2.
PageLines pages() {
  PageLines p(2);
  for (int line = 1; line <= 10; ++line) p[0].push_back("contract number " + std::to_string(line));
  p[1] = {"first line", "witness here", "third line", "witness again"};
  return p;
}

// Adds keywords on the keyword list screen and goes back to the text screen.
void add_keywords(ViewerFixture& f, std::initializer_list<const char*> words) {
  f.keys.press_extended(scan::shift_f1 + 1);
  for (const char* word : words) f.keys.press_extended(scan::f1).type(word).press_character(keychar::enter);
  f.keys.press_extended(scan::f10);
}

const ColourPair concordance_colours{2, 0};

TEST(ConcordanceScreen, ListsTheHitsSevenARowAndTheArrowsMoveTheSelection) {
  ViewerFixture f;
  f.write_case({make_image(pages())});
  add_keywords(f, {"contract"});
  f.keys
      .press_extended(scan::shift_f1 + 3)  // Shift+F4
      .then([&] {
        EXPECT_EQ(f.text(3, 2, 19), "Keyword 1: contract") << screen_dump(f.screen);
        EXPECT_EQ(f.text(4, 2, 24), "10 hits in this document");
        EXPECT_EQ(f.text(6, 2, 62), "    1: 1     1: 2     1: 3     1: 4     1: 5     1: 6     1: 7");
        EXPECT_EQ(f.text(7, 2, 26), "    1: 8     1: 9     1:10");
        EXPECT_EQ(f.attribute(6, 2), master_colours.attribute());
        EXPECT_EQ(f.attribute(6, 11), concordance_colours.attribute());
        EXPECT_EQ(f.row(25), "1=PRV-KW 2=Nxt-KW                                            8=Wndw-ON  10=Exit ");
      })
      .press_extended(scan::right)
      .then([&] {
        EXPECT_EQ(f.attribute(6, 2), concordance_colours.attribute());
        EXPECT_EQ(f.attribute(6, 11), master_colours.attribute());
      })
      .press_extended(scan::down)  // one row down: entry 9
      .then([&] { EXPECT_EQ(f.attribute(7, 11), master_colours.attribute()); })
      .press_extended(scan::page_down)  // past the end: the last entry
      .then([&] { EXPECT_EQ(f.attribute(7, 20), master_colours.attribute()); })
      .press_extended(scan::f10)  // to the text screen; Nxt-MK goes to the selected entry
      .press_extended(scan::f1 + 1)
      .then([&] { EXPECT_EQ(f.text(2, 1, 21), "10 contract number 10") << screen_dump(f.screen); });
  f.quit();
  f.run();
}

TEST(ConcordanceScreen, PrvAndNxtKwChangeTheKeywordAndResetTheSelection) {
  ViewerFixture f;
  f.write_case({make_image(pages())});
  add_keywords(f, {"contract", "witness"});  // the last added is the current one
  f.keys.press_extended(scan::shift_f1 + 3)
      .then([&] {
        EXPECT_EQ(f.text(3, 2, 18), "Keyword 2: witness");
        EXPECT_EQ(f.text(6, 2, 17), "    2: 2     2: 4");
      })
      .press_extended(scan::right)
      .press_extended(scan::f1)  // PRV-KW
      .then([&] {
        EXPECT_EQ(f.text(3, 2, 19), "Keyword 1: contract");
        EXPECT_EQ(f.attribute(6, 2), master_colours.attribute());
      })
      .press_extended(scan::f1)  // no keyword before the first: it stays
      .then([&] { EXPECT_EQ(f.text(3, 2, 19), "Keyword 1: contract"); })
      .press_extended(scan::f1 + 1)  // Nxt-KW
      .then([&] { EXPECT_EQ(f.text(3, 2, 18), "Keyword 2: witness"); })
      .press_extended(scan::shift_f1 + 3)  // Shift+F4 on this screen is ignored
      .then([&] { EXPECT_EQ(f.text(3, 2, 18), "Keyword 2: witness"); });
  f.quit();
  f.run();
  EXPECT_EQ(f.block.current_keyword, 2);
}

// A keyword added while another's concordance entry 8 is selected starts at its own entry 1,
// from the keyword list screen's Add Wrd as from the dictionary screen's Select.
TEST(ConcordanceScreen, AnAddedKeywordStartsAtItsFirstEntry) {
  struct Way {
    const char* name;
    std::function<void(ScriptedKeyboard&)> add_witness;
  };
  const Way ways[] = {
      {"Add Wrd",
       [](ScriptedKeyboard& k) {
         k.press_extended(scan::shift_f1 + 1).press_extended(scan::f1).type("witness").press_character(keychar::enter);
         k.press_extended(scan::f10);
       }},
      {"dictionary Select",
       [](ScriptedKeyboard& k) {
         k.press_extended(scan::shift_f1 + 2).press_extended(scan::f1).type("witness").press_character(keychar::enter);
         k.press_extended(scan::f1 + 2).press_extended(scan::f10);
       }},
  };
  for (const Way& way : ways) {
    ViewerFixture f;
    f.write_case({make_image(pages())});
    add_keywords(f, {"contract"});
    f.keys.press_extended(scan::ctrl_end);  // entry 8 of contract's ten
    way.add_witness(f.keys);
    f.keys.press_extended(scan::shift_f1 + 3)
        .then([&] {
          EXPECT_EQ(f.text(3, 2, 18), "Keyword 2: witness") << way.name << screen_dump(f.screen);
          EXPECT_EQ(f.attribute(6, 2), master_colours.attribute()) << way.name << screen_dump(f.screen);
        })
        .press_extended(scan::f10)
        .press_extended(scan::f1 + 1)  // Nxt-MK: the first hit of witness
        .then([&] { EXPECT_EQ(f.text(2, 1, 15), " 2 witness here") << way.name << screen_dump(f.screen); });
    f.quit();
    f.run();
  }
}

TEST(ConcordanceScreen, F8SwitchesTheConcordanceWindowOffAndTheTextWindowGrows) {
  ViewerFixture f;
  PageLines p(1);
  for (int line = 1; line <= 25; ++line) p[0].push_back("contract line " + std::to_string(line));
  f.write_case({make_image(p)});
  add_keywords(f, {"contract"});
  f.keys
      .then([&] {
        EXPECT_EQ(f.text(19, 1, 12), " Concordance") << screen_dump(f.screen);
        EXPECT_EQ(f.text(18, 1, 18), "16 contract line 1");
      })
      .press_extended(scan::shift_f1 + 3)
      .press_extended(scan::f1 + 7)  // F8 Wndw-
      .then([&] { EXPECT_EQ(f.text(25, 62, 10), "8=Wndw-OFF"); })
      .press_extended(scan::f10)
      .then([&] {
        // 22 rows of text, nothing of the concordance.
        EXPECT_EQ(f.text(23, 1, 18), "21 contract line 2") << screen_dump(f.screen);
        EXPECT_EQ(f.screen.text(19, 1, 12), "17 contract ");
      })
      .press_extended(scan::shift_f1 + 3)
      .press_extended(scan::f1 + 7)
      .then([&] { EXPECT_EQ(f.text(25, 62, 10), "8=Wndw-ON "); })
      .press_extended(scan::shift_f1)  // Shift+F1 also goes to the text screen
      .then([&] { EXPECT_EQ(f.text(19, 1, 12), " Concordance"); });
  f.quit();
  f.run();
}

TEST(ConcordanceScreen, WithoutKeywordsItSaysSoAndTheKeysDoNothing) {
  ViewerFixture f;
  f.write_case({make_image(pages())});
  f.keys.press_extended(scan::shift_f1 + 3)
      .then([&] { EXPECT_EQ(f.text(3, 2, 11), "No keywords"); })
      .press_extended(scan::right)
      .press_extended(scan::f1 + 1)
      .then([&] {
        EXPECT_EQ(f.text(3, 2, 11), "No keywords");
        EXPECT_EQ(f.text(6, 2, 8), std::string(8, ' '));
      });
  f.quit();
  EXPECT_TRUE(f.run().ends_system());
}

}  // namespace
}  // namespace vbtx::testing
