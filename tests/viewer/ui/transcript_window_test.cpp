// The transcript window on its own: which hits F1 steps through as the layout says (the
// viewer's text screen any keyword's, the keyword summary's the current keyword's), and how
// far a screenful moves at the end of the document.

#include "viewer/ui/transcript_window.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/dos_path.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "selection/hand_over_block.h"
#include "viewer/search_fixture.h"
#include "viewer/x_file.h"

namespace vbtx::testing {
namespace {

class TranscriptWindowTest : public ::testing::Test {
 protected:
  // Writes DOC1 from `pages` and opens it; keyword 1 "alpha" and keyword 2 "beta" with the
  // hits given, keyword 1 current.
  void open(const PageLines& pages, std::vector<Hit> alpha_hits, std::vector<Hit> beta_hits) {
    // A folder of each test's own: ctest runs the tests of this binary side by side.
    const auto directory =
        fresh_directory(std::string("window_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    write_document_set(make_image(pages), directory, "DOC1", 1);
    document.emplace(Document::open(directory / "DOC1", 1));
    keywords.append("alpha");
    keywords.entry(1).hit_list = std::move(alpha_hits);
    keywords.append("beta");
    keywords.entry(2).hit_list = std::move(beta_hits);
    keywords.set_current(1);
  }

  Screen screen;
  ScriptedKeyboard keys;
  DosPath dos{[](const std::string&) -> std::optional<std::string> { return std::nullopt; }};
  HandOverBlock block = start_up_block();
  Channels channels;
  Session session{.block = block,
                  .channels = channels,
                  .screen = screen,
                  .keyboard = keys,
                  .dos = dos,
                  .help_page = {},
                  .dictionary_segment = {},
                  .exit_message = {}};
  ProgramContext context{session, keys};
  KeywordList keywords;
  std::optional<Document> document;
};

TEST_F(TranscriptWindowTest, NxtKwStepsThroughAnyKeywordOrTheCurrentOneAsTheLayoutSays) {
  // Keyword 2 has a hit before keyword 1's first one.
  open({{"the beta", "and"}, {"alpha of"}}, {Hit{1, at(2, 1)}}, {Hit{1, at(1, 1)}});
  struct Case {
    bool any_keyword;
    std::int16_t reached;
  };
  for (const Case c : {Case{true, at(1, 1)}, Case{false, at(2, 1)}}) {
    TranscriptLayout layout;
    layout.next_hit_of_any_keyword = c.any_keyword;
    TranscriptWindow window(context, keywords, layout);
    window.show_document(&*document, 1);
    EXPECT_TRUE(window.handle_key(key_state::f1));
    EXPECT_EQ(window.current_g(), line_of_stored(c.reached)) << c.any_keyword;
    EXPECT_TRUE(window.line_is_visible(line_of_stored(c.reached))) << c.any_keyword;
  }
}

// Right stops where the window shows the document's last row; a further Right is refused
// with the tone.
TEST_F(TranscriptWindowTest, AScreenfulDownStopsWhereTheEndIsShown) {
  // One page: its heading and 20 lines, 21 rows for a window of 17.
  std::vector<std::string> lines(20, "the");
  open({lines}, {}, {});
  TranscriptWindow window(context, keywords, TranscriptLayout{});
  window.show_document(&*document, 1);
  const long tones = screen.tone_count();
  EXPECT_TRUE(window.handle_key(key_state::right));
  EXPECT_EQ(window.top(), (TextPlace{1, 4}));
  EXPECT_EQ(screen.tone_count(), tones);
  window.handle_key(key_state::right);
  EXPECT_EQ(window.top(), (TextPlace{1, 4}));
  EXPECT_EQ(screen.tone_count(), tones + 1);
  // Left goes back a whole screenful as far as there are rows.
  window.handle_key(key_state::left);
  EXPECT_EQ(window.top(), (TextPlace{1, 0}));
}

}  // namespace
}  // namespace vbtx::testing
