#include <gtest/gtest.h>

#include <cstring>

#include "viewer/app/viewer_fixture.h"

namespace vbtx::testing {
namespace {

const char* const greek[] = {"alpha",  "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa",
                             "lambda", "mu",   "nu",    "xi",    "omicron", "pi",   "rho", "sigma", "tau",  "upsilon"};

// The keyword window holds all twenty keywords on rows 3 to 22 beside the concordance
// window as well as beside the longer text window, and a redraw of the concordance window
// alone (a Ctrl+arrow) leaves them standing.
TEST(KeywordWindow, TwentyKeywordsStandOnRows3To22BesideTheConcordanceWindow) {
  ViewerFixture f;
  std::string line;
  for (const char* word : greek) line += std::string(word) + " ";
  f.write_case({make_image({{line, line}})});
  f.keys.press_extended(scan::shift_f1 + 1);
  for (const char* word : greek) f.keys.press_extended(scan::f1).type(word).press_character(keychar::enter);
  auto keyword_rows_shown = [&] {
    for (int i = 1; i <= 20; ++i) {
      EXPECT_EQ(f.text(i + 2, 69, 1), std::string(1, static_cast<char>('0' + i % 10))) << i << screen_dump(f.screen);
      EXPECT_EQ(f.text(i + 2, 70, 10), std::string(greek[i - 1]).substr(0, 10) +
                                           std::string(10 - std::min<std::size_t>(10, std::strlen(greek[i - 1])), ' '))
          << i;
    }
    EXPECT_EQ(f.attribute(22, 69), ColourPair(7, 0).attribute());  // keyword 20 is the current one
    EXPECT_EQ(f.attribute(21, 69), master_colours.attribute());
  };
  f.keys.press_extended(scan::f10)
      .then(keyword_rows_shown)
      .then([&] { EXPECT_EQ(f.text(19, 2, 12), "Concordance ") << screen_dump(f.screen); })
      .press_extended(scan::ctrl_right)
      .then(keyword_rows_shown)
      .press_extended(scan::shift_f1 + 3)  // the concordance screen
      .press_extended(scan::f1 + 7)        // its window off
      .press_extended(scan::f10)
      .then(keyword_rows_shown);
  f.quit();
  f.run();
}

}  // namespace
}  // namespace vbtx::testing
