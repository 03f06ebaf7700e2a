/*
 * Plays scripted keys against the viewer's note editor and checks the screen between keys and the
 * stored note afterwards. Keys and then callbacks are queued first and run() plays them in order,
 * so locals captured by reference have to outlive that call. Notes that must exist beforehand are
 * written into the document's annotation file before run(), and stored_note reads the result once
 * it has returned.
 */
#include <gtest/gtest.h>

#include "viewer/annotation_file.h"
#include "viewer/app/viewer_fixture.h"
#include "viewer/app/viewer_layout.h"
#include "viewer/document_set.h"
#include "viewer/note_text.h"

namespace vbtx::testing {
namespace {

PageLines pages() { return {{"the witness signed the contract", "and then left", "nothing more", "fourth line"}}; }

std::string stored_note(ViewerFixture& f, int g) {
  AnnotationFile annotations(f.path("DOC1.E1"));
  return annotations.find_annotation(static_cast<std::int16_t>(g - 32000), AnnotationType::note).text;
}

// F9 Note with an action on page 1, line `line`.
void note_command(ViewerFixture& f, char action, int line) {
  // Function keys have consecutive scan codes: f1 + 8 is F9, f1 + 1 is F2 and f1 + 2 is F3.
  f.keys.press_extended(scan::f1 + 8)
      .type(std::string(1, action))
      .type("1")
      .press_character(keychar::enter)
      .type(std::to_string(line))
      .press_character(keychar::enter);
}

void press_times(ViewerFixture& f, int scan_code, int count) {
  for (int i = 0; i < count; ++i) f.keys.press_extended(scan_code);
}

TEST(NoteEditorScreen, PastedRectangleIsTypedRowByRowWithAHardBreakAfterEachRow) {
  ViewerFixture f;
  f.write_case({make_image(pages())});
  note_command(f, 'a', 1);
  f.keys.then([&] { EXPECT_EQ(f.text(2, 1, 11), " 1 the witn") << screen_dump(f.screen); })
      .press_extended(scan::f1)  // cut and paste
      .then([&] {
        EXPECT_EQ(f.row(25), std::string(23, ' ') + "F2 = CUT  F3 = PASTE  ESC = EXIT" + std::string(25, ' '));
        EXPECT_EQ(f.screen.cursor_row(), 3);
        EXPECT_EQ(f.screen.cursor_column(), 1);
      })
      .press_extended(scan::up);
  // The cursor starts at (3, 1); Up and three Rights bring it to (2, 4), past the line number. Two
  // Downs and four Rights then reach (4, 8), so the rectangle is columns 4 to 8 of three rows.
  press_times(f, scan::right, 3);
  f.keys.press_extended(scan::f1 + 1);  // F2 at (2, 4)
  press_times(f, scan::down, 2);
  press_times(f, scan::right, 4);
  f.keys
      .press_extended(scan::f1 + 2)  // F3 at (4, 8)
      .then([&] {
        // The screen is back and the pasted rows stand in the editor.
        EXPECT_EQ(f.text(25, 1, 20), "Press F9 to end note");
        EXPECT_EQ(f.text(17, 5, 5), "the w") << screen_dump(f.screen);
        EXPECT_EQ(f.text(18, 5, 5), "and t");
        EXPECT_EQ(f.text(19, 5, 5), "nothi");
        EXPECT_EQ(f.screen.cursor_row(), 20);
        EXPECT_EQ(f.screen.cursor_column(), 5);
      })
      .press_extended(scan::f1 + 8)
      .then([&] {
        EXPECT_EQ(f.text(3, 4, 9), "[N] the w") << screen_dump(f.screen);
        EXPECT_EQ(f.text(4, 4, 9), "    and t");
        EXPECT_EQ(f.text(5, 4, 9), "    nothi");
      });
  f.quit();
  f.run();
  // A pasted row ends in \r\n, the hard break, while typed text closed by F9 alone ends in \n\r,
  // as the next test shows.
  EXPECT_EQ(stored_note(f, 1), "the w\r\nand t\r\nnothi\r\n");
}

TEST(NoteEditorScreen, EscDuringCutAndPastePastesNothingAndRestoresTheScreen) {
  ViewerFixture f;
  f.write_case({make_image(pages())});
  // Filled before F1 and compared after Esc, with row r at index r - 1. Row 25 counts too, so the
  // cut and paste keys must be gone from it.
  std::vector<std::string> before;
  note_command(f, 'a', 1);
  f.keys.type("kept")
      .then([&] {
        for (int r = 1; r <= 25; ++r) before.push_back(f.row(r));
      })
      .press_extended(scan::f1)
      .press_extended(scan::f1 + 1)
      .press_extended(scan::down)
      .press_character(keychar::esc)
      .then([&] {
        for (int r = 1; r <= 25; ++r) EXPECT_EQ(f.row(r), before[static_cast<std::size_t>(r - 1)]) << r;
      })
      .press_extended(scan::f1 + 8);
  f.quit();
  f.run();
  EXPECT_EQ(stored_note(f, 1), "kept\n\r");
}

TEST(NoteEditorScreen, PastePastTheLimitKeepsWhatTheNoteHad) {
  ViewerFixture f;
  f.write_case({make_image(pages())});
  std::string buffer;
  while (buffer.size() < 3990) buffer += "abcd ";
  // 798 groups of five characters make 3990, which leaves room for exactly ten more before the
  // limit of 4000 that the last check pins down.
  ASSERT_EQ(buffer.size(), 3990u);
  {
    Document document = Document::open(f.path("DOC1"), 1);
    ASSERT_EQ(add_line_annotation(document.annotation_file(), document.text_file(), document.header().x, 2,
                                  AnnotationType::note, wrap_note_for_storage(buffer)),
              AnnotationOutcome::done);
  }
  std::string pasted_row;
  long tones = 0;
  note_command(f, 'e', 2);
  f.keys
      .then([&] {
        EXPECT_EQ(f.text(17, 5, 10), "abcd abcd ") << screen_dump(f.screen);
        pasted_row = f.text(2, 1, 10);
        tones = f.screen.tone_count();
      })
      .press_extended(scan::insert)  // insert at the start of the note
      .press_extended(scan::f1)
      .press_extended(scan::up)
      .press_extended(scan::f1 + 1);  // F2 at (2, 1)
  // From (2, 1) these keys reach (4, 10). The first row fills the note to 3990 + 10 = 4000, so its
  // hard break and the other two rows are dropped, with one tone for the whole paste.
  press_times(f, scan::down, 2);
  press_times(f, scan::right, 9);
  f.keys
      .press_extended(scan::f1 + 2)  // F3 at (4, 10): three rows of ten, more than fits
      .then([&] { EXPECT_EQ(f.screen.tone_count(), tones + 1); })
      .type("z")  // the buffer is full: typing is refused as well
      .then([&] { EXPECT_EQ(f.screen.tone_count(), tones + 2); })
      .press_extended(scan::f1 + 8);
  f.quit();
  f.run();
  // The stored form also contains the breaks added by wrapping, which would spoil both the
  // comparison and the count.
  const std::string note = remove_soft_breaks(stored_note(f, 2));
  EXPECT_EQ(note, pasted_row + buffer);
  EXPECT_EQ(note.size(), 4000u);
}

TEST(NoteEditorScreen, NoteLongerThanTheBufferIsNotOpenedAndStaysWhole) {
  ViewerFixture f;
  f.write_case({make_image(pages())});
  std::string buffer;
  while (buffer.size() < 4100) buffer += "abcd ";
  const std::string stored = wrap_note_for_storage(buffer);
  {
    Document document = Document::open(f.path("DOC1"), 1);
    add_line_annotation(document.annotation_file(), document.text_file(), document.header().x, 2, AnnotationType::note,
                        stored);
  }
  long tones = 0;
  f.keys.then([&] { tones = f.screen.tone_count(); });
  note_command(f, 'e', 2);
  f.keys.then([&] {
    EXPECT_EQ(f.screen.tone_count(), tones + 1);
    EXPECT_EQ(f.text(25, 1, 8), "1=Nxt-KW") << "the editor did not open";
  });
  f.quit();
  f.run();
  // Compared with its breaks still in, so the refused edit must not even rewrap the note.
  EXPECT_EQ(stored_note(f, 2), stored);
}

TEST(NoteEditorScreen, EditShowsTheParagraphsAndStoringRewrapsThem) {
  ViewerFixture f;
  f.write_case({make_image(pages())});
  std::string paragraph;
  // word0 to word9 take 6 characters each with their space, 60 together; word10 would bring the
  // row to 67 and so starts the second one.
  for (int i = 0; i < 15; ++i) paragraph += "word" + std::to_string(i) + " ";
  {
    Document document = Document::open(f.path("DOC1"), 1);
    add_line_annotation(document.annotation_file(), document.text_file(), document.header().x, 3, AnnotationType::note,
                        wrap_note_for_storage(paragraph));
  }
  note_command(f, 'e', 3);
  f.keys
      .then([&] {
        EXPECT_EQ(f.text(17, 5, 12), "word0 word1 ") << screen_dump(f.screen);
        EXPECT_EQ(f.text(18, 5, 7), "word10 ");
      })
      .press_extended(scan::insert)
      .type("new ")
      .press_extended(scan::f1 + 8);
  f.quit();
  f.run();
  // The expected text wraps the whole changed paragraph afresh, so breaks left over from the first
  // storing would show as a difference.
  EXPECT_EQ(stored_note(f, 3), wrap_note_for_storage("new " + paragraph));
}

// A stored note line of 64 characters does not fit beside the keyword window: the whole line
// is shown, the part that does not fit on the row below, indented as a continuation, and no
// arrow stands beside it. With the window off it stands whole on one row.
TEST(NoteEditorScreen, NoteLineTooWideBesideTheKeywordWindowGoesOnInTheRowBelow) {
  ViewerFixture f;
  f.write_case({make_image(pages())});
  // Beside the window a row shows 64 columns from column 4 on, and the [N] mark takes four of
  // them. The remaining 60 are too few for 10 + 53 = 63 characters, so the run of x moves down
  // whole.
  const std::string first = "abcdefghi " + std::string(53, 'x');  // stored with its space: 64 characters
  note_command(f, 'a', 1);
  f.keys.type(first + " short")
      .press_extended(scan::f1 + 8)
      .then([&] {
        EXPECT_EQ(f.text(3, 4, 64), padded("[N] abcdefghi", 64)) << screen_dump(f.screen);
        EXPECT_EQ(f.text(4, 4, 64), padded("    " + std::string(53, 'x'), 64));
        EXPECT_EQ(f.text(5, 4, 9), "    short");
        for (int r = 3; r <= 5; ++r) EXPECT_EQ(f.screen.character(r, 68), ' ') << r;
      })
      .press_extended(scan::shift_f1 + 1)
      .press_extended(scan::f1 + 7)  // keyword window off
      .press_extended(scan::f10)
      .then([&] {
        EXPECT_EQ(f.text(3, 4, 68), "[N] " + first + " ") << screen_dump(f.screen);
        EXPECT_EQ(f.text(4, 4, 9), "    short");
        EXPECT_EQ(f.screen.character(3, 80), ' ');
      })
      .press_extended(scan::shift_f1 + 1)
      .press_extended(scan::f1 + 7)  // on again: folded again
      .press_extended(scan::f10)
      .then([&] { EXPECT_EQ(f.text(4, 4, 12), "    xxxxxxxx") << screen_dump(f.screen); });
  f.quit();
  f.run();
}

}  // namespace
}  // namespace vbtx::testing
