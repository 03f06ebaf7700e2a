/*
 * Plays whole user sessions against small case files and checks both the screen and what remains
 * on disk. Each test writes a case and queues keys, with `then` callbacks at the points where the
 * screen is to be inspected. The queue is played by `run`, so locals captured by reference must
 * live until it returns. Afterwards the tests reopen the document and its annotation file, because
 * a correct screen alone does not prove that anything was stored.
 */
#include <gtest/gtest.h>

#include "viewer/annotation_file.h"
#include "viewer/app/viewer_fixture.h"
#include "viewer/document_set.h"
#include "viewer/keyword_list_file.h"
#include "viewer/text_file.h"

namespace vbtx::testing {
namespace {

PageLines pages() {
  return {
      {"opening words", "the contract was signed", "nothing here"},
      {"second page", "another contract line"},
  };
}

TEST(ViewerJourney, KeywordHitsIssueWithNoteAndLeavingForTheSelectionMenu) {
  ViewerFixture f;
  f.write_case({make_image(pages())});
  f.keys
      .press_extended(scan::shift_f1 + 1)  // Shift+F2: keyword list
      .press_extended(scan::f1)
      .type("contract")
      .press_character(keychar::enter)
      .then([&] {
        EXPECT_EQ(f.text(4, 5, 8), "contract");
        EXPECT_EQ(f.text(4, 53, 4), "   2");
      })
      .press_extended(scan::f10)
      .then([&] {
        // Line 2 holds a hit: its number in the master keyword colours, the word as well.
        EXPECT_EQ(f.attribute(4, 2), master_colours.attribute()) << screen_dump(f.screen);
        EXPECT_EQ(f.attribute(4, 4), text_colours.attribute());
        EXPECT_EQ(f.attribute(4, 8), master_colours.attribute());
        EXPECT_EQ(f.text(3, 69, 9), "1contract");
        EXPECT_EQ(f.text(20, 1, 20), "     1: 2     2: 2  ");
      })
      .press_extended(scan::f1)  // Nxt-KW: line 2 at the top
      .then([&] { EXPECT_EQ(f.text(2, 1, 26), " 2 the contract was signed"); })
      .press_extended(scan::f1)  // the next hit, page 2 line 2
      .then([&] { EXPECT_EQ(f.text(2, 1, 24), " 2 another contract line"); })
      // F8 Issue, Add on page 1 line 2; summarization mode is on, so the note editor opens.
      .press_extended(scan::f1 + 7)
      .then([&] {
        EXPECT_EQ(f.text(25, 1, 43), " <A>dd <D>elete <E>dit <C>opy or <R>eplace ");
        EXPECT_EQ(f.text(25, 46, 32), "Summarization Mode is now ON/OFF");
      })
      .type("a")
      .type("1")
      .press_character(keychar::enter)
      .type("2")
      .press_character(keychar::enter)
      .type("BREACH")
      .press_character(keychar::enter)
      .then([&] {
        EXPECT_EQ(f.text(25, 1, 20), "Press F9 to end note");
        // The editor opens with the annotated line at the top, on row 2, which is why the
        // annotations are expected from row 3 on.
        EXPECT_EQ(f.text(2, 1, 26), " 2 the contract was signed");
      })
      .type("first paragraph")
      .press_character(keychar::enter)
      .type("second")
      .press_extended(scan::f1 + 8)  // F9 keeps the note
      .then([&] {
        // The issue comes before its note, and a further paragraph of the note is indented by four
        // columns to stand under the text after "[N] ".
        EXPECT_EQ(f.text(3, 4, 10), "[I] BREACH");
        EXPECT_EQ(f.attribute(3, 4), enhancement_colours.attribute());
        EXPECT_EQ(f.text(4, 4, 19), "[N] first paragraph");
        EXPECT_EQ(f.text(5, 4, 10), "    second");
      })
      .press_extended(scan::shift_f1 + 5);  // Shift+F6: selection menu
  // No quit is queued here: Shift+F6 itself ends the run, and the block carries the marker and the
  // keywords over to the next program. Keyword texts count from 1.
  const Chain chain = f.run();
  EXPECT_EQ(chain, Chain::to("VBTX008"));
  EXPECT_EQ(f.block.start_marker, start_marker_selection_menu);
  EXPECT_EQ(f.block.keyword_count, 1);
  EXPECT_EQ(f.block.keyword_texts[1], "contract");

  // What other programs read: SYSTEM.KWL, the .E entries and the flag digit of the .T file.
  EXPECT_EQ(read_keyword_list_file(f.path("SYSTEM.KWL")).texts, std::vector<std::string>{"contract"});
  // The size does not follow the number of keywords: with a single one the file still has 21
  // records of 46 bytes, 966 in all.
  EXPECT_EQ(std::filesystem::file_size(f.path("SYSTEM.KWL")), 21u * 46u);
  AnnotationFile annotations(f.path("DOC1.E1"));
  EXPECT_EQ(annotations.find_annotation(at(1, 2), AnnotationType::issue).text, "BREACH");
  // Paragraphs are separated by \r\n, while the note ends with the reverse pair \n\r; the
  // comparison depends on both orders.
  EXPECT_EQ(annotations.find_annotation(at(1, 2), AnnotationType::note).text, "first paragraph\r\nsecond\n\r");
  const Document document = Document::open(f.path("DOC1"), 1);
  const PageText page = document.read_page(1);
  ASSERT_GE(page.lines.size(), 2u);
  EXPECT_EQ(page.lines[1].flags, 6);

  // The annotations survive a reload of the document.
  ViewerFixture& g = f;
  g.block.start_marker = start_marker_files_open;
  g.keys.then([&] {
    EXPECT_EQ(g.text(5, 4, 10), "[I] BREACH") << screen_dump(g.screen);
    EXPECT_EQ(g.text(6, 4, 19), "[N] first paragraph");
  });
  g.quit();
  EXPECT_TRUE(g.run().ends_system());
}

TEST(ViewerJourney, SummarizationModeDeletesTheNoteWithTheIssueAndOffDoesNot) {
  for (bool mode_on : {true, false}) {
    ViewerFixture f;
    f.write_case({make_image(pages())});
    {
      // The annotations are written directly, in a block of their own, so that this document
      // object is gone before the viewer opens the same files.
      Document document = Document::open(f.path("DOC1"), 1);
      add_line_annotation(document.annotation_file(), document.text_file(), document.header().x, 2,
                          AnnotationType::issue, "ISSUE");
      add_line_annotation(document.annotation_file(), document.text_file(), document.header().x, 2,
                          AnnotationType::note, "NOTE\n\r");
    }
    f.keys.press_extended(scan::f1 + 7);
    if (!mode_on) f.keys.press_extended(scan::right);
    f.keys.type("d1").press_character(keychar::enter).type("2").press_character(keychar::enter);
    f.quit();
    f.run();
    AnnotationFile annotations(f.path("DOC1.E1"));
    EXPECT_FALSE(annotations.find_annotation(at(1, 2), AnnotationType::issue).found());
    EXPECT_EQ(annotations.find_annotation(at(1, 2), AnnotationType::note).found(), !mode_on);
  }
}

TEST(ViewerJourney, AnnotationFileWithoutTheTagRefusesWithTheTone) {
  ViewerFixture f;
  f.write_case({make_image(pages())});
  {
    // Overwriting the first two bytes of record 2 takes the tag away. The inner block ends the use
    // of the file before the viewer starts.
    RecordFile e(f.path("DOC1.E1"), 16);
    std::vector<std::uint8_t> record2 = e.read(2);
    record2[0] = 'V';
    record2[1] = '2';
    e.write(2, record2);
  }
  long tones = 0;
  // The baseline is taken inside the script, since tones sounded before F7 must not count.
  f.keys.then([&] { tones = f.screen.tone_count(); })
      .press_extended(scan::f1 + 6)  // F7 Xref
      .type("a1")
      .press_character(keychar::enter)
      .type("2")
      .press_character(keychar::enter)
      .type("SEE EXHIBIT")
      .press_character(keychar::enter)
      .then([&] {
        EXPECT_GT(f.screen.tone_count(), tones);
        EXPECT_EQ(f.text(3, 1, 15), " 3 nothing here") << screen_dump(f.screen);
      });
  f.quit();
  f.run();
  AnnotationFile annotations(f.path("DOC1.E1"));
  EXPECT_FALSE(annotations.find_annotation(at(1, 2), AnnotationType::cross_reference).found());
  const Document document = Document::open(f.path("DOC1"), 1);
  // A refusal must leave both files alone: no entry in the annotation file and no flag in the text
  // file that would point to one.
  EXPECT_EQ(document.read_page(1).lines[1].flags, 0);
}

// A line the document does not have takes no annotation: the lines of an empty page (a
// transcript with a gap in its pages) and those after the last line of a short page. The tone
// sounds before any text is asked for; a line that exists takes the annotation.
TEST(ViewerJourney, AnAnnotationOnALineTheDocumentDoesNotHaveIsRefusedWithTheTone) {
  struct Target {
    int function_key;
    int page;
    int line;
    bool exists;
  };
  const Target targets[] = {
      {7, 2, 5, false}, {8, 2, 1, false}, {9, 3, 7, false}, {7, 3, 3, false}, {7, 3, 2, true},
  };
  const PageLines with_gap = {{"opening words", "the contract was signed", "nothing here"}, {}, {"third page", "last"}};
  for (const Target& t : targets) {
    ViewerFixture f;
    f.write_case({make_image(with_gap)});
    long tones = 0;
    f.keys.then([&] { tones = f.screen.tone_count(); })
        .press_extended(scan::f1 + t.function_key - 1)
        .type("a")
        .type(std::to_string(t.page))
        .press_character(keychar::enter)
        .type(std::to_string(t.line))
        .press_character(keychar::enter);
    if (t.exists) {
      f.keys.then([&] { EXPECT_EQ(f.text(25, 10, 2), "[_") << screen_dump(f.screen); })
          .type("SEE EXHIBIT")
          .press_character(keychar::enter);
    } else {
      f.keys.then([&] {
        // Exactly one more tone: a silent refusal fails, and so does one that sounds again for a
        // later key.
        EXPECT_EQ(f.screen.tone_count(), tones + 1) << t.page << ":" << t.line;
        EXPECT_NE(f.text(25, 10, 2), "[_") << screen_dump(f.screen);
        EXPECT_NE(f.text(25, 1, 20), "Press F9 to end note");
      });
    }
    f.quit();
    f.run();
    AnnotationFile annotations(f.path("DOC1.E1"));
    const std::int16_t line = at(t.page, t.line);
    // The targets use different function keys, so all three types are looked up; an annotation
    // stored under another type would be noticed too.
    bool any = false;
    for (auto type : {AnnotationType::cross_reference, AnnotationType::issue, AnnotationType::note})
      any = any || annotations.find_annotation(line, type).found();
    EXPECT_EQ(any, t.exists) << t.page << ":" << t.line;
  }
}

TEST(ViewerJourney, MarkShowsTheMarkerAfterTheHeading) {
  ViewerFixture f;
  f.write_case({make_image(pages())});
  f.keys
      .press_extended(scan::f1 + 5)  // F6 Mark
      .type("a")
      .then([&] { EXPECT_EQ(f.text(25, 2, 10), "Page _____"); })
      .type("2")
      .press_character(keychar::enter)
      .then([&] {
        EXPECT_EQ(f.text(2, 4, 16), "Page 2  [Marker]") << screen_dump(f.screen);
        // The heading starts at column 4, "Page 2" fills columns 4 to 9 and two blanks follow, so
        // column 12 is the opening bracket of the marker.
        EXPECT_EQ(f.attribute(2, 12), enhancement_colours.attribute());
      });
  f.quit();
  f.run();
  const Document document = Document::open(f.path("DOC1"), 1);
  EXPECT_TRUE(document.read_page(2).marked);
}

}  // namespace
}  // namespace vbtx::testing
