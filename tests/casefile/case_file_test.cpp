/*
 * Checks the case file at the level of its records: a header in record 1, followed by the
 * documents sorted by witness and volume, document i in record i + 1. Adding and removing shift
 * the records and change the count in the header, while serials are given out in order of arrival
 * and not used again. The file never shrinks on removal, so records beyond the count can be left
 * over, and several tests look at them directly with file.read(). The last tests feed damaged, cut
 * and random files, where the count must stay within the whole records present.
 */
#include "casefile/case_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/byte_order.h"
#include "platform/files.h"
#include "platform/run_time_error.h"

namespace vbtx {
namespace {

namespace fs = std::filesystem;

class CaseFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time out of each other's folder. A
    // folder left by a broken-off run is removed first, since old records would change the counts.
    dir_ = fs::temp_directory_path() / ("case_file_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = dir_ / "SMITH.CAS";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Creates the file empty if it is missing, so a test must call create_case_file() before it
  // expects a header.
  RecordFile open() { return RecordFile(path_, case_layout::record_length); }

  static DocumentRecord document(const std::string& witness, int volume, const std::string& name = "") {
    DocumentRecord::Fields f;
    // Without a name, the first six letters of the witness and the volume make one: JONES, 2 gives
    // JONES2. Tests on duplicates or on equal sort keys pass a name of their own.
    f.name = name.empty() ? witness.substr(0, 6) + std::to_string(volume) : name;
    f.volume = volume;
    f.witness = witness;
    f.date = "03/15/91";
    f.first_page_text = "1";
    f.last_page_text = "120";
    f.reporter = "R. REPORTER";
    f.firm = "FIRM";
    f.first_page = 1;
    f.last_page = 120;
    return DocumentRecord::make_new(f);
  }

  // The witness and volume of every document, in case order.
  static std::vector<std::string> order(const RecordFile& file) {
    std::vector<std::string> out;
    const int count = read_case_header(file).document_count();
    for (int i = 1; i <= count; ++i) {
      const DocumentRecord r = read_document(file, i);
      std::string w = r.witness();
      // Cuts the blanks that pad the field. For a witness of blanks alone the search gives npos,
      // npos + 1 is 0, and the whole text is erased.
      w.erase(w.find_last_not_of(' ') + 1);
      out.push_back(w + " " + r.volume_text());
    }
    return out;
  }

  fs::path dir_, path_;
};

// Fixes the layout byte by byte, because reading back through CaseHeader alone would not notice a
// field that both sides put in the wrong place. The title is padded with blanks to 26 bytes in the
// file and comes back without them.
TEST_F(CaseFileTest, NewHeaderIsByteExact) {
  RecordFile file = open();
  create_case_file(file, "SMITH V. JONES");
  EXPECT_EQ(file.record_count(), 1);
  const auto b = file.read(1);
  EXPECT_EQ(get_int16(&b[0]), 0);
  EXPECT_EQ(get_int16(&b[2]), 1);
  EXPECT_EQ(get_text(&b[4], 18), "v3.1 - KQ         ");
  EXPECT_EQ(get_int16(&b[22]), 10);
  EXPECT_EQ(get_text(&b[76], 26), "SMITH V. JONES            ");
  EXPECT_EQ(get_text(&b[102], 6), "ON ON ");
  EXPECT_EQ(get_int16(&b[108]), 1);
  EXPECT_EQ(b[110], 0xFF);
  EXPECT_EQ(b[111], 0xFF);
  for (std::size_t i = 112; i < 128; ++i) EXPECT_EQ(b[i], 0) << i;

  const CaseHeader h = read_case_header(file);
  EXPECT_EQ(h.document_count(), 0);
  EXPECT_EQ(h.case_title(), "SMITH V. JONES");
  EXPECT_EQ(h.next_serial(), 1);
  EXPECT_EQ(h.format_marker(), -1);
  EXPECT_EQ(h.keyword_window_switch(), "ON ");
  EXPECT_EQ(h.concordance_window_switch(), "ON ");
}

// Serial and insert position are both 1 here but are separate fields, at offsets 108 and 0. The
// header must already hold 2 as the next serial.
TEST_F(CaseFileTest, FirstDocumentGoesIntoRecordTwo) {
  RecordFile file = open();
  create_case_file(file, "T");
  EXPECT_EQ(add_document(file, document("JONES", 1), "T"), 1);
  EXPECT_EQ(file.record_count(), 2);
  const CaseHeader h = read_case_header(file);
  EXPECT_EQ(h.document_count(), 1);
  EXPECT_EQ(h.next_serial(), 2);
  const auto b = file.read(2);
  EXPECT_EQ(get_int16(&b[0]), 1);  // the insert position
  EXPECT_EQ(b[106], ' ');
  EXPECT_EQ(b[107], 0x1A);
  EXPECT_EQ(get_int16(&b[108]), 1);  // serial
  EXPECT_EQ(get_int16(&b[110]), 0);  // not yet indexed
  for (std::size_t i = 112; i < 128; ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_TRUE(read_document(file, 1).is_available());
}

// The results are the places at the time of adding. JONES 10 goes to place 3, behind JONES 2,
// where a comparison as text would put it at 2. After ADAMS has moved the others down, the second
// JONES 2 goes to place 4, between its equal and JONES 10.
TEST_F(CaseFileTest, DocumentsKeepWitnessAndNumericVolumeOrder) {
  RecordFile file = open();
  create_case_file(file, "T");
  add_document(file, document("JONES", 1), "T");
  add_document(file, document("SMITH", 1), "T");
  EXPECT_EQ(add_document(file, document("JONES", 2), "T"), 2);
  EXPECT_EQ(add_document(file, document("JONES", 10), "T"), 3);  // numeric, not textual
  EXPECT_EQ(add_document(file, document("ADAMS", 3), "T"), 1);
  // A document equal to one already there goes behind it.
  EXPECT_EQ(add_document(file, document("JONES", 2, "SECOND"), "T"), 4);
  EXPECT_EQ(order(file), (std::vector<std::string>{"ADAMS 3", "JONES 1", "JONES 2", "JONES 2", "JONES 10", "SMITH 1"}));
  EXPECT_EQ(read_document(file, 4).name(), "SECOND");
  // Serials follow the order of arrival, not the order in the case.
  EXPECT_EQ(read_document(file, 1).serial(), 5);
  EXPECT_EQ(read_document(file, 6).serial(), 2);
}

// Removing ADAMS copies BROWN and CLARK one record up and lowers the count to 2. Record 4 still
// holds the old copy of CLARK, so the file keeps its four records.
TEST_F(CaseFileTest, RemovingShiftsTheRestAndLeavesTheLastRecord) {
  RecordFile file = open();
  create_case_file(file, "T");
  add_document(file, document("ADAMS", 1), "T");
  add_document(file, document("BROWN", 1), "T");
  add_document(file, document("CLARK", 1), "T");
  remove_document(file, 1);
  EXPECT_EQ(order(file), (std::vector<std::string>{"BROWN 1", "CLARK 1"}));
  EXPECT_EQ(file.record_count(), 4);
  EXPECT_EQ(DocumentRecord(file.read(4)).witness().substr(0, 5), "CLARK");  // left over, not part of the case

  remove_document(file, 2);
  EXPECT_EQ(order(file), (std::vector<std::string>{"BROWN 1"}));
  EXPECT_EQ(file.record_count(), 4);

  // A later addition overwrites the left-over record and takes a new serial.
  add_document(file, document("DAVIS", 1), "T");
  EXPECT_EQ(order(file), (std::vector<std::string>{"BROWN 1", "DAVIS 1"}));
  EXPECT_EQ(file.record_count(), 4);
  // Serials 1 to 3 were given out before, and removing their documents does not free them.
  EXPECT_EQ(read_document(file, 2).serial(), 4);
  EXPECT_EQ(read_case_header(file).next_serial(), 5);
}

// Adding many documents at once gives the file that adding them one at a time gives, byte for
// byte: places, insert positions, serials, the header, and the left-over records covered.
TEST_F(CaseFileTest, AddingManyAtOnceGivesTheFileOfAddingThemOneByOne) {
  // Leaves CLARK and EVANS as the documents, with serials 3 and 4, and two old records behind
  // them. Both files start from the same bytes, which the comparison at the end needs.
  auto start = [&](const fs::path& path) {
    RecordFile file(path, case_layout::record_length);
    create_case_file(file, "T");
    for (const char* w : {"ADAMS", "BROWN", "CLARK", "EVANS"}) add_document(file, document(w, 1), "T");
    remove_document(file, 2);  // two left-over records behind the documents
    remove_document(file, 1);
    return file;
  };
  const std::vector<DocumentRecord> batch = {document("DAVIS", 2),
                                             document("AARON", 1),
                                             document("DAVIS", 1),
                                             document("ZED", 3),
                                             document("CLARK", 1, "CLARK1B"),
                                             document("DAVIS", 10)};
  RecordFile one_by_one = start(dir_ / "ONE.CAS");
  for (const DocumentRecord& r : batch) add_document(one_by_one, r, "NEW TITLE");
  RecordFile at_once = start(dir_ / "ALL.CAS");
  // A copy, because add_documents() writes the serials into the records it is given.
  std::vector<DocumentRecord> records = batch;
  const std::vector<int> positions = add_documents(at_once, records, "NEW TITLE");
  // Each position is the place at the moment of that addition, not the final one. DAVIS 2 goes to
  // 2, between CLARK and EVANS; AARON goes to 1; DAVIS 1 then goes to 3, before DAVIS 2. In the
  // finished case DAVIS 2 stands at 5.
  EXPECT_EQ(positions, (std::vector<int>{2, 1, 3, 6, 3, 6}));
  // The next serial was 5, which DAVIS 2 took, so AARON as the second of the batch has 6.
  EXPECT_EQ(records[1].serial(), 6);  // serials in the order of adding
  EXPECT_EQ(read_file(dir_ / "ALL.CAS"), read_file(dir_ / "ONE.CAS"));
  EXPECT_EQ(order(at_once), (std::vector<std::string>{"AARON 1", "CLARK 1", "CLARK 1", "DAVIS 1", "DAVIS 2", "DAVIS 10",
                                                      "EVANS 1", "ZED 3"}));
}

// The title is replaced with each addition, but the other settings in the header have to survive
// it. They are set to values other than those of a new header, so a header built afresh would
// show.
TEST_F(CaseFileTest, AddingWritesTheTitleGivenIntoTheHeader) {
  RecordFile file = open();
  create_case_file(file, "OLD TITLE");
  CaseHeader h = read_case_header(file);
  h.set_line_limit(25);
  h.set_qa_context_flag(0);
  h.set_concordance_window_switch(false);
  write_case_header(file, h);
  add_document(file, document("A", 1), "NEW TITLE");
  h = read_case_header(file);
  EXPECT_EQ(h.case_title(), "NEW TITLE");
  EXPECT_EQ(h.line_limit(), 25);
  EXPECT_EQ(h.qa_context_flag(), 0);
  EXPECT_EQ(h.window_switches(), "ON OFF");
}

TEST_F(CaseFileTest, IndexFlagsAreSetOneByOneAndClearedToTheEndOfTheFile) {
  RecordFile file = open();
  create_case_file(file, "T");
  for (const char* w : {"A", "B", "C"}) add_document(file, document(w, 1), "T");
  for (int i = 1; i <= 3; ++i) mark_indexed(file, i);
  remove_document(file, 1);  // record 4 is now left over with its flag 1
  EXPECT_EQ(read_document(file, 1).master_index_flag(), 1);
  clear_master_index_flags(file);
  // Reads the records directly, since read_document() refuses the left-over record 4. A flag left
  // there at 1 would go unnoticed through the case itself.
  for (long n = 2; n <= file.record_count(); ++n) EXPECT_EQ(DocumentRecord(file.read(n)).master_index_flag(), 0) << n;
  EXPECT_EQ(order(file), (std::vector<std::string>{"B 1", "C 1"}));
}

TEST(DocumentRecordNames, FileNamesFollowTheDriveRule) {
  struct Case {
    const char* drive;
    const char* name;
    int volume;
    const char* x_file;
  };
  const Case cases[] = {
      {"B:", "SMITH", 2, "B:SMITH.X2"},
      {"", "\\CASEDIR\\SMITH1", 1, "\\CASEDIR\\SMITH1.X1"},
      {"  ", "A:\\DOCS\\JONES", 12, "A:\\DOCS\\JONES.X12"},
      {"XY", "SMITH", 3, "SMITH.X3"},      // no ":" in second place: no drive
      {"B:", "SMITH 2", 7, "B:SMITH.X7"},  // the name is cut at its first blank
  };
  // The expected name is the drive, if it has a colon in second place, then the name up to its
  // first blank, then the letter asked for and the volume: B:, SMITH 2 and 7 give B:SMITH.X7.
  for (const auto& c : cases) {
    DocumentRecord::Fields f;
    f.drive = c.drive;
    f.name = c.name;
    f.volume = c.volume;
    const DocumentRecord r = DocumentRecord::make_new(f);
    EXPECT_EQ(r.document_file('X'), c.x_file) << c.name;
    EXPECT_EQ(r.volume_digits(), std::to_string(c.volume));
  }
}

// The last page text decides for both pages. "0000" has the value zero, so the numbers 10001 and
// 12000 are shown; with "87" both texts are shown, padded to four characters.
TEST(DocumentRecordPages, TextsShownOnlyWhenTheLastPageTextHasAValue) {
  DocumentRecord::Fields f;
  f.first_page_text = "0000";
  f.last_page_text = "0000";
  f.first_page = 10001;
  f.last_page = 12000;
  DocumentRecord r = DocumentRecord::make_new(f);
  EXPECT_EQ(r.display_first_page(), "10001");
  EXPECT_EQ(r.display_last_page(), "12000");
  r.set_page_texts("12", "87");
  EXPECT_EQ(r.display_first_page(), "12  ");
  EXPECT_EQ(r.display_last_page(), "87  ");
}

TEST_F(CaseFileTest, DuplicateDocumentsAreFoundByTheirFileName) {
  RecordFile file = open();
  create_case_file(file, "T");
  add_document(file, document("A", 1, "\\DIR\\SMITH"), "T");
  add_document(file, document("B", 2, "JONES"), "T");
  // The witness Z is in neither document, so name and volume decide. JONES with volume 1 is not
  // found, because the case has it with volume 2; 0 stands for no match.
  EXPECT_EQ(find_document(file, document("Z", 1, "\\DIR\\SMITH")), 1);
  EXPECT_EQ(find_document(file, document("Z", 2, "JONES")), 2);
  EXPECT_EQ(find_document(file, document("Z", 1, "JONES")), 0);
}

// A damaged case file: its count names more documents than the file holds, or is negative.
TEST_F(CaseFileTest, DamagedCountsStayWithinTheRecordsPresent) {
  {
    RecordFile file = open();
    create_case_file(file, "T");
    add_document(file, document("A", 1), "T");
    add_document(file, document("B", 1), "T");
    CaseHeader h = read_case_header(file);
    // The file has three records, so a count of 500 has to read as 3 - 1 = 2. The block closes the
    // file, and the checks work on a fresh opening.
    h.set_document_count(500);
    write_case_header(file, h);
  }
  RecordFile file = open();
  EXPECT_EQ(read_case_header(file).document_count(), 2);
  EXPECT_EQ(read_document(file, 2).witness().substr(0, 1), "B");
  // Just below and just above the valid range 1 to 2, and far outside it on both sides. Each must
  // give the same error number, which EXPECT_THROW could not check.
  for (int n : {0, 3, 500, -1}) {
    try {
      read_document(file, n);
      ADD_FAILURE() << n;
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number(), err::bad_record_number) << n;
    }
  }
  EXPECT_THROW(remove_document(file, 3), RunTimeError);
  EXPECT_THROW(mark_indexed(file, 3), RunTimeError);
  // An addition to the damaged file leaves a consistent case behind.
  add_document(file, document("AA", 1), "T");
  // The addition starts from the corrected count of 2, so the new document becomes one of three
  // and the file grows to four records.
  EXPECT_EQ(order(file), (std::vector<std::string>{"A 1", "AA 1", "B 1"}));
  EXPECT_EQ(file.record_count(), 4);

  CaseHeader h = read_case_header(file);
  h.set_document_count(-7);
  write_case_header(file, h);
  EXPECT_EQ(read_case_header(file).document_count(), 0);
  EXPECT_EQ(find_insertion_point(file, "A", 1), 1);
}

TEST_F(CaseFileTest, EmptyOrTruncatedFilesReadAsEmptyCases) {
  RecordFile file = open();  // created empty, as a random open of a missing case does
  EXPECT_EQ(read_case_header(file).document_count(), 0);
  EXPECT_EQ(read_case_header(file).case_title(), "");
  // The first two bytes alone would read as a count of 5, yet no document may come of them.
  file.write_bytes(0, std::vector<std::uint8_t>{5, 0, 1});  // a header cut after three bytes
  EXPECT_EQ(read_case_header(file).document_count(), 0);
}

// A case file cut inside a document record (a copy broken off, a disk error): the part of a
// record is no document, so no listing shows it and no indexing run merges it under serial 0;
// the next addition writes whole records over it.
TEST_F(CaseFileTest, ARecordCutShortAtTheEndIsNoDocument) {
  {
    RecordFile file = open();
    create_case_file(file, "T");
    add_document(file, document("A", 1), "T");
    add_document(file, document("B", 1), "T");
  }
  // Cuts record 3 after 44 bytes, then one byte before its end. The second pass makes the file
  // longer again, and the bytes added are zeros: counted as a document, such a record could pass
  // for one with serial 0.
  for (std::uint64_t cut : {2 * case_layout::record_length + 44, 3 * case_layout::record_length - 1}) {
    std::filesystem::resize_file(path_, cut);
    RecordFile file = open();
    EXPECT_EQ(read_case_header(file).document_count(), 1) << cut;
    EXPECT_THROW(read_document(file, 2), RunTimeError) << cut;
    EXPECT_EQ(find_serial(file, 0), 0) << cut;
  }
  RecordFile file = open();
  add_document(file, document("C", 1), "T");
  EXPECT_EQ(order(file), (std::vector<std::string>{"A 1", "C 1"}));
  // Document C fills the whole of record 3, so no partial record remains at the end.
  EXPECT_EQ(file.size_bytes(), 3 * case_layout::record_length);
}

// Foreign files of random bytes and odd lengths: every operation stays within the file.
TEST_F(CaseFileTest, ForeignBytesNeverLeadOutsideTheFile) {
  // The fixed seed gives the same files on each run, so a failing round can be repeated.
  std::mt19937 random(20240611);
  for (int round = 0; round < 50; ++round) {
    std::string bytes(random() % 1000, '\0');
    for (auto& c : bytes) c = static_cast<char>(random());
    replace_file(path_, bytes);
    RecordFile file = open();
    const int count = read_case_header(file).document_count();
    ASSERT_GE(count, 0);
    // An empty file has no records, and 0 - 1 would make the limit negative; max() keeps it at 0.
    ASSERT_LE(count, std::max(0L, file.record_count() - 1));
    for (int i = 1; i <= count; ++i) (void)read_document(file, i).document_file('X');
    (void)find_insertion_point(file, "M", 5);
    // Removing from an empty case throws, so it is left out there. The count must then go from 0
    // to 1, and from 3 to 2 and back to 3.
    if (count > 0) remove_document(file, 1);
    add_document(file, document("M", 5), "T");
    EXPECT_EQ(read_case_header(file).document_count(), std::max(count - 1, 0) + 1);
  }
}

// Lists the folder after an addition and a removal, with the case still open, so any helper file
// left beside it would show up as a second name.
TEST_F(CaseFileTest, ReplacedFileLeavesNoTemporaryBehind) {
  RecordFile file = open();
  create_case_file(file, "T");
  add_document(file, document("A", 1), "T");
  remove_document(file, 1);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"SMITH.CAS"}));
}

}  // namespace
}  // namespace vbtx
