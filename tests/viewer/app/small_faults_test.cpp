// Details of the viewer's screens that are easy to get wrong: texts that must fit their row,
// singular counts, a pointer only where there is an entry, the page range beside the text, and
// the last screenful.

#include <gtest/gtest.h>

#include "viewer/app/viewer_fixture.h"

namespace vbtx::testing {
namespace {

const ColourPair border_colours{9, 0};

TEST(ViewerDetails, TheDictionaryHintFitsRowThree) {
  ViewerFixture f;
  f.write_case({make_image({{"hear hearing"}})});
  f.keys.press_extended(scan::shift_f1 + 2).then([&] {
    const std::string row = f.row(3);
    EXPECT_NE(row.find(" * = Wildcard"), std::string::npos) << row;
    EXPECT_NE(row.find("\\O = Occurs this Doc."), std::string::npos) << row;
    EXPECT_EQ(row.substr(1, 12), "SEARCH FOR >");
    EXPECT_EQ(row.substr(15, 25), std::string(25, '_'));
  });
  f.quit();
  f.run();
}

TEST(ViewerDetails, NoOccurrencesHasNoPointer) {
  ViewerFixture f;
  f.write_case({make_image({{"hear hearing"}})});
  f.keys.press_extended(scan::shift_f1 + 2)
      .press_extended(scan::f1)
      .type("zzz")
      .press_character(keychar::enter)
      .then([&] {
        EXPECT_EQ(f.text(4, 5, 20), "** NO OCCURRENCES **");
        EXPECT_EQ(f.text(4, 2, 2), "  ") << screen_dump(f.screen);
      });
  f.quit();
  f.run();
}

TEST(ViewerDetails, OneHitIsOneHit) {
  ViewerFixture f;
  f.write_case({make_image({{"the zebra line", "other words"}, {"more words"}})});
  f.keys.press_extended(scan::shift_f1 + 1).press_extended(scan::f1).type("zebra").press_character(keychar::enter);
  f.keys.press_extended(scan::f10)
      .then([&] {
        EXPECT_EQ(f.text(19, 1, 47), " Concordance of zebra:  1 hit in this document ") << screen_dump(f.screen);
      })
      .press_extended(scan::shift_f1 + 3)
      .then([&] { EXPECT_EQ(f.text(4, 2, 23), "1 hit in this document ") << screen_dump(f.screen); });
  f.quit();
  f.run();
}

TEST(ViewerDetails, ThePageRangeStaysOnRowTwoWithTheKeywordWindowOff) {
  ViewerFixture f;
  PageLines p(2);
  for (auto& page : p)
    for (int line = 1; line <= 25; ++line)
      page.push_back("a rather long line of text that reaches far to the right " + std::to_string(line));
  f.write_case({make_image(p)});
  auto range_shown = [&] {
    EXPECT_EQ(f.text(2, 69, 11), "    1-    2") << screen_dump(f.screen);
    EXPECT_EQ(f.attribute(2, 69), border_colours.attribute());
  };
  f.keys.then(range_shown)
      .press_extended(scan::shift_f1 + 1)
      .press_extended(scan::f1 + 7)  // keyword window off
      .press_extended(scan::f10)
      .then(range_shown)
      .press_extended(scan::down)  // a long text line on row 2 stops before the range
      .then([&] {
        range_shown();
        EXPECT_EQ(f.text(3, 1, 4), " 2 a");
      })
      .press_extended(scan::page_down)
      .then(range_shown);
  f.quit();
  f.run();
}

// Right shows the next screenful; the last one ends with the document's last line on the
// window's last row, and Right there beeps.
TEST(ViewerDetails, RightStopsAtTheLastFullScreenful) {
  ViewerFixture f;
  PageLines p(2);
  for (auto& page : p)
    for (int line = 1; line <= 25; ++line) page.push_back("line " + std::to_string(line));
  f.write_case({make_image(p)});
  long tones = 0;
  // The view is 52 rows (a heading and 25 lines a page); the window shows 17 (rows 2-18).
  f.keys.press_extended(scan::right)
      .press_extended(scan::right)
      .then([&] { EXPECT_EQ(f.text(2, 1, 10), " 8 line 8 ") << screen_dump(f.screen); })
      .press_extended(scan::right)
      .then([&] {
        EXPECT_EQ(f.text(18, 1, 11), "25 line 25 ") << screen_dump(f.screen);
        EXPECT_EQ(f.text(2, 1, 10), " 9 line 9 ");
        tones = f.screen.tone_count();
      })
      .press_extended(scan::right)
      .then([&] {
        EXPECT_EQ(f.screen.tone_count(), tones + 1);
        EXPECT_EQ(f.text(2, 1, 10), " 9 line 9 ");
      });
  f.quit();
  f.run();
}

}  // namespace
}  // namespace vbtx::testing
