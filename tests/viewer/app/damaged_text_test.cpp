/*
 * Damages the text records of a written case and checks that the viewer keeps working on what is
 * left. One test spoils a single token through the document classes and checks exactly what is
 * still shown. The other overwrites the raw file behind its first record and plays a long mix of
 * searching, moving and annotating, where only an orderly end without an error report counts.
 */
#include <gtest/gtest.h>
#include <fstream>
#include <random>

#include "viewer/app/viewer_fixture.h"
#include "viewer/document_set.h"
#include "viewer/text_file.h"

namespace vbtx::testing {
namespace {

// Each of the 24 lines contains the keyword, so Nxt-KW has hits to go to on all three pages.
PageLines pages() {
  PageLines p(3);
  for (int page = 0; page < 3; ++page)
    for (int line = 1; line <= 8; ++line) p[page].push_back("contract words of line " + std::to_string(line));
  return p;
}

TEST(DamagedText, TokenThatCannotBeReadSkipsTheRestOfItsLineOnly) {
  ViewerFixture f;
  f.write_case({make_image({{"alpha beta gamma delta", "the next line", "last"}})});
  {
    Document document = Document::open(f.path("DOC1"), 1);
    const auto line = document.text_file().find_numbered_line(document.header().x.page_table[0], 1);
    ASSERT_TRUE(line);
    // The third token of line 1 ("gamma") becomes a value below 0.
    document.text_file().write_token(line->next().next().next(), -32768);
  }
  f.keys.then([&] {
    EXPECT_EQ(f.text(3, 1, 20), " 1 alpha beta       ") << screen_dump(f.screen);
    EXPECT_EQ(f.text(4, 1, 16), " 2 the next line");
    EXPECT_EQ(f.text(5, 1, 7), " 3 last");
  });
  f.quit();
  EXPECT_TRUE(f.run().ends_system());
}

// Overwrites every text record after the first with bytes from `pattern`.
void damage_text_records(ViewerFixture& f, const std::function<char(std::size_t)>& pattern) {
  const std::filesystem::path t = f.path("DOC1.T1");
  const std::size_t size = std::filesystem::file_size(t);
  // Opening for both input and output keeps the contents; output alone would truncate the file and
  // lose the first record, which the loop skips.
  std::fstream file(t, std::ios::in | std::ios::out | std::ios::binary);
  for (std::size_t i = text_file::record_length; i < size; ++i) {
    file.seekp(static_cast<std::streamoff>(i));
    file.put(pattern(i));
  }
}

TEST(DamagedText, DamagedRecordsNeverEndInTheErrorReportWhileMovingAndSearching) {
  // The fixed seed makes the random bytes the same in each run, so a failure can be repeated.
  std::mt19937 random(5);
  struct Case {
    const char* name;
    std::function<char(std::size_t)> pattern;
  };
  const Case cases[] = {
      {"all bits set", [](std::size_t) { return '\xFF'; }},
      {"lowest token values", [](std::size_t i) { return i % 2 ? '\x80' : '\x00'; }},
      {"line starts with every flag", [](std::size_t i) { return i % 2 ? '\x86' : '\xEF'; }},
      {"random bytes", [&](std::size_t) { return static_cast<char>(random() & 0xFF); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerFixture f;
    f.write_case({make_image(pages())});
    damage_text_records(f, c.pattern);
    f.keys
        .press_extended(scan::shift_f1 + 1)  // a keyword, found through the intact chains
        .press_extended(scan::f1)
        .type("contract")
        .press_character(keychar::enter)
        .press_extended(scan::f10);
    for (int i = 0; i < 4; ++i) f.keys.press_extended(scan::f1);  // Nxt-KW over damaged lines
    for (int i = 0; i < 40; ++i) f.keys.press_extended(scan::down);
    f.keys.press_extended(scan::page_down).press_extended(scan::end).press_extended(scan::right);
    f.keys.press_extended(scan::page_up).press_extended(scan::home);
    // An issue on a line of a damaged page, with the note editor left by Esc.
    f.keys.press_extended(scan::f1 + 7)
        .type("a2")
        .press_character(keychar::enter)
        .type("3")
        .press_character(keychar::enter)
        .type("ISSUE")
        .press_character(keychar::enter)
        .press_character(keychar::esc)
        .then([&] { EXPECT_EQ(f.row(25).find("error in line"), std::string::npos) << screen_dump(f.screen); });
    f.quit();
    EXPECT_TRUE(f.run().ends_system());
    // Checked along with the orderly end, so that a viewer stopping before the script is used up
    // does not pass.
    EXPECT_TRUE(f.keys.finished());
  }
}

}  // namespace
}  // namespace vbtx::testing
