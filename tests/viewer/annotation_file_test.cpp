// The annotation file: its storage operations, the reuse of freed space, the preparation of
// a document's file and damaged files.

#include "viewer/annotation_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/byte_order.h"
#include "platform/record_file.h"
#include "platform/run_time_error.h"
#include "viewer/fixtures/document_fixture.h"
#include "viewer/x_file.h"

namespace vbtx {
namespace {

using testing::ScratchFolder;

// Gives each test a freshly prepared T.E1 in its own directory. The file must be prepared before
// it is opened, so the constructor assigns `file` instead of using an initializer. `dir` is
// declared ahead of `file`, so it exists first and is destroyed last.
class Annotations : public ::testing::Test {
 protected:
  Annotations() {
    prepare_annotation_file(dir / "T.E1");
    file = AnnotationFile(dir / "T.E1");
  }
  // Reads record n through a second, read-only handle with 16-byte records, so a test compares
  // what lies on disk and not what AnnotationFile reports about itself. Records count from 1.
  std::vector<std::uint8_t> record(long n) { return RecordFile(dir / "T.E1", 16, RecordFile::Mode::input).read(n); }
  // Bytes 4 to 7 of control record 2 hold the next free record number, kept as a single.
  long next_free() { return get_single_long(record(2).data() + 4); }
  ScratchFolder dir;
  AnnotationFile file;
};

// Records 1 and 2 are control records, so the first entry takes record 3 for its key and, with 21
// bytes of text at 16 a record, records 4 and 5 for the text. That leaves 6 as the next free
// record.
TEST_F(Annotations, AddFindAndTheRecordsAnEntryTakes) {
  ASSERT_TRUE(file.has_format_tag());
  const std::string xref(20, 'x');  // 21 bytes with the end mark: two text records
  ASSERT_EQ(file.add_annotation(stored_line(7), AnnotationType::cross_reference, xref), AnnotationOutcome::done);
  const FoundAnnotation found = file.find_annotation(stored_line(7), AnnotationType::cross_reference);
  EXPECT_EQ(found.text, xref);
  EXPECT_EQ(found.record, 3);
  EXPECT_EQ(found.text_records, 2);
  EXPECT_EQ(next_free(), 6);
  // The key record as it lies in the file.
  const auto key = record(3);
  EXPECT_EQ(key[0], ' ');
  EXPECT_EQ(key[1], ' ');
  EXPECT_EQ(get_int16(&key[2]), 7 - 32000);
  EXPECT_EQ(key[4], 0xFF);
  EXPECT_EQ(key[5], 0xFF);
  EXPECT_EQ(key[6], 'X');
  EXPECT_EQ(key[7], ' ');
  // Bytes 8 to 11 link to the next older entry of the same type; 0 ends the chain, as this is the
  // only cross-reference.
  EXPECT_EQ(get_single_long(&key[8]), 0);
  // The count covers the text records alone, without the key record.
  EXPECT_EQ(get_int16(&key[12]), 2);
  // Record 4 takes the first 16 characters and record 5 the other 4 at offsets 0 to 3, which puts
  // the mark at offset 4.
  EXPECT_EQ(record(5)[4], 3);                           // the end mark after 20 characters
  EXPECT_EQ(get_single_long(record(1).data() + 8), 3);  // the cross-reference chain head

  // Another type, another line, nothing found where nothing is.
  EXPECT_FALSE(file.find_annotation(stored_line(7), AnnotationType::note).found());
  EXPECT_FALSE(file.find_annotation(stored_line(8), AnnotationType::cross_reference).found());
  // At most one of a kind per line.
  EXPECT_EQ(file.add_annotation(stored_line(7), AnnotationType::cross_reference, "again"), AnnotationOutcome::refused);
}

TEST_F(Annotations, NotesKeepTheirLineBreaksAndListsFollowTheChain) {
  // Both orders of the line break, CR LF and LF CR, must come back unchanged, so the text is
  // compared byte for byte.
  const std::string note = "first line\r\nsecond\n\rthird";
  file.add_annotation(stored_line(1), AnnotationType::note, note);
  file.add_annotation(stored_line(9), AnnotationType::note, "later");
  file.add_annotation(stored_line(9), AnnotationType::issue, "damages");
  file.add_annotation(stored_line(9), AnnotationType::cross_reference, "see 12");
  const auto notes = file.list_annotations(AnnotationType::note);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].text, "later");  // the newest is the chain head
  EXPECT_EQ(notes[1].text, note);
  EXPECT_EQ(line_of_stored(notes[1].stored_line), 1);
  // The three types come back cross-reference, issue, note, although they were added in the
  // opposite order.
  const auto line = file.line_annotations(stored_line(9));
  ASSERT_EQ(line.size(), 3u);
  EXPECT_EQ(line[0].type, AnnotationType::cross_reference);
  EXPECT_EQ(line[1].type, AnnotationType::issue);
  EXPECT_EQ(line[2].type, AnnotationType::note);
}

// The entries take records 3-4, 5-8 and 9-10, so the note in the middle leaves a hole that the end
// of the file cannot absorb. Only reuse of that hole can satisfy the later checks.
TEST_F(Annotations, DeletingFreesSpaceThatTheNextAddReuses) {
  file.add_annotation(stored_line(1), AnnotationType::issue, "one");
  file.add_annotation(stored_line(2), AnnotationType::note, std::string(40, 'n'));  // 3 text records
  file.add_annotation(stored_line(3), AnnotationType::issue, "three");
  const long note_record = file.find_annotation(stored_line(2), AnnotationType::note).record;
  const long free_before = next_free();
  ASSERT_EQ(file.delete_annotation(stored_line(2), AnnotationType::note), AnnotationOutcome::done);
  EXPECT_FALSE(file.find_annotation(stored_line(2), AnnotationType::note).found());
  // A freed entry stays where it is, marked by 0xFF in the first byte of its key record.
  EXPECT_EQ(record(note_record)[0], 0xFF);
  // Record 2 also describes the free space: bytes 8 to 11 give the record where it starts and
  // bytes 12 to 13 its size in bytes. The size is 3 text records of 16, or 48, without the key
  // record.
  EXPECT_EQ(get_single_long(record(2).data() + 8), note_record);
  EXPECT_EQ(get_int16(record(2).data() + 12), 48);

  // With the end mark, 40 characters need 41 bytes and so 3 text records, exactly what the deleted
  // note gave up. The type differs on purpose: freed space is not tied to the kind of annotation.
  const std::string issue(40, 'i');
  ASSERT_EQ(file.add_annotation(stored_line(4), AnnotationType::issue, issue), AnnotationOutcome::done);
  const FoundAnnotation reused = file.find_annotation(stored_line(4), AnnotationType::issue);
  EXPECT_EQ(reused.record, note_record);
  EXPECT_EQ(reused.text, issue);
  // The entry went into the hole, so the next free record did not move.
  EXPECT_EQ(next_free(), free_before);
  EXPECT_EQ(get_int16(record(2).data() + 12), -1);  // taken
  // Deleting from the middle of a chain keeps the rest linked.
  ASSERT_EQ(file.delete_annotation(stored_line(3), AnnotationType::issue), AnnotationOutcome::done);
  // The issue chain ran from the new issue through "three" to "one"; the new issue must now link
  // straight to "one".
  const auto issues = file.list_annotations(AnnotationType::issue);
  ASSERT_EQ(issues.size(), 2u);
  EXPECT_EQ(issues[0].text, issue);
  EXPECT_EQ(issues[1].text, "one");
  EXPECT_EQ(file.delete_annotation(stored_line(3), AnnotationType::issue), AnnotationOutcome::refused);
}

// The first text takes 2 text records. "short" fits in them and stays at the same record, while 50
// characters and the end mark need 4, so the entry has to move.
TEST_F(Annotations, ChangeInPlaceOrMoveWhenTheTextGrows) {
  file.add_annotation(stored_line(5), AnnotationType::issue, std::string(20, 'a'));
  const long record_before = file.find_annotation(stored_line(5), AnnotationType::issue).record;
  ASSERT_EQ(file.change_annotation(stored_line(5), AnnotationType::issue, "short"), AnnotationOutcome::done);
  FoundAnnotation f = file.find_annotation(stored_line(5), AnnotationType::issue);
  EXPECT_EQ(f.text, "short");
  EXPECT_EQ(f.record, record_before);
  ASSERT_EQ(file.change_annotation(stored_line(5), AnnotationType::issue, std::string(50, 'b')),
            AnnotationOutcome::done);
  f = file.find_annotation(stored_line(5), AnnotationType::issue);
  EXPECT_EQ(f.text, std::string(50, 'b'));
  EXPECT_NE(f.record, record_before);
  // The move must take the old entry out of the chain, or the line would have two issues.
  EXPECT_EQ(file.list_annotations(AnnotationType::issue).size(), 1u);
  EXPECT_EQ(file.change_annotation(stored_line(6), AnnotationType::issue, "x"), AnnotationOutcome::refused);
}

TEST_F(Annotations, AFileWithoutTheTagCanBeReadButNotWritten) {
  file.add_annotation(stored_line(5), AnnotationType::note, "kept");
  {
    // The block closes the raw handle before the file is opened again below, so the changed tag is
    // on disk by then.
    RecordFile raw(dir / "T.E1", 16);
    auto r2 = raw.read(2);
    r2[0] = 'V';
    r2[1] = '2';
    raw.write(2, r2);
  }
  // A new object is opened because the tag was changed after the fixture opened its own.
  AnnotationFile old(dir / "T.E1");
  EXPECT_FALSE(old.has_format_tag());
  EXPECT_EQ(old.find_annotation(stored_line(5), AnnotationType::note).text, "kept");
  EXPECT_EQ(old.add_annotation(stored_line(6), AnnotationType::note, "new"), AnnotationOutcome::refused);
  EXPECT_EQ(old.change_annotation(stored_line(5), AnnotationType::note, "new"), AnnotationOutcome::refused);
}

// Each one-letter note takes two records, so "a" has its key in record 3 and "b" in record 5, the
// chain head. Every kind of damage below is written into those keys or into control record 2.
TEST_F(Annotations, DamagedFilesNeverHangOrWriteOverTheControlRecords) {
  file.add_annotation(stored_line(1), AnnotationType::note, "a");
  file.add_annotation(stored_line(2), AnnotationType::note, "b");
  RecordFile raw(dir / "T.E1", 16);
  // A loop: the older entry (record 3) points back at the head (record 5).
  auto r3 = raw.read(3);
  put_single(&r3[8], 5.0);
  raw.write(3, r3);
  EXPECT_FALSE(file.find_annotation(stored_line(9), AnnotationType::note).found());
  // A prepared file has 128 records, so a walk bounded by the size of the file stays within this
  // limit.
  EXPECT_LE(file.list_annotations(AnnotationType::note).size(), 130u);
  EXPECT_EQ(file.delete_annotation(stored_line(9), AnnotationType::note), AnnotationOutcome::refused);

  // Links that point outside the file, or at the control records, end the chain.
  for (double link : {2.0, 1.0e6, -7.0}) {
    // 2 is a control record, 1.0e6 lies past the end and -7 is no record number. Each is treated
    // as the end of the chain, so both real entries are still listed.
    put_single(&r3[8], link);
    raw.write(3, r3);
    EXPECT_EQ(file.list_annotations(AnnotationType::note).size(), 2u) << link;
  }
  // Text records past the end of the file.
  auto r5 = raw.read(5);
  // The entry now claims 5000 text records. Reading it must raise an error instead of returning a
  // shortened text.
  put_int16(&r5[12], 5000);
  raw.write(5, r5);
  try {
    file.find_annotation(stored_line(2), AnnotationType::note);
    // Reached only when the call raises nothing, which would otherwise let the test pass
    // unnoticed.
    ADD_FAILURE();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), err::input_past_end);
  }
  // A next free record that points at the control records.
  auto r2 = raw.read(2);
  put_single(&r2[4], 1.0);
  raw.write(2, r2);
  // Record 1 holds chain heads and is where the damaged number would send the new entry, so its
  // bytes are kept for comparison after the refused add.
  const auto before = raw.read(1);
  try {
    file.add_annotation(stored_line(3), AnnotationType::issue, "x");
    ADD_FAILURE();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), err::bad_record_number);
  }
  EXPECT_EQ(raw.read(1), before);
}

// A next free record far beyond the end of the file (a damaged record 2, or space claimed by
// a program stopped before it wrote the entry) puts the entry at the end of the file instead
// of writing megabytes past it.
TEST_F(Annotations, NextFreeRecordBeyondTheEndIsTakenAtTheEnd) {
  file.add_annotation(stored_line(1), AnnotationType::note, "a");
  const auto size_before = std::filesystem::file_size(dir / "T.E1");
  RecordFile raw(dir / "T.E1", 16);
  auto r2 = raw.read(2);
  put_single(&r2[4], 1.0e6);
  raw.write(2, r2);
  ASSERT_EQ(file.add_annotation(stored_line(2), AnnotationType::issue, "kept"), AnnotationOutcome::done);
  // The new entry needs one key and one text record, hence at most 32 bytes of growth.
  EXPECT_LE(std::filesystem::file_size(dir / "T.E1"), size_before + 2 * 16);
  EXPECT_EQ(file.find_annotation(stored_line(2), AnnotationType::issue).text, "kept");
  EXPECT_EQ(file.find_annotation(stored_line(1), AnnotationType::note).text, "a");
  // With 128 records before, the entry takes 129 and 130 and the next free record becomes 131,
  // which is 128 + 3. The damaged number is thus replaced by a usable one.
  EXPECT_EQ(next_free(), static_cast<long>(size_before / 16) + 3);
}

// The return value tells whether an empty file was written: true for a missing file or one without
// the tag, false when the tag is found and the contents are kept.
TEST(PrepareAnnotationFile, WritesAnEmptyFileUnlessTheTagIsThere) {
  ScratchFolder dir;
  const auto path = dir / "NEW.E1";
  EXPECT_TRUE(prepare_annotation_file(path));
  const auto bytes = testing::read_bytes_file(path);
  ASSERT_EQ(bytes.size(), 128u * 16u);
  const std::vector<std::uint8_t> record_2 = {'V',  '3',  '.',  '0',  0x00, 0x00, 0x40, 0x82,
                                              0x00, 0x00, 0x80, 0x81, 0xFF, 0xFF, 0x00, 0x00};
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 16, bytes.begin() + 32), record_2);
  // Unused records are filled with blanks, not zeros.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 16, bytes.end()), std::vector<std::uint8_t>(16, ' '));

  {
    AnnotationFile f(path);
    f.add_annotation(stored_line(3), AnnotationType::issue, "keep me");
  }
  EXPECT_FALSE(prepare_annotation_file(path));  // added to a second case: left alone
  EXPECT_EQ(AnnotationFile(path).find_annotation(stored_line(3), AnnotationType::issue).text, "keep me");

  // These 40 bytes are neither tagged nor a whole number of records, and they are replaced by an
  // empty file.
  testing::write_bytes_file(dir / "OLD.E1", std::vector<std::uint8_t>(40, 'z'));
  EXPECT_TRUE(prepare_annotation_file(dir / "OLD.E1"));
  EXPECT_TRUE(AnnotationFile(dir / "OLD.E1").has_format_tag());
  // Opening does not create a missing file; preparation has to come first.
  EXPECT_THROW(AnnotationFile(dir / "NONE.E1"), RunTimeError);
}

}  // namespace
}  // namespace vbtx
