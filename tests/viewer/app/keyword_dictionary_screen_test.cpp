#include <gtest/gtest.h>

#include "platform/byte_order.h"
#include "viewer/app/viewer_fixture.h"
#include "viewer/keyword_list_file.h"

namespace vbtx::testing {
namespace {

TEST(KeywordScreen, DeletingTheCurrentOfFiveKeepsItsNumberAndSaveRefusesADot) {
  ViewerFixture f;
  f.write_case({make_image({{"alpha beta gamma delta epsilon"}})});
  f.keys.press_extended(scan::shift_f1 + 1);
  for (const char* word : {"alpha", "beta", "gamma", "delta", "epsilon"}) {
    f.keys.press_extended(scan::f1).type(word).press_character(keychar::enter);
  }
  long tones = 0;
  f.keys.press_extended(scan::up)
      .press_extended(scan::up)      // keyword 3
      .press_extended(scan::f1 + 1)  // Delete
      .then([&] {
        EXPECT_EQ(f.text(6, 5, 5), "delta") << screen_dump(f.screen);
        EXPECT_EQ(f.text(6, 2, 2), " >");
        EXPECT_EQ(f.text(8, 5, 5), "_____");
        tones = f.screen.tone_count();
      })
      .press_extended(scan::f1 + 4)  // Save
      .type("A.B")
      .press_character(keychar::enter)
      .then([&] { EXPECT_EQ(f.screen.tone_count(), tones + 1); })
      .type("MYLIST")
      .press_character(keychar::enter);
  f.quit();
  f.run();
  EXPECT_EQ(f.block.keyword_count, 4);
  EXPECT_EQ(f.block.current_keyword, 3);
  EXPECT_TRUE(std::filesystem::exists(f.path("MYLIST.KWL")));
}

// A keyword of common words only can find nothing: Add Wrd refuses it with the tone and says
// why on the message line, and asks again; a phrase with a common word inside is taken.
TEST(KeywordScreen, AKeywordOfCommonWordsOnlyIsRefusedWithTheToneAndTheMessage) {
  ViewerFixture f;
  f.write_case({make_image({{"bill of lading"}})});
  long tones = 0;
  f.keys.press_extended(scan::shift_f1 + 1)
      .press_extended(scan::f1)
      .type("bill of lading")
      .press_character(keychar::enter)
      .then([&] { tones = f.screen.tone_count(); })
      .press_extended(scan::f1)
      .type("of the")
      .press_character(keychar::enter)
      .then([&] {
        EXPECT_EQ(f.screen.tone_count(), tones + 1);
        EXPECT_EQ(f.text(25, 14, 40), "'of' is a common word and is not indexed") << screen_dump(f.screen);
      })
      .press_character(keychar::esc);
  f.quit();
  f.run();
  EXPECT_EQ(f.block.keyword_count, 1);
  EXPECT_EQ(f.block.keyword_texts[1], "bill of lading");
  EXPECT_EQ(f.block.keyword_hit_lists[1].size(), 4u);  // one hit
}

// A list whose first record claims a text longer than the 44 characters it holds is loaded
// with that text cut to 44; the viewer goes on.
TEST(KeywordScreen, LoadingAListWithAnOverlongTextLengthCutsItToTheField) {
  ViewerFixture f;
  f.write_case({make_image({{"alpha beta gamma"}})});
  write_keyword_list_file(f.path("TRIAL.KWL"), KeywordListRecord{{"alpha", "gamma"}});
  {
    RecordFile file(f.path("TRIAL.KWL"), 46);
    std::vector<std::uint8_t> record = file.read(1);
    put_int16(record.data(), 62);
    file.write(1, record);
  }
  f.keys.press_extended(scan::shift_f1 + 1)
      .press_extended(scan::f1 + 3)  // Load
      .then([&] { EXPECT_NE(f.screen.row_text(6).find("TRIAL"), std::string::npos) << screen_dump(f.screen); })
      .press_character(keychar::enter)
      .then([&] {
        EXPECT_EQ(f.text(4, 5, 6), "alpha_") << screen_dump(f.screen);
        EXPECT_EQ(f.text(4, 53, 4), "   1");
        EXPECT_EQ(f.text(5, 5, 6), "gamma_");
      });
  f.quit();
  EXPECT_TRUE(f.run().ends_system()) << screen_dump(f.screen);
  EXPECT_EQ(f.block.keyword_count, 2);
  EXPECT_EQ(f.block.keyword_texts[1], "alpha");
}

TEST(KeywordScreen, F8SwitchesTheKeywordWindowAndTheTextRunsToColumn79) {
  ViewerFixture f;
  std::string long_line;
  for (int i = 0; i < 20; ++i) long_line += "word" + std::to_string(i) + " ";
  f.write_case({make_image({{long_line}})});
  f.keys.press_extended(scan::shift_f1 + 1)
      .then([&] { EXPECT_EQ(f.text(25, 55, 10), "8=Wndw-ON "); })
      .press_extended(scan::f1 + 7)
      .then([&] { EXPECT_EQ(f.text(25, 55, 10), "8=Wndw-OFF"); })
      .press_extended(scan::f10)
      .then([&] {
        EXPECT_EQ(f.text(2, 69, 11), "    1-    1") << screen_dump(f.screen);  // the page range stays
        EXPECT_EQ(f.screen.character(3, 80), 26);
        EXPECT_NE(f.screen.character(3, 79), ' ');
      })
      .press_extended(scan::shift_f1 + 1)
      .press_extended(scan::f1 + 7)
      .then([&] { EXPECT_EQ(f.text(25, 55, 10), "8=Wndw-ON "); })
      .press_extended(scan::f10)
      .then([&] {
        EXPECT_EQ(f.text(2, 69, 11), "    1-    1");
        EXPECT_EQ(f.screen.character(3, 68), 26);
      });
  f.quit();
  f.run();
}

TEST(DictionaryScreen, PrefixPatternListsTheWordsAndSelectAddsAKeyword) {
  ViewerFixture f;
  f.write_case({make_image({{"hear hearing heard", "other words"}})});
  f.keys
      .press_extended(scan::shift_f1 + 2)  // Shift+F3
      .then([&] { EXPECT_EQ(f.text(3, 2, 12), "SEARCH FOR >"); })
      .press_extended(scan::f1)
      .type("HEAR*\\o")
      .press_character(keychar::enter)
      .then([&] {
        EXPECT_EQ(f.text(4, 5, 22), "hear                 1") << screen_dump(f.screen);
        EXPECT_EQ(f.text(5, 5, 5), "heard");
        EXPECT_EQ(f.text(6, 5, 7), "hearing");
        EXPECT_EQ(f.screen.character(4, 3), 16);
      })
      .press_extended(scan::down)
      .press_extended(scan::f1 + 2)  // Select
      .then([&] { EXPECT_EQ(f.text(5, 2, 3), " \x10*"); });
  f.quit();
  f.run();
  ASSERT_EQ(f.block.keyword_count, 1);
  EXPECT_EQ(f.block.keyword_texts[1], "heard*");
}

// Select leaves the result list as it stands: the new keyword's row of the keyword list
// screen is not drawn over the dictionary screen (with three keywords before, the fourth
// keyword's row is row 7, that of entries 4, 24 and 44).
TEST(DictionaryScreen, SelectLeavesTheResultListStanding) {
  ViewerFixture f;
  f.write_case({make_image({{"hear hearing heard hears hearty hearth"}})});
  f.keys.press_extended(scan::shift_f1 + 1);
  for (const char* word : {"alpha", "bravo", "charlie"})
    f.keys.press_extended(scan::f1).type(word).press_character(keychar::enter);
  std::vector<std::string> before;
  f.keys.press_extended(scan::shift_f1 + 2)
      .press_extended(scan::f1)
      .type("hear*")
      .press_character(keychar::enter)
      .then([&] {
        EXPECT_EQ(f.text(7, 5, 6), "hears ") << screen_dump(f.screen);
        for (int r = 4; r <= 23; ++r) before.push_back(f.text(r, 5, 76));
      })
      .press_extended(scan::f1 + 2)  // Select "hear*" under the pointer
      .then([&] {
        EXPECT_EQ(f.text(4, 2, 3), " \x10*");
        for (int r = 4; r <= 23; ++r)
          EXPECT_EQ(f.text(r, 5, 76), before[static_cast<std::size_t>(r - 4)]) << "row " << r << "\n"
                                                                               << screen_dump(f.screen);
      });
  f.quit();
  f.run();
  ASSERT_EQ(f.block.keyword_count, 4);
  EXPECT_EQ(f.block.keyword_texts[4], "hear*");
}

// Before any search the list area is empty, also after the keys that only redraw the screen
// (Shift+F3 on this screen, QUIT answered N); after a search they leave its list standing.
TEST(DictionaryScreen, RedrawBeforeASearchShowsNoListAndAfterOneKeepsIt) {
  ViewerFixture f;
  f.write_case({make_image({{"hear hearing heard", "other words"}})});
  auto list_area_empty = [&] {
    for (int r = 4; r <= 23; ++r) EXPECT_EQ(f.row(r), std::string(80, ' ')) << r << screen_dump(f.screen);
  };
  f.keys.press_extended(scan::shift_f1 + 2)
      .then(list_area_empty)
      .press_extended(scan::shift_f1 + 2)
      .then(list_area_empty)
      .press_extended(scan::shift_f10)
      .type("n")
      .then(list_area_empty)
      .press_extended(scan::f1)
      .type("hear*")
      .press_character(keychar::enter)
      .press_extended(scan::shift_f1 + 2)
      .then([&] {
        EXPECT_EQ(f.text(4, 5, 4), "hear") << screen_dump(f.screen);
        EXPECT_EQ(f.screen.character(4, 3), 16);
      })
      .press_extended(scan::f1)
      .type("zzz")
      .press_character(keychar::enter)
      .then([&] { EXPECT_EQ(f.text(4, 5, 20), "** NO OCCURRENCES **"); });
  f.quit();
  f.run();
}

}  // namespace
}  // namespace vbtx::testing
