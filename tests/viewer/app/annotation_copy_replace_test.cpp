/*
 * Drives the viewer's copy and replace commands for annotations from the keyboard and checks both
 * the screen and the files left behind. Each test writes a one-document case, adds annotations
 * directly to DOC1, then queues keys with checks between them. Nothing is played until run(), so
 * the quit keys must be queued before it. What the commands stored is read from the files after
 * run() returns.
 */
#include <gtest/gtest.h>

#include "viewer/annotation_file.h"
#include "viewer/app/viewer_fixture.h"
#include "viewer/app/viewer_layout.h"
#include "viewer/document_set.h"
#include "viewer/note_text.h"

namespace vbtx::testing {
namespace {

PageLines pages() {
  return {
      {"opening words", "the contract was signed", "nothing here", "fourth line"},
      {"second page", "another contract line"},
  };
}

// Adds an annotation at running line g without going through the viewer. ASSERT_EQ leaves only
// this helper when it fails, so the calling test carries on with the failure recorded.
void annotate(ViewerFixture& f, int g, AnnotationType type, const std::string& text) {
  Document document = Document::open(f.path("DOC1"), 1);
  ASSERT_EQ(add_line_annotation(document.annotation_file(), document.text_file(), document.header().x, g, type, text),
            AnnotationOutcome::done);
}

// The text in the annotation file for running line g, stored as g - 32000. The tests take an empty
// string to mean that the line has no annotation of that type.
std::string stored(ViewerFixture& f, int g, AnnotationType type) {
  AnnotationFile annotations(f.path("DOC1.E1"));
  return annotations.find_annotation(static_cast<std::int16_t>(g - 32000), type).text;
}

// The flags of a line as the document's text holds them, which the viewer must keep in step with
// the annotation file. The tests expect 2 for a line with an issue and 4 for one with a note.
// `line` counts from 1 and serves as a position, so it matches the line number only on pages
// without unnumbered lines.
int flags_of(ViewerFixture& f, int page_index, int line) {
  const Document document = Document::open(f.path("DOC1"), 1);
  return document.read_page(page_index).lines[static_cast<std::size_t>(line - 1)].flags;
}

// Types page and line into the fields of a target prompt.
void target(ViewerFixture& f, int page, int line) {
  // Enter ends each field separately, so a prompt takes two Enters.
  f.keys.type(std::to_string(page))
      .press_character(keychar::enter)
      .type(std::to_string(line))
      .press_character(keychar::enter);
}

// F8 opens the issue commands and "c" chooses copy. The source is 1:2; the first destination, 9:3,
// lies outside this two-page document and the second, 1:3, is free.
TEST(AnnotationCopy, IssueCopiedToAFreeLineOpensTheNoteEditorInSummarizationMode) {
  ViewerFixture f;
  f.write_case({make_image(pages())});
  annotate(f, 2, AnnotationType::issue, "BREACH");
  f.keys.press_extended(scan::f1 + 7).type("c").then([&] {
    EXPECT_EQ(f.text(25, 1, 39), " Copy from _____:__    Copy to _____:__");
  });
  target(f, 1, 2);
  // A destination outside the document asks again from the destination page, the source kept.
  target(f, 9, 3);
  f.keys.then([&] {
    // The page is right-aligned in five columns and the line in two, so the kept source reads "
    // 1: 2", while the destination at column 32 is blank again.
    EXPECT_EQ(f.text(25, 12, 8), "    1: 2") << screen_dump(f.screen);
    EXPECT_EQ(f.text(25, 32, 8), "_____:__");
  });
  target(f, 1, 3);
  f.keys.then([&] { EXPECT_EQ(f.text(25, 1, 20), "Press F9 to end note"); })
      .press_character(keychar::esc)  // no note
      .then([&] {
        // The copy brings the destination line to the top of the text, with its new issue directly
        // below.
        EXPECT_EQ(f.text(2, 1, 15), " 3 nothing here") << screen_dump(f.screen);
        EXPECT_EQ(f.text(3, 4, 10), "[I] BREACH");
      });
  f.quit();
  f.run();
  EXPECT_EQ(stored(f, 2, AnnotationType::issue), "BREACH");
  EXPECT_EQ(stored(f, 3, AnnotationType::issue), "BREACH");
  EXPECT_EQ(stored(f, 3, AnnotationType::note), "");
  // Only the issue flag may be set, since Esc left the note editor without storing a note.
  EXPECT_EQ(flags_of(f, 1, 3), 2);
}

TEST(AnnotationCopy, EmptySourceOrOccupiedDestinationGivesTheToneAndChangesNothing) {
  struct Case {
    const char* name;
    int source_line;
    int destination_line;
  };
  const Case cases[] = {{"empty source", 1, 4}, {"occupied destination", 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerFixture f;
    f.write_case({make_image(pages())});
    annotate(f, 2, AnnotationType::note, "FIRST\n\r");
    annotate(f, 3, AnnotationType::note, "SECOND\n\r");
    long tones = 0;
    // The count is taken inside the queue, just before the command, so that tones sounded while
    // the viewer starts are not counted.
    f.keys.then([&] { tones = f.screen.tone_count(); }).press_extended(scan::f1 + 8).type("c");
    target(f, 1, c.source_line);
    target(f, 1, c.destination_line);
    f.keys.then([&] { EXPECT_EQ(f.screen.tone_count(), tones + 1); });
    f.quit();
    f.run();
    EXPECT_EQ(stored(f, 2, AnnotationType::note), "FIRST\n\r");
    EXPECT_EQ(stored(f, 3, AnnotationType::note), "SECOND\n\r");
    EXPECT_EQ(stored(f, 4, AnnotationType::note), "");
  }
}

// Unlike the issue copy above, this one opens no editor and does not move to the destination: page
// 1 is still shown after a copy to page 2.
TEST(AnnotationCopy, NoteCopiedAsStoredAndTheScreenStaysWhereItWas) {
  ViewerFixture f;
  f.write_case({make_image(pages())});
  // The note is put into its stored form first, so source and copy can be compared exactly.
  const std::string note = wrap_note_for_storage("a note\r\nof two lines");
  annotate(f, 2, AnnotationType::note, note);
  f.keys.press_extended(scan::f1 + 8).type("c");
  target(f, 1, 2);
  target(f, 2, 2);
  f.keys.then([&] {
    EXPECT_EQ(f.text(2, 4, 6), "Page 1") << screen_dump(f.screen);
    EXPECT_EQ(f.text(5, 4, 10), "[N] a note");
  });
  f.quit();
  f.run();
  EXPECT_EQ(stored(f, 2, AnnotationType::note), note);
  EXPECT_EQ(stored(f, 25 + 2, AnnotationType::note), note);
  EXPECT_EQ(flags_of(f, 2, 2), 4);
}

TEST(AnnotationReplace, WholeWordsOnlyInEveryAnnotationOfTheKind) {
  ViewerFixture f;
  f.write_case({make_image(pages())});
  annotate(f, 1, AnnotationType::issue, "the issue (the) other The");
  annotate(f, 2, AnnotationType::issue, "nothing to change");
  // Replacement makes this 45 + 21 = 66 characters, over the limit for an issue; the cut at 55
  // leaves 10 characters after the x's.
  annotate(f, 3, AnnotationType::issue, std::string(45, 'x') + " the end");
  annotate(f, 4, AnnotationType::cross_reference, "the xref stays");
  f.keys.press_extended(scan::f1 + 7)
      .type("r")
      .then([&] { EXPECT_EQ(f.text(25, 1, 24), " ENTER SEARCH STRING :  "); })
      .type("the")
      .press_character(keychar::enter)
      .then([&] { EXPECT_EQ(f.text(25, 1, 24), " ENTER REPLACE STRING : "); })
      .type("the longer words")
      .press_character(keychar::enter)
      .then([&] {
        EXPECT_EQ(f.row(25), padded(std::string(20, ' ') + "3 Word(s) Replaced    Press any key to continue", 80));
      })
      .press_character(' ')
      .then([&] {
        // 51 columns take the 4 of "[I] " and 47 of the text, which stops just before the final
        // "The".
        EXPECT_EQ(f.text(4, 4, 51), "[I] the longer words issue (the longer words) other") << screen_dump(f.screen);
      });
  f.quit();
  f.run();
  EXPECT_EQ(stored(f, 1, AnnotationType::issue), "the longer words issue (the longer words) other The");
  EXPECT_EQ(stored(f, 2, AnnotationType::issue), "nothing to change");
  // An issue is cut to 55 characters after its replacements.
  EXPECT_EQ(stored(f, 3, AnnotationType::issue), std::string(45, 'x') + " the longe");
  EXPECT_EQ(stored(f, 4, AnnotationType::cross_reference), "the xref stays");
}

// The paragraph holds the word 20 times and the last line once, which gives the count of 21. The
// two abandoned commands come first, so that full count also shows that neither replaced anything.
TEST(AnnotationReplace, NoteIsWrappedAgainAndEscOrAnEmptySearchEndsTheCommand) {
  ViewerFixture f;
  f.write_case({make_image(pages())});
  std::string paragraph;
  for (int i = 0; i < 20; ++i) paragraph += "word the ";
  annotate(f, 2, AnnotationType::note, wrap_note_for_storage(paragraph + "\r\nlast the"));
  // Enter on an empty search ends the first command and Esc at the replacement prompt ends the
  // second; the return of the key line on row 25 shows each ending. The third replacement,
  // "thereafter", itself begins with the search word, yet each place is replaced just once.
  f.keys.press_extended(scan::f1 + 8)
      .type("r")
      .press_character(keychar::enter)  // empty search
      .then([&] { EXPECT_EQ(f.text(25, 1, 8), "1=Nxt-KW"); })
      .press_extended(scan::f1 + 8)
      .type("r")
      .type("the")
      .press_character(keychar::enter)
      .press_character(keychar::esc)
      .then([&] { EXPECT_EQ(f.text(25, 1, 8), "1=Nxt-KW"); })
      .press_extended(scan::f1 + 8)
      .type("r")
      .type("the")
      .press_character(keychar::enter)
      .type("thereafter")
      .press_character(keychar::enter)
      .then([&] { EXPECT_EQ(f.text(25, 21, 19), "21 Word(s) Replaced"); })
      .press_character(' ');
  f.quit();
  f.run();
  std::string expected;
  for (int i = 0; i < 20; ++i) expected += "word thereafter ";
  // The expected note is wrapped from unbroken text, so line breaks made by the first wrapping
  // must not survive at their old places. The break before "last" belongs to the note and stays.
  EXPECT_EQ(stored(f, 2, AnnotationType::note), wrap_note_for_storage(expected + "\r\nlast thereafter"));
}

}  // namespace
}  // namespace vbtx::testing
