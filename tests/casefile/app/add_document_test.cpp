/*
 * Runs the "add a document" dialogue from the menu to the program's exit and checks the screens,
 * the case file and the hand-over block. A test first builds documents and a case on disk, then
 * queues its keystrokes, with checks placed between them by keys.then. Nothing happens until run()
 * plays that script, so the checks see the screen as it stands at their place in the queue. The
 * script has to end by leaving the program, and only then are the files and the block read back.
 */
#include <gtest/gtest.h>

#include "casefile/app/case_maintenance_fixture.h"
#include "casefile/app/case_maintenance_texts.h"
#include "platform/files.h"
#include "viewer/annotation_file.h"

namespace vbtx {
namespace {

using testing::CaseMaintenanceTest;
using testing::f;
using testing::screen_dump;

// Shares the short way through a successful add, for tests that are about something other than the
// dialogue itself.
class AddDocumentTest : public CaseMaintenanceTest {
 protected:
  // F1, the ID and the volume, "Y" to the correct file, Enter to the information question.
  void add_typed(const std::string& id, const std::string& volume) {
    // After these keys the "has been added" message is still on the screen, so a caller has to
    // send one more Enter before the menu takes keys again.
    keys.press_extended(f(1));
    field(id);
    field(volume);
    keys.press_character('Y');
    keys.press_character('\r');
  }
};

TEST_F(AddDocumentTest, AdamsGoesBeforeBrownAndTheSelectionIsEmptied) {
  write_document("BROWN1", 1, "BROWN");
  write_document("ADAMS1", 1, "adams");
  make_case();
  add("BROWN1");
  // The selection holds document numbers. Number 1 is BROWN1 now but ADAMS1 once that is sorted in
  // ahead of it, so a selection kept across the add would point to the wrong document.
  select_documents(1);
  keys.press_extended(f(1));
  keys.then([&] {
    EXPECT_EQ(at(1, 1, 16), " ADD A DOCUMENT ");
    EXPECT_EQ(at(5, 1, 16), " DOCUMENT ID >> ");
    EXPECT_EQ(at(7, 20, 44), "Document ID may be 1-8 characters in length.");
    EXPECT_TRUE(row_contains(25, "F9=Directory"));
  });
  field("adams1");
  keys.then([&] { EXPECT_EQ(at(7, 20, 35), "VOL # is a numeric value from 1-99."); });
  field("1");
  keys.then([&] {
    EXPECT_EQ(at(10, 1, 20), "DOCUMENT INFORMATION");
    EXPECT_EQ(at(12, 25, 36), "1. CASE NAME          SMITH V. JONES");
    // The witness was written as "adams"; what is read from the document is shown, and later
    // stored, in capitals.
    EXPECT_EQ(at(14, 25, 27), "2. WITNESS            ADAMS");
    EXPECT_TRUE(row_contains(18, "   PAGES               1 - 1 "));
    EXPECT_EQ(at(21, 25, 36), "5. FIRM               ACME REPORTING");
    EXPECT_TRUE(row_contains(25, "IS THIS THE CORRECT FILE ? (Y/N) <Y>"));
  });
  keys.press_character('y');
  keys.then([&] { EXPECT_TRUE(row_contains(25, "IS THE FILE INFORMATION CORRECT ? (Y/N) <Y> ")); });
  keys.press_character('\r');
  keys.then([&] { EXPECT_TRUE(row_contains(25, "THIS DOCUMENT HAS BEEN ADDED TO THE CASE FILE.")); });
  enter();
  keys.then([&] { EXPECT_EQ(at(3, 74, 3), " 2 "); });
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  EXPECT_EQ(witnesses(), (std::vector<std::string>{"ADAMS", "BROWN"}));
  const auto docs = documents();
  EXPECT_EQ(docs[0].name(), "ADAMS1");
  // Serials follow the order of adding, not the order in the file: BROWN1 took 1, so ADAMS1 gets 2
  // although it stands first, and the next free serial is 3.
  EXPECT_EQ(docs[0].serial(), 2);
  EXPECT_EQ(docs[0].master_index_flag(), 0);
  EXPECT_TRUE(docs[0].is_available());
  EXPECT_EQ(block.document_count, 2);
  EXPECT_EQ(block.next_serial, 3);
  EXPECT_EQ(selection_file_count(), 0);
  EXPECT_EQ(block.selection_list.count(), 0);
}

TEST_F(AddDocumentTest, RefusedIdsAreAskedAgainWithATone) {
  make_case();
  // A dot, a blank, a colon that does not follow a drive letter, and 19 characters where 18 is the
  // most that fits.
  const char* refused[] = {"B:SMITH.1", "SMITH 1", "\\A:SMITH", "ABCDEFGHIJKLMNOPQRS"};
  keys.press_extended(f(1));
  long tones = 0;
  for (const char* id : refused) {
    field(id);
    // The id is captured by value because the loop has moved on by the time the check runs. The
    // tones counter is captured by reference, so it counts up during run() and not while the
    // script is being queued.
    keys.then([&, id] {
      EXPECT_EQ(at(7, 20, 44), "Document ID may be 1-8 characters in length.") << id;
      EXPECT_EQ(screen.tone_count(), ++tones) << id;
    });
  }
  field("B:\\CASEDIR\\SMITH1");  // 17 characters with a drive: taken
  keys.then([&] {
    EXPECT_EQ(at(5, 19, 17), "B:\\CASEDIR\\SMITH1");
    EXPECT_EQ(at(7, 20, 35), "VOL # is a numeric value from 1-99.");
  });
  field("00");  // outside 1-99
  // The counter stands at 4 when this check runs, one for each refused ID, so the bad volume makes
  // the fifth tone.
  keys.then([&] { EXPECT_EQ(screen.tone_count(), tones + 1); });
  keys.press_character('\x1b');  // back to the ID
  keys.press_character('\x1b');  // back to the menu
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  EXPECT_TRUE(documents().empty());
}

TEST_F(AddDocumentTest, AVolumeTypedWithALeadingZeroLooksForTheFilesOfThatNumber) {
  write_document("JONES", 7, "JONES");
  make_case();
  add_typed("JONES", "07");
  enter();
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  ASSERT_EQ(documents().size(), 1u);
  // The volume is kept as a number without its leading zero. With "07" taken literally the program
  // would look for JONES.X07, while the file on disk is JONES.X7.
  EXPECT_EQ(documents()[0].volume_text(), "7");
  EXPECT_EQ(documents()[0].document_file('X'), "JONES.X7");
}

TEST_F(AddDocumentTest, AMissingFileAForeignFileAndADuplicateAddNothing) {
  write_document("DOC1", 1, "ADAMS");
  write_text("JUNK.X1", "this is not a document at all");
  make_case();
  add("DOC1");
  keys.press_extended(f(1));
  // After a failure the dialogue goes back to the ID by itself, so F1 is pressed only once for the
  // three attempts.
  field("NOSUCH");
  field("1");
  keys.then([&] { EXPECT_TRUE(row_contains(25, "File not found      Press ENTER to continue.")); });
  enter();
  field("JUNK");
  field("1");
  keys.then([&] { EXPECT_TRUE(row_contains(25, "This file is not a document.")); });
  enter();
  field("DOC1");
  field("1");
  // The duplicate is noticed only after both questions are answered, unlike the missing file and
  // the foreign file, which are turned away straight after the volume.
  keys.press_character('Y').press_character('\r');
  keys.then([&] { EXPECT_TRUE(row_contains(25, "This Document ID is already in this case file.")); });
  enter();
  keys.press_character('\x1b');
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  EXPECT_EQ(documents().size(), 1u);
  // DOC1 took serial 1. The three failed attempts used up none, so 2 is still the next.
  EXPECT_EQ(block.next_serial, 2);
}

TEST_F(AddDocumentTest, AnIdOnADriveThatIsNotSetUpIsNotFoundAndAskedAgain) {
  make_case();
  // The test means something only while drive Q has no directory set for it, so a machine that has
  // one stops here.
  ASSERT_FALSE(environment_setting("VBTX_DRIVE_Q").has_value());
  keys.press_extended(f(1));
  field("q:trial");
  field("1");
  keys.then([&] {
    EXPECT_TRUE(row_contains(25, "File not found      Press ENTER to continue.")) << screen_dump(screen);
    EXPECT_EQ(screen.tone_count(), 1);
  });
  enter();
  keys.then([&] {
    EXPECT_EQ(at(1, 1, 16), " ADD A DOCUMENT ");
    EXPECT_EQ(at(7, 20, 44), "Document ID may be 1-8 characters in length.");
    EXPECT_TRUE(row_contains(25, "F9=Directory"));
  });
  keys.press_character('\x1b');
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  EXPECT_TRUE(documents().empty());
}

TEST_F(AddDocumentTest, CorrectionsAreWrittenIntoTheXFileAndACorrectedWitnessIsStoredAsTyped) {
  write_document("DOC1", 1, "ADAMS");
  make_case();
  // Keeps the untouched file, so that the bytes outside the corrected fields can be compared
  // afterwards.
  const std::string before = read_file(path("DOC1.X1"));
  keys.press_extended(f(1));
  field("DOC1");
  field("1");
  keys.press_character('Y');
  // Any correction starts from an N to the information question, which leads to the item prompt
  // instead of adding the document.
  keys.press_character('n');
  keys.then([&] { EXPECT_EQ(at(24, 5, 18), "ITEM # TO CHANGE <"); });
  field("9");  // outside 1-5: asked again
  field("2");
  field("Adams, Jr.");
  field("5");
  field("NEW FIRM");
  keys.then([&] {
    EXPECT_EQ(at(14, 47, 10), "Adams, Jr.");
    EXPECT_EQ(at(21, 47, 8), "NEW FIRM");
  });
  enter();  // an empty item ends the corrections
  keys.then([&] { EXPECT_TRUE(row_contains(25, "THIS DOCUMENT HAS BEEN ADDED")); });
  enter();
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  ASSERT_EQ(documents().size(), 1u);
  // A witness typed as a correction keeps its small letters, whereas one read from the document is
  // put in capitals.
  EXPECT_EQ(documents()[0].witness().substr(0, 10), "Adams, Jr.");
  const std::string after = read_file(path("DOC1.X1"));
  ASSERT_EQ(after.size(), before.size());
  // The corrections are written in place: the witness fills 18 bytes from offset 56, padded with
  // blanks, and ends at 74 where the next field begins. The file size must not change, or the text
  // behind the header would move.
  EXPECT_EQ(after.substr(56, 18), "Adams, Jr.        ");
  EXPECT_EQ(after.substr(74, 10), before.substr(74, 10));  // the date and the lines per page
  EXPECT_EQ(after.substr(0, 28), "NEW FIRM                  " + std::string("  "));
  EXPECT_EQ(after.substr(84), before.substr(84));
}

TEST_F(AddDocumentTest, AnExistingAnnotationFileKeepsItsAnnotations) {
  write_document("DOC1", 1, "ADAMS");
  {
    // The inner block closes the annotation file before its bytes are read for the comparison.
    AnnotationFile notes(path("DOC1.E1"));
    ASSERT_EQ(notes.add_annotation(-31990, AnnotationType::note, "KEEP ME"), AnnotationOutcome::done);
  }
  const std::string before = read_file(path("DOC1.E1"));
  write_document("DOC2", 1, "BROWN");
  // Without its .E1 file DOC2 takes the other path, in which adding has to create an annotation
  // file with the format tag.
  std::filesystem::remove(path("DOC2.E1"));
  make_case();
  add_typed("DOC1", "1");
  enter();
  add_typed("DOC2", "1");
  enter();
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  EXPECT_EQ(read_file(path("DOC1.E1")), before);
  AnnotationFile prepared(path("DOC2.E1"));
  EXPECT_TRUE(prepared.has_format_tag());
}

TEST_F(AddDocumentTest, TheFullTextDirectoryPicksADocumentFromTheListing) {
  write_document("ADAMS1", 2, "ADAMS");
  write_document("BROWN1", 1, "BROWN");
  make_case();
  keys.press_extended(f(1));
  keys.press_extended(f(9));
  keys.then([&] {
    EXPECT_TRUE(row_contains(4, "FULL TEXT FILE DIRECTORY"));
    EXPECT_EQ(at(6, 37, 14), "Directory for ");
  });
  enter();  // the program directory
  keys.then([&] {
    EXPECT_TRUE(row_contains(4, "DIRECTORY FOR: ")) << screen_dump(screen);
    EXPECT_TRUE(row_contains(5, "ADAMS1   vol 2")) << screen_dump(screen);
    EXPECT_TRUE(row_contains(6, "BROWN1   vol 1"));
  });
  // ADAMS1 is highlighted first, so one step down reaches BROWN1. The pick fills in both ID and
  // volume, and the next key already answers the "correct file" question.
  keys.press_extended(scan::down).press_character('\r');
  keys.then([&] {
    // The picked name fills the whole ID field: no underscore of the field is left behind it.
    EXPECT_EQ(at(5, 19, 20), "BROWN1" + std::string(14, ' '));
    EXPECT_EQ(at(5, 50, 2), "1 ");
  });
  keys.press_character('Y').press_character('\r');
  enter();
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  ASSERT_EQ(documents().size(), 1u);
  EXPECT_EQ(documents()[0].name(), "BROWN1");
  // A document in the program directory is stored with a blank drive, and the block's drive stays
  // empty as well.
  EXPECT_EQ(documents()[0].drive(), "  ");
  EXPECT_EQ(block.document_drive, "");
}

TEST_F(AddDocumentTest, ADirectoryEntryTooLongForTheNameFieldSaysWhyAndAsksAgain) {
  // "B:\LONGDIRNAME\" and "ADAMS1" make 21 characters; the case file's name field holds 18.
  std::filesystem::create_directory(path("LONGDIRNAME"));
  write_document_set(testing::image_with_words("ADAMS", {"contract"}), path("LONGDIRNAME"), "ADAMS1", 1);
  make_case();
  keys.press_extended(f(1));
  keys.press_extended(f(9));
  field("B:\\LONGDIRNAME");
  keys.then([&] { EXPECT_TRUE(row_contains(5, "ADAMS1   vol 1")) << screen_dump(screen); });
  // Picks the highlighted entry. The length is checked at this point, when directory and name are
  // joined, and not while the directory is listed.
  enter();
  keys.then([&] {
    EXPECT_EQ(row(25), centred_message(directory_entry_too_long_message)) << screen_dump(screen);
    EXPECT_EQ(screen.tone_count(), 1);
  });
  enter();
  keys.then([&] {
    EXPECT_EQ(at(5, 19, 20), std::string(20, '_'));  // the ID is asked again
    EXPECT_TRUE(row_contains(25, "F9=Directory"));
  });
  keys.press_character('\x1b');
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  EXPECT_TRUE(documents().empty());
}

}  // namespace
}  // namespace vbtx
