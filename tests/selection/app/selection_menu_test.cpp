/*
 * Runs the whole selection menu program in a temporary case set up by the fixture: control file,
 * case file, dictionaries and scripted keys. Each run() starts the menu on the shared session and
 * returns a Chain that names the next program or ends the system. While the menu waits for a key,
 * then() callbacks check the screen and the selection. After the run the tests read what the next
 * program would receive: the block, the session and the selection file VBTX.SEL.
 */
#include "selection/app/selection_menu.h"

#include <gtest/gtest.h>

#include "platform/byte_order.h"
#include "screen/screen_routines.h"
#include "selection/app/help_page_file.h"
#include "selection/app/suite_fixture.h"
#include "selection/selection_file.h"
#include "support/child_process.h"

namespace vbtx {
namespace {

using testing::screen_dump;
using testing::SuiteFixture;

// Turns a function key's number into its shifted scan code; n counts from 1.
constexpr int shift_f(int n) { return scan::shift_f1 + n - 1; }

class SelectionMenuTest : public ::testing::Test, public SuiteFixture {
 protected:
  // Runs until a key leaves the menu, so the queued keys must end in a way out, such as quit().
  Chain run() { return SelectionMenuProgram().run(session); }
  // Quits with Shift+F10 and Y.
  void quit() { keys.press_extended(scan::shift_f10).press_character('Y'); }
  // Document numbers in the order of selection, the master document first. The list counts from 1.
  std::vector<int> selected() const {
    std::vector<int> out;
    for (int i = 1; i <= block.selection_list.count(); ++i) out.push_back(block.selection_list[i].document_number);
    return out;
  }
  // Reads the first n two-byte records: record 1 is the count and the document numbers follow. It
  // opens the file for itself, so it sees what the menu has written out.
  std::vector<int> selection_file_records(int n) {
    RecordFile file(path("VBTX.SEL"), 2, RecordFile::Mode::input);
    std::vector<int> out;
    for (int r = 1; r <= n; ++r) out.push_back(get_int16(file.read(r).data()));
    return out;
  }
  // Read from the block at the time of the check, so the expected attributes follow whatever
  // colours the block holds then.
  std::uint8_t enhancement() const { return block.colour_pairs[ColourElement::enhancement].attribute(); }
  std::uint8_t master_keyword() const { return block.colour_pairs[ColourElement::master_keyword].attribute(); }
};

// Document n of the first page is on row n + 3, so the 20 documents of a page fill rows 4 to 23.
// Column 1 holds the cursor mark.
TEST_F(SelectionMenuTest, DrawsTheCaseAndItsDocumentsTwentyToAPage) {
  write_control_file();
  write_case(25);
  keys.then([&] {
    EXPECT_EQ(at(1, 1, 5), " CASE");
    EXPECT_EQ(at(1, 8, 14), "SMITH V. JONES");
    EXPECT_EQ(at(3, 1, 14), "       WITNESS");
    EXPECT_EQ(at(4, 1, 1), "\x10");
    EXPECT_EQ(at(4, 2, 27), "    1 WITNESS 01         1 ");
    EXPECT_EQ(at(4, 31, 8), "01/02/93");
    EXPECT_NE(row(4).find("   1  to   40"), std::string::npos) << row(4);
    EXPECT_NE(row(4).find("*B:DOC1"), std::string::npos) << row(4);
    EXPECT_EQ(at(23, 2, 5), "   20");
    EXPECT_EQ(row(25), selection_main_strip);
    EXPECT_EQ(at(2, 1, 3), " 0 ");
  });
  quit();
  EXPECT_TRUE(run().ends_system());
}

// F3 selects the document at the cursor and moves one down. The first one selected is the master
// and is drawn in the enhancement colour, the others in the master keyword colour. Clearing the
// master passes that place to the next in order of selection, here 2.
TEST_F(SelectionMenuTest, SelectingFiveTwoNineThenClearingFiveMakesTwoTheMaster) {
  write_control_file();
  write_case(25);
  for (int i = 0; i < 4; ++i) keys.press_extended(scan::down);
  keys.press_extended(scan::f1 + 2);  // F3 on 5, cursor to 6
  for (int i = 0; i < 4; ++i) keys.press_extended(scan::up);
  keys.press_extended(scan::f1 + 2);  // F3 on 2, cursor to 3
  for (int i = 0; i < 6; ++i) keys.press_extended(scan::down);
  keys.press_extended(scan::f1 + 2);  // F3 on 9, cursor to 10
  keys.then([&] {
    EXPECT_EQ(selected(), (std::vector<int>{5, 2, 9}));
    EXPECT_EQ(screen.attribute(8, 10), enhancement());
    EXPECT_EQ(screen.attribute(5, 10), master_keyword());
    EXPECT_NE(at(1, 41, 31).find("WITNESS 05"), std::string::npos);
    EXPECT_EQ(at(2, 1, 3), " 3 ");
  });
  // From 10 the cursor goes back to 5, the document to clear.
  for (int i = 0; i < 5; ++i) keys.press_extended(scan::up);
  keys.press_extended(scan::f1 + 4);  // F5 on 5
  keys.then([&] {
    EXPECT_EQ(selected(), (std::vector<int>{2, 9}));
    EXPECT_EQ(at(1, 41, 31), "  WITNESS 02          01/02/93 ");
    EXPECT_EQ(screen.attribute(5, 10), enhancement());
    EXPECT_EQ(screen.attribute(8, 10), block.normal_colours.attribute());
    EXPECT_EQ(at(2, 1, 3), " 2 ");
  });
  quit();
  EXPECT_TRUE(run().ends_system());
  // Count 2, then documents 2 and 9, with the new master first.
  EXPECT_EQ(selection_file_records(3), (std::vector<int>{2, 2, 9}));
}

// The first F3 moves the cursor to 2 and Up returns it to 1. The second F3 tones but still moves
// on, which puts the mark on row 5.
TEST_F(SelectionMenuTest, SelectingTwiceBeepsAndMovesOnWithoutChangingTheSelection) {
  write_control_file();
  write_case(5);
  keys.press_extended(scan::f1 + 2).press_extended(scan::up).press_extended(scan::f1 + 2);
  keys.then([&] {
    EXPECT_EQ(selected(), (std::vector<int>{1}));
    EXPECT_EQ(screen.tone_count(), 1);
    EXPECT_EQ(at(5, 1, 1), "\x10");
  });
  quit();
  run();
}

// The other station's changes run in a process of their own while this menu waits for a key.
void at_another_station(const std::function<void(RecordFile&)>& change, const std::filesystem::path& case_file) {
  // Waits for the child before it returns, so the change is complete in the file when the menu
  // reads its next key. A result other than 0 means the change itself failed.
  testing::ChildProcess other([&](const auto&) {
    RecordFile file(case_file, case_layout::record_length);
    change(file);
    return 0;
  });
  EXPECT_EQ(other.wait(), 0);
}

TEST_F(SelectionMenuTest, ARemovalAtAnotherStationShowsUpAtTheNextKeyAndSelectAllTakesTheDocumentsLeft) {
  write_control_file();
  write_case(25);                     // serials 1 .. 25 in case order
  keys.press_extended(scan::f1 + 1);  // F2, page 2: documents 21 .. 25
  // This runs while the menu still shows the old page 2. Nothing on the screen changes until the
  // Down below makes the menu look at the file again.
  keys.then([&] {
    at_another_station(
        [](RecordFile& file) {
          for (int serial : {3, 22, 23, 24}) remove_document_with_serial(file, serial);
        },
        path("SMITH.CAS"));
  });
  keys.press_extended(scan::down);
  keys.then([&] {
    // Four documents before serial 25 are gone, so it is now number 25 - 4 = 21. It is also the
    // only one left on page 2, and row 5 is blank.
    EXPECT_EQ(at(4, 1, 17), "\x10   21 WITNESS 25");
    EXPECT_EQ(row(5), std::string(80, ' '));
  });
  keys.press_extended(scan::f1 + 3);  // F4, every document
  keys.then([&] {
    // Select all works on the changed case: 25 - 4 = 21 documents.
    EXPECT_EQ(selected().size(), 21u);
    EXPECT_EQ(at(2, 1, 4), " 21 ");
    EXPECT_EQ(row(25), selection_main_strip) << screen_dump(screen);
  });
  quit();
  EXPECT_TRUE(run().ends_system());
  EXPECT_EQ(selection_file_records(1), (std::vector<int>{21}));
}

// A document's number is its place in sort order and can change; its serial stays. The menu finds
// the selected document again by that serial, so the selection moves from number 2 to number 3
// with WITNESS 02.
TEST_F(SelectionMenuTest, AnAddAtAnotherStationShowsUpAndTheSelectionKeepsItsDocument) {
  write_control_file();
  write_case(3);
  keys.press_extended(scan::down).press_extended(scan::f1 + 2);  // F3 on WITNESS 02
  keys.then([&] {
    EXPECT_EQ(selected(), (std::vector<int>{2}));
    at_another_station(
        [](RecordFile& file) {
          DocumentRecord::Fields f;
          f.drive = "B:";
          f.name = "DOC0";
          f.witness = "WITNESS 00";  // sorts first
          f.date = "01/02/93";
          add_document(file, DocumentRecord::make_new(f), "SMITH V. JONES");
        },
        path("SMITH.CAS"));
  });
  keys.press_extended(scan::up);
  keys.then([&] {
    EXPECT_NE(row(4).find("WITNESS 00"), std::string::npos) << screen_dump(screen);
    EXPECT_NE(row(6).find("WITNESS 02"), std::string::npos) << screen_dump(screen);
    // The new first document pushes WITNESS 02 from row 5 to row 6. Its colour must go with it and
    // row 5 must return to normal.
    EXPECT_EQ(screen.attribute(6, 10), enhancement());
    EXPECT_EQ(screen.attribute(5, 10), block.normal_colours.attribute());
    EXPECT_NE(at(1, 41, 31).find("WITNESS 02"), std::string::npos);
    EXPECT_EQ(selected(), (std::vector<int>{3}));
  });
  quit();
  EXPECT_TRUE(run().ends_system());
  EXPECT_EQ(selection_file_records(2), (std::vector<int>{1, 3}));
  // The serial still names the same document although its number is now 3.
  EXPECT_EQ(block.selection_list[1].serial, 2);
}

// A case of 45 documents has three pages, the last with five. A typed page number is acted on at
// Enter, and 0 and 501 leave page 1 on the screen.
TEST_F(SelectionMenuTest, PagesAndPageNumbers) {
  write_control_file();
  write_case(45);
  struct Step {
    std::string typed;
    int first_on_screen;
  };
  keys.type("0").press_character(keychar::enter);
  keys.then([&] { EXPECT_EQ(at(4, 2, 5), "    1"); });
  keys.type("501").press_character(keychar::enter);
  keys.then([&] { EXPECT_EQ(at(4, 2, 5), "    1"); });
  keys.type("2").press_character(keychar::enter);
  keys.then([&] {
    EXPECT_EQ(at(4, 2, 5), "   21");
    EXPECT_EQ(at(23, 2, 5), "   40");
    EXPECT_EQ(at(4, 1, 1), "\x10");
  });
  // F1 goes back to page 1, then F2 twice reaches page 3, documents 41 to 45 on rows 4 to 8.
  keys.press_extended(scan::f1).press_extended(scan::f1 + 1).press_extended(scan::f1 + 1);
  keys.then([&] {
    EXPECT_EQ(at(4, 2, 5), "   41");
    EXPECT_EQ(at(8, 2, 5), "   45");
    EXPECT_EQ(at(9, 1, 79), std::string(79, ' '));
  });
  // There is no page after this one, so F2 stays here, and nine Downs stop at document 45 on row
  // 8.
  keys.press_extended(scan::f1 + 1);
  for (int i = 0; i < 9; ++i) keys.press_extended(scan::down);
  keys.then([&] {
    EXPECT_EQ(at(4, 2, 5), "   41");
    EXPECT_EQ(at(8, 1, 1), "\x10") << "the cursor stops at the last document";
  });
  quit();
  run();
}

// Each case gives the raw records of the file, count first. In the second one 30 is beyond the ten
// documents and -4 is no document number, so 2 is left as the selection.
TEST_F(SelectionMenuTest, DamagedSelectionFilesLoadAsFarAsTheyNameDocumentsOfTheCase) {
  struct Case {
    std::vector<int> records;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {{1000, 1, 2}, {}},     // a count above 999 is an empty selection
      {{3, 30, 2, -4}, {2}},  // documents the case no longer has are dropped
      {{-1, 1}, {}},
  };
  for (const auto& c : cases) {
    write_control_file();
    write_case(10);
    {
      RecordFile sel(path("VBTX.SEL"), 2);
      // Empties the file first, or records from an earlier pass would stay behind a shorter list.
      sel.truncate(0);
      for (std::size_t i = 0; i < c.records.size(); ++i) {
        std::uint8_t b[2];
        put_int16(b, c.records[i]);
        sel.write(static_cast<long>(i + 1), b);
      }
    }
    // The run before has changed the block, so each pass starts from a new one.
    block = start_up_block();
    keys.then([&] { EXPECT_EQ(selected(), c.expected); });
    keys.press_extended(scan::f1 + 2);  // selecting still works
    quit();
    EXPECT_TRUE(run().ends_system());
  }
}

TEST_F(SelectionMenuTest, ACaseFileWhoseCountExceedsItsRecordsShowsTheRecordsThereAre) {
  write_control_file();
  write_case(5);
  {
    RecordFile file(path("SMITH.CAS"), 128);
    auto header = read_case_header(file);
    auto bytes = header.bytes();
    // The document count is the first two bytes of the header, which is record 1. It now claims 50
    // documents where five are stored.
    put_int16(bytes.data(), 50);
    file.write(1, bytes);
  }
  keys.press_extended(scan::f1 + 3);  // F4, select all
  keys.then([&] {
    // The menu corrects its own count to the records present, so select all stops at 5 and row 9
    // stays blank.
    EXPECT_EQ(block.document_count, 5);
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(at(9, 1, 79), std::string(79, ' '));
  });
  quit();
  run();
}

// An empty id, an id without a case file and an id that is a path all lead to case maintenance.
// The selection file must be open by then, although no case was.
TEST_F(SelectionMenuTest, WithoutAUsableCaseItGoesToCaseMaintenance) {
  for (std::string id : {"", "NOCASE", "../../X"}) {
    write_control_file(id);
    EXPECT_EQ(run(), Chain::to("VBTX007")) << id;
    EXPECT_TRUE(channels.selection_file.is_open());
  }
}

// The marker is tested before any key is read. 117 is the value the menu itself leaves when it
// goes on to VBTX002.
TEST_F(SelectionMenuTest, WrongMarkersEndTheSystemAtOnce) {
  write_control_file();
  write_case(3);
  block.start_marker = 117;
  EXPECT_TRUE(run().ends_system());
  EXPECT_TRUE(keys.reads() == 0);
}

TEST_F(SelectionMenuTest, AnUnsignedControlFileRunsTheSetUpUtilityUntilItIsSaved) {
  // Only records 1 and 2, as the start-up program leaves a new installation.
  {
    RecordFile file(path("VBTX.CTL"), 38);
    std::uint8_t record[38] = {};
    // Writing record 2 makes the file two records long, with no signature in it.
    file.write(2, record);
  }
  keys.press_character(' ');                       // introduction
  // Leaving with E saves nothing, so the set-up utility starts again and needs its introduction
  // answered a second time. The keys after the check take the other way out, which leaves a signed
  // file.
  keys.press_character('0').press_character('E');  // leave without saving: asked again
  keys.then([&] { EXPECT_NE(row(3).find("CONTROL FILE INITIALIZATION"), std::string::npos); });
  keys.press_character(' ').press_character('0').press_character('S').press_character('C');
  EXPECT_EQ(run(), Chain::to("VBTX007"));  // signed now, but no case is selected
  // Case maintenance gets channel 1 on the saved file: the case record it writes there is
  // on disk, beside the signature.
  ASSERT_TRUE(channels.control_file.is_open());
  write_case_record(channels.control_file, "SMITH", "SMITH V. JONES");
  channels.control_file.close();
  // Opened anew, so the checks read what is on disk and not what the closed channel held.
  RecordFile file(path("VBTX.CTL"), 38, RecordFile::Mode::input);
  EXPECT_TRUE(has_signature(file));
  EXPECT_EQ(read_control_file(file).case_id(), "SMITH");
}

// A report needs a selection: Shift+F1 shows the message and stays in the menu, and Enter clears
// row 24.
TEST_F(SelectionMenuTest, LeavingWithoutASelection) {
  write_control_file();
  write_case(3);
  keys.press_extended(shift_f(1));
  keys.then([&] { EXPECT_EQ(at(24, 5, 41), "     No documents have been selected yet."); });
  keys.press_character(keychar::enter);
  keys.then([&] { EXPECT_EQ(row(24), std::string(80, ' ')); });
  quit();
  EXPECT_TRUE(run().ends_system());
  // Leaving with nothing selected writes count 1 and document 1, not an empty file, so the file
  // alone does not tell that the user made no choice.
  EXPECT_EQ(selection_file_records(2), (std::vector<int>{1, 1}));
}

TEST_F(SelectionMenuTest, ADamagedMasterDictionaryIsNotSaidToBeMissing) {
  write_control_file();
  write_case(3, {1});
  // Cut to 20 bytes, the dictionary is still there but ends too early. The message must give that
  // reason, not the "NOT FOUND" of a missing file.
  std::filesystem::resize_file(path("DOC1.D1"), 20);
  keys.press_extended(scan::f1 + 2).press_extended(shift_f(1));
  keys.then(
      [&] { EXPECT_EQ(at(24, 5, 62), "B:DOC1 Vol 1 DICTIONARY CANNOT BE READ: Input past end of file") << row(24); });
  keys.press_character(keychar::enter);
  quit();
  run();
}

TEST_F(SelectionMenuTest, AMissingMasterDictionaryKeepsTheUserInTheMenu) {
  write_control_file();
  // Document 2 gets a dictionary and document 1 does not, so the first choice must fail and the
  // second succeed.
  write_case(3, {2});
  keys.press_extended(scan::f1 + 2).press_extended(shift_f(1));
  keys.then([&] { EXPECT_EQ(at(24, 5, 54), "B:DOC1 Vol 1 NOT FOUND ON DRIVE B:  Press ENTER to Con") << row(24); });
  keys.press_character(keychar::enter);
  keys.press_extended(scan::f1 + 4);  // clear 1 (cursor is on 2 now: beeps)
  keys.press_extended(scan::up).press_extended(scan::up).press_extended(scan::f1 + 4);  // clear 1
  // F5 has cleared 1 and moved the cursor down as F3 does, so this selects 2.
  keys.press_extended(scan::f1 + 2);                                                    // select 2
  keys.press_extended(shift_f(1));
  EXPECT_EQ(run(), Chain::to("VBTX002"));
  // From here the test checks the hand-over to VBTX002: marker, report type and current document
  // in the block, the loaded dictionary in the session, and the selection with its serials.
  EXPECT_EQ(block.start_marker, 117);
  EXPECT_EQ(block.report_type, 248);
  EXPECT_EQ(block.current_document, 1);
  EXPECT_EQ(block.search_document, 1);
  ASSERT_NE(session.dictionary_segment, nullptr);
  EXPECT_EQ(session.dictionary_segment->word_text(131), "contract");
  EXPECT_EQ(block.selection_list.count(), 1);
  EXPECT_EQ(block.selection_list[1].document_number, 2);
  EXPECT_GT(block.selection_list[1].serial, 0);
  EXPECT_EQ(block.selection_list.case_document_count(), 3);
  EXPECT_EQ(at(12, 23, 24), "   Please wait ......   ");
  EXPECT_EQ(block.version, "VER 3.2 -KQ");
  EXPECT_EQ(block.case_id, "SMITH");
}

TEST_F(SelectionMenuTest, ReportProgramsGetTheirReportType) {
  // Shifted key, then the program it starts and the report type left in the block. VBTX003 gets
  // the same 248 as VBTX002, so the report type alone does not tell which program was chosen.
  const std::vector<std::pair<int, std::pair<const char*, int>>> table = {
      {2, {"VBTX003", 248}}, {3, {"VBTX009", 3}}, {4, {"VBTX004", 1}}};
  for (const auto& [key, expected] : table) {
    write_control_file();
    write_case(2, {1});
    block = start_up_block();
    keys.press_extended(scan::f1 + 2).press_extended(shift_f(key));
    EXPECT_EQ(run(), Chain::to(expected.first));
    EXPECT_EQ(block.report_type, expected.second);
  }
}

// Case maintenance needs no selection, so the key works at once. The marker stays at 12, unlike
// the 117 set for VBTX002, and the selection file gets count 1 and document 1.
TEST_F(SelectionMenuTest, ShiftF5GoesToCaseMaintenanceWithTheMarkerStillTwelve) {
  write_control_file();
  write_case(2);
  keys.press_extended(shift_f(5));
  EXPECT_EQ(run(), Chain::to("VBTX007"));
  EXPECT_EQ(block.start_marker, 12);
  EXPECT_EQ(selection_file_records(2), (std::vector<int>{1, 1}));
}

TEST_F(SelectionMenuTest, QuitAnsweredNoStaysInTheMenu) {
  write_control_file();
  write_case(2);
  keys.press_extended(shift_f(10));
  // The question takes 12 columns and 68 blanks fill the row, so nothing of the strip shows behind
  // it.
  keys.then([&] { EXPECT_EQ(row(25), "QUIT ? <Y/N>" + std::string(68, ' ')); });
  keys.press_character('n');
  keys.then([&] { EXPECT_EQ(row(25), selection_main_strip); });
  quit();
  EXPECT_TRUE(run().ends_system());
}

TEST_F(SelectionMenuTest, HelpDatBecomesTheHelpPage) {
  write_control_file();
  write_case(1);
  std::string text;
  for (int i = 1; i <= 25; ++i) text += "HELP LINE " + std::to_string(i) + "\r\n";
  write_text("HELP.DAT", text);
  quit();
  run();
  ASSERT_EQ(session.help_page.image.size(), 4000u);
  // The literal is split because E is a hexadecimal digit: written together, "\x02E" would be read
  // as a single escape.
  EXPECT_EQ(session.help_page.image.substr(0, 4), std::string("H\x02"
                                                              "E\x02",
                                                              4));
  // Row 25 starts after 24 rows of 80 two-byte cells, at 3840, so the last line of the file has
  // reached the page.
  EXPECT_EQ(session.help_page.image[2 * 80 * 24], 'H');
}

// Two lines cannot fill the page, so the start ends in the error report and not in a menu without
// help. Esc there ends the system.
TEST_F(SelectionMenuTest, AShortHelpDatGoesToTheErrorReport) {
  write_control_file();
  write_case(1);
  write_text("HELP.DAT", "ONLY\r\nTWO LINES\r\n");
  keys.then([&] { EXPECT_EQ(at(25, 1, 13), "ERROR #  62  ") << screen_dump(screen); });
  keys.press_character(keychar::esc);
  EXPECT_TRUE(run().ends_system());
  // Any other key restarts the menu.
  keys.press_character(' ');
  EXPECT_EQ(run(), Chain::to("VBTX008"));
}

// A missing file gives an empty result, so the caller can go on without help, while a file that is
// too short is an error.
TEST(HelpPageFile, MissingFileIsNoHelpPage) { EXPECT_FALSE(read_help_page("/nonexistent/HELP.DAT").has_value()); }

}  // namespace
}  // namespace vbtx

namespace vbtx {
namespace {

// Reads the real data file from the source tree, so an edit that leaves it with too few lines
// fails here before a user sees the error report.
TEST(HelpPageFile, TheShippedHelpPageIsAWholePage) {
  const auto image = read_help_page(std::string(VBTX_SOURCE_DIR) + "/data/HELP.DAT");
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->size(), 4000u);
  EXPECT_EQ((*image)[1], '\x02');
}

}  // namespace
}  // namespace vbtx
