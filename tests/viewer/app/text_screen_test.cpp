/*
 * Plays scripted keys on the viewer's text screen and checks paging, GoTo, leaving, the choice of
 * keyword and the handling of missing document files. A test writes a case, changes files or the
 * hand-over block where it needs to, queues keys and callbacks, and lets run() play them.
 * Callbacks look at the screen between two keys; the block, the returned Chain and the files on
 * disk are checked after run().
 */
#include <gtest/gtest.h>

#include "viewer/annotation_file.h"

#include "platform/files.h"
#include "viewer/app/viewer_fixture.h"
#include "viewer/text_file.h"

namespace vbtx::testing {
namespace {

// With a heading for each page this makes 2 + 3 + 2 = 7 rows, so the whole document fits the
// window. The word contract stands once on each page, which gives the concordance test its two
// hits.
PageLines two_pages() {
  return {
      {"the witness signed the contract", "and then left", "nothing more"},
      {"second page contract here", "last line"},
  };
}

class TextScreenTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new TextScreenTest for each test, so directory, settings, screen and block
  // are not shared between them.
  ViewerFixture f;
};

TEST_F(TextScreenTest, StartMarkerOtherThan117EndsAtOnceWithACleanScreen) {
  f.write_case({make_image(two_pages())});
  // No key is scripted, because the viewer has to return before it reads the keyboard.
  f.block.start_marker = 12;
  EXPECT_TRUE(f.run().ends_system());
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(f.row(r), std::string(80, ' ')) << r;
}

TEST_F(TextScreenTest, DrawsTheFirstPageWithHeadingNumbersAndStrip) {
  f.write_case({make_image(two_pages(), "JONES")});
  f.keys.then([&] {
    EXPECT_EQ(f.text(1, 44, 5), "JONES");
    // Row 2 has the page heading and rows 3 to 5 the three lines, so the heading of page 2 falls
    // on row 6. Text starts in column 4, after the line number.
    EXPECT_EQ(f.text(2, 4, 6), "Page 1");
    EXPECT_EQ(f.text(3, 1, 40), " 1 the witness signed the contract      ");
    EXPECT_EQ(f.text(4, 1, 16), " 2 and then left");
    EXPECT_EQ(f.text(2, 69, 11), "    1-    2");
    // The gap between F3 and F5 is the place of 4=Video, which needs a DOC1.Z1 file.
    EXPECT_EQ(f.row(25), "1=Nxt-KW 2=Nxt-MK 3=GoTo          5=Help 6=Mark 7=Xref 8=Issue  9=Note 10=Exit  ");
    EXPECT_EQ(f.attribute(25, 1), function_colours.attribute());
    // The view runs on into the next page.
    EXPECT_EQ(f.text(6, 4, 6), "Page 2");
  });
  f.quit();
  EXPECT_TRUE(f.run().ends_system()) << screen_dump(f.screen);
}

TEST_F(TextScreenTest, LongLineEndsWithTheArrowAfterTheRightColumn) {
  std::string longline;
  for (int i = 0; i < 20; ++i) longline += "word" + std::to_string(i) + " ";
  f.write_case({make_image({{longline}})});
  f.keys.then([&] {
    // Code 26 is the right arrow of the DOS character set. It stands in the text colour with 8
    // added to the foreground, 7 + 8 = 15, which is the bright form.
    EXPECT_EQ(f.screen.character(3, 68), 26) << screen_dump(f.screen);
    EXPECT_EQ(f.attribute(3, 68), ColourPair(text_colours.foreground + 8, text_colours.background).attribute());
  });
  f.quit();
  f.run();
}

TEST_F(TextScreenTest, DownOnTheLastLineBeepsAndUpAtTheFirstBeeps) {
  f.write_case({make_image(two_pages())});
  long tones = 0;
  f.keys.then([&] { tones = f.screen.tone_count(); })
      .press_extended(scan::up)
      .then([&] { EXPECT_EQ(f.screen.tone_count(), tones + 1); })
      .press_extended(scan::down)  // the whole document is shown: beep
      .then([&] { EXPECT_EQ(f.screen.tone_count(), tones + 2); });
  f.quit();
  f.run();
}

TEST_F(TextScreenTest, PageKeysAndGoTo) {
  // Headings are compared over seven characters, so that "Page 2 " is not met by page 20, nor
  // "Page 1 " by page 17.
  PageLines pages;
  for (int p = 0; p < 30; ++p) pages.push_back({"page text " + std::to_string(p + 1)});
  f.write_case({make_image(pages)});
  long tones = 0;
  f.keys.press_extended(scan::page_down)
      .then([&] { EXPECT_EQ(f.text(2, 4, 7), "Page 2 "); })
      .press_extended(scan::end)
      .then([&] { EXPECT_EQ(f.text(2, 4, 7), "Page 30"); })
      .press_extended(scan::home)
      .then([&] { EXPECT_EQ(f.text(2, 4, 7), "Page 1 "); })
      // GoTo 17.
      .press_extended(scan::f1 + 2)
      .then([&] { EXPECT_EQ(f.text(25, 1, 13), " GOTO PAGE > "); })
      .type("17")
      .press_character(keychar::enter)
      .then([&] {
        EXPECT_EQ(f.text(2, 4, 7), "Page 17");
        tones = f.screen.tone_count();
      })
      // Letters read as 0: below the first page, a beep and the first page.
      .press_extended(scan::f1 + 2)
      .type("abc")
      .press_character(keychar::enter)
      .then([&] {
        EXPECT_EQ(f.text(2, 4, 7), "Page 1 ");
        EXPECT_EQ(f.screen.tone_count(), tones + 1);
      })
      // A huge number: a beep and the prompt again, left with Esc.
      .press_extended(scan::f1 + 2)
      .type("99999")
      .press_character(keychar::enter)
      .then([&] {
        EXPECT_EQ(f.text(25, 1, 13), " GOTO PAGE > ");
        EXPECT_EQ(f.screen.tone_count(), tones + 2);
      })
      .press_character(keychar::esc)
      .then([&] { EXPECT_EQ(f.text(2, 4, 7), "Page 1 "); })
      // PgDn on the last page opens the prompt.
      .press_extended(scan::end)
      .press_extended(scan::page_down)
      .then([&] { EXPECT_EQ(f.text(25, 1, 13), " GOTO PAGE > "); })
      .press_character(keychar::esc);
  f.quit();
  f.run();
}

TEST_F(TextScreenTest, QuitAnsweredNoKeepsThePage) {
  PageLines pages;
  for (int p = 0; p < 5; ++p) pages.push_back({"text " + std::to_string(p + 1)});
  f.write_case({make_image(pages)});
  // The answer n returns to page 2 with the viewer still running, so quit() has to ask again and
  // answer y.
  f.keys.press_extended(scan::page_down)
      .press_extended(scan::shift_f10)
      .then([&] { EXPECT_EQ(f.text(25, 1, 12), "QUIT ? <Y/N>"); })
      .type("n")
      .then([&] { EXPECT_EQ(f.text(2, 4, 7), "Page 2 "); });
  f.quit();
  EXPECT_TRUE(f.run().ends_system());
}

TEST_F(TextScreenTest, MissingDictionaryShowsCantLoadAndTheOtherDocumentStays) {
  f.write_case({make_image(two_pages(), "FIRST"), make_image(two_pages(), "SECOND")});
  // write_case made a complete set, so only the dictionary is missing. The failed load must leave
  // both the screen and current_document on document 1.
  std::filesystem::remove(f.path("DOC2.D1"));
  f.keys
      .press_extended(scan::shift_f1 + 7)  // Shift+F8: next document
      .then([&] { EXPECT_EQ(f.text(25, 1, 47), " Can't load DOC2.D1  Press Enter to Continue.  "); })
      .press_character(keychar::enter)
      .then([&] {
        EXPECT_EQ(f.text(1, 44, 5), "FIRST");
        EXPECT_EQ(f.block.current_document, 1);
      });
  f.quit();
  f.run();
}

TEST_F(TextScreenTest, AnAnnotationOnNoLineOfTheDocumentIsReportedOnLoading) {
  f.write_case({make_image(two_pages(), "FIRST"), make_image(two_pages(), "SECOND")});
  {
    AnnotationFile e(f.path("DOC2.E1"));
    ASSERT_EQ(e.add_annotation(stored_line(99), AnnotationType::note, "a note of a lost line"),
              AnnotationOutcome::done);
  }
  f.keys
      .press_extended(scan::shift_f1 + 7)  // Shift+F8: next document
      .then([&] {
        EXPECT_EQ(f.text(25, 1, 73), " 1 annotation is on no line of this document.  Press Enter to Continue.  ");
      })
      .press_character(keychar::enter)
      .then([&] { EXPECT_EQ(f.text(1, 44, 6), "SECOND"); });
  f.quit();
  f.run();
}

TEST_F(TextScreenTest, MissingTextFileGoesToTheErrorReportAndEscAborts) {
  f.write_case({make_image(two_pages())});
  std::filesystem::remove(f.path("DOC1.T1"));
  f.keys.then([&] {
    const std::string row = f.row(25);
    EXPECT_EQ(row.find("File not found error in line "), 0u) << row;
    EXPECT_NE(row.find(" -- Any key to RESTART <ESC> to ABORT"), std::string::npos) << row;
  });
  f.keys.press_character(keychar::esc);
  EXPECT_TRUE(f.run().ends_system());
}

// Digits typed on the text screen choose the current keyword: one or two digits, taken with
// Enter or a third key; a number beyond the list changes nothing. Ctrl+PgDn and Ctrl+PgUp
// step through the list, and every change of keyword selects concordance entry 1 again.
TEST_F(TextScreenTest, DigitsAndCtrlPageKeysChooseTheKeywordAndResetTheConcordance) {
  f.write_case({make_image(two_pages())});
  f.keys.press_extended(scan::shift_f1 + 1);
  // Keywords 2, 4, 6, 7 and 8 match nothing (common words would be refused).
  for (const char* word : {"witness", "thence", "contract", "moor", "second", "lasting", "hereby", "naught", "left",
                           "page", "signed", "line"}) {
    f.keys.press_extended(scan::f1).type(word).press_character(keychar::enter);
  }
  auto current_is = [&](const std::string& text) {
    // text is captured by value because the callback runs inside run(), when the temporary string
    // passed in is gone. 16 is the length of " Concordance of ".
    return
        [&, text] { EXPECT_EQ(f.text(19, 1, 16 + text.size()), " Concordance of " + text) << screen_dump(f.screen); };
  };
  // Of 123 the number taken is 12, line, and the 3 is dropped: had it begun a new number, the
  // following 10 would not select page. 99 and 0 lie outside 1 to 12 and leave page current.
  f.keys.press_extended(scan::f10)
      .then(current_is("line"))
      .type("3")
      .press_character(keychar::enter)
      .then(current_is("contract"))
      .then([&] {
        // Its two hits, the first selected.
        EXPECT_EQ(f.text(20, 2, 17), "    1: 1     2: 1");
        // An entry takes 9 columns with its gap, so entry 1 starts in column 2 and entry 2 in
        // column 11. The selected one has the master keyword colours.
        EXPECT_EQ(f.attribute(20, 2), master_colours.attribute());
      })
      .press_extended(scan::ctrl_right)
      .then([&] { EXPECT_EQ(f.attribute(20, 11), master_colours.attribute()); })
      .press_extended(scan::ctrl_page_down)
      .then(current_is("moor"))
      .press_extended(scan::ctrl_page_up)
      .then(current_is("contract"))
      .then([&] {
        EXPECT_EQ(f.attribute(20, 2), master_colours.attribute());
        EXPECT_NE(f.attribute(20, 11), master_colours.attribute());
      })
      .type("11")
      .press_extended(scan::down)  // the third key takes the number and is used itself
      .then(current_is("signed"))
      .type("123")  // a third digit takes the two before it
      .then(current_is("line"))
      .type("10")
      .press_character(keychar::enter)
      .then(current_is("page"))
      .type("99")
      .press_character(keychar::enter)
      .then(current_is("page"))
      .type("0")
      .press_character(keychar::enter)
      .then(current_is("page"));
  f.quit();
  f.run();
  EXPECT_EQ(f.block.current_keyword, 10);
}

// Leaving with an empty keyword list still writes SYSTEM.KWL, with a count of 0; with one
// document selected Shift+F7 and Shift+F8 keep the page that is shown.
TEST_F(TextScreenTest, OneDocumentKeepsItsPageAndAnEmptyListIsSavedWithCountZero) {
  f.write_case({make_image(two_pages())});
  f.keys.press_extended(scan::page_down)
      .press_extended(scan::shift_f1 + 7)
      .press_extended(scan::shift_f1 + 6)
      .then([&] { EXPECT_EQ(f.text(2, 4, 6), "Page 2") << screen_dump(f.screen); })
      .press_extended(scan::shift_f1 + 5);
  const Chain chain = f.run();
  EXPECT_FALSE(chain.ends_system());
  EXPECT_EQ(f.block.start_marker, 12);
  // 21 records of 46 bytes, 966 in all. The last one starts at byte 920 and holds the keyword
  // count in its first two bytes.
  ASSERT_EQ(std::filesystem::file_size(f.path("SYSTEM.KWL")), 21u * 46u);
  const std::string bytes = read_file(f.path("SYSTEM.KWL"));
  EXPECT_EQ(bytes[20 * 46], 0);
  EXPECT_EQ(bytes[20 * 46 + 1], 0);
}

}  // namespace
}  // namespace vbtx::testing
