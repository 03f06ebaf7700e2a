/*
 * Plays whole sessions of the case maintenance menu: showing, establishing, selecting and
 * eliminating cases, running the shell, and recovering from errors. The hand-over block is both
 * input and result, since its case_id says which case to open at the start and the program leaves
 * the new state in it. Keystrokes and checks are queued first and take effect only inside run(),
 * so changes to the disk that must happen in mid-session are queued as well. The value run()
 * returns tells where control goes next: the selection menu, a restart, or out of the suite.
 */
#include <gtest/gtest.h>

#include "casefile/app/case_maintenance_fixture.h"
#include "casefile/app/case_maintenance_texts.h"
#include "platform/files.h"

namespace vbtx {
namespace {

using testing::CaseMaintenanceTest;
using testing::f;
using testing::screen_dump;

TEST(CaseMaintenanceTexts, TheMessageLineIsCentredAndExactlyEightyColumns) {
  EXPECT_EQ(centred_message("AB"), std::string(39, ' ') + "AB" + std::string(39, ' '));
  // An odd remainder puts the extra blank on the left: 80 - 3 = 77 splits into 39 before the text
  // and 38 after it.
  EXPECT_EQ(centred_message("ABC").substr(0, 40), std::string(39, ' ') + "A");
  EXPECT_EQ(centred_message(std::string(100, 'x')), std::string(80, 'x'));
  EXPECT_EQ(centred_message(menu_prompt).size(), 80u);
  // The fourth character of ERR0R is the digit zero, and the error test at the end of these tests
  // searches for the same spelling.
  EXPECT_EQ(case_maintenance_error_line(61, 120), "ERR0R #  61  IN LINE #  120 ");
}

TEST(CaseMaintenanceTexts, EliminationRefusesNamesThatContainOneAnother) {
  struct Case {
    const char* name;
    const char* current;
    bool refused;
  } cases[] = {{"SMITH", "SMITH2", true}, {"SMITH2", "SMITH", true}, {"SMITH", "", true},
               {"JONES", "SMITH", false}, {"", "SMITH", true},       {"SMITH", "SMITH", true}};
  for (const auto& c : cases) EXPECT_EQ(names_contain_one_another(c.name, c.current), c.refused) << c.name;
}

TEST_F(CaseMaintenanceTest, TheMenuShowsTheCaseAndLeavesForTheSelectionMenuOnF10) {
  write_document("DOC1", 1, "ADAMS");
  make_case();
  add("DOC1");
  // Both fields start with values other than the ones expected at the end, which shows that
  // leaving the menu is what sets them.
  block.start_marker = start_marker_files_open;
  block.report_type = report_type_keyword_index;
  keys.then([&] {
    EXPECT_EQ(row(1).substr(0, 22), " CASE FILE MAINTENANCE");
    EXPECT_EQ(at(1, 70, 11), version_text);
    EXPECT_EQ(at(3, 25, 16), "  SMITH V. JONES");
    EXPECT_EQ(at(3, 74, 3), " 1 ");
    EXPECT_EQ(at(4, 10, 7), "  SMITH");
    EXPECT_EQ(at(6, 15, 47), "F1  - ADD        A DOCUMENT TO THE CASE FILE   ");
    EXPECT_EQ(at(21, 15, 47), "F10 - RETURN     TO DOCUMENT SELECTION MENU    ");
    EXPECT_EQ(screen.character(5, 10), 205);
    EXPECT_EQ(row(25), centred_message(menu_prompt));
  });
  // Keys other than F1-F10 change nothing; letters sound the tone.
  keys.press_character('\r').press_character('x').press_extended(scan::up);
  keys.then([&] {
    EXPECT_EQ(screen.tone_count(), 1);
    EXPECT_EQ(row(25), centred_message(menu_prompt));
  });
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  EXPECT_EQ(block.start_marker, start_marker_selection_menu);
  EXPECT_EQ(block.report_type, report_type_selection_menu);
  EXPECT_EQ(block.document_count, 1);
}

TEST_F(CaseMaintenanceTest, WithoutACaseTheMessageLeadsIntoEstablishingOne) {
  // Neither the control file nor the block names a case, so the program has nothing to fall back
  // on.
  write_control_file("");
  block.case_id = "";
  keys.then([&] { EXPECT_EQ(row(25), centred_message(no_case_message)); });
  keys.press_character(' ');
  keys.then([&] {
    EXPECT_EQ(at(1, 1, 27), " ESTABLISH A NEW CASE FILE ");
    EXPECT_EQ(at(5, 1, 32), " CASE ID    >>   <________.CAS> ");
  });
  // Typed in small letters; the ID comes back in capitals in the message, the block, the control
  // file and the file names.
  field("newcase");
  keys.then([&] { EXPECT_EQ(at(10, 5, 44), "CASE TITLE  >>  <__________________________>"); });
  field("NEW V. OLD");
  keys.then([&] { EXPECT_TRUE(row_contains(25, "Case file NEWCASE has been created    Press ENTER to Continue.")); });
  enter();
  keys.then([&] {
    EXPECT_EQ(at(4, 10, 9), "  NEWCASE");
    EXPECT_EQ(at(3, 25, 12), "  NEW V. OLD");
  });
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  // The new case has to be current in the block for the next program and in the control file for
  // the next start, so both are checked.
  EXPECT_EQ(block.case_id, "NEWCASE");
  EXPECT_EQ(block.document_count, 0);
  EXPECT_EQ(block.next_serial, 1);
  EXPECT_EQ(block.master_index_header[1], 1.0);
  EXPECT_TRUE(file_exists(path("NEWCASE.CAS")) && file_exists(path("NEWCASE.DIC")) && file_exists(path("NEWCASE.DIX")));
  RecordFile control(path("VBTX.CTL"), 38, RecordFile::Mode::input);
  EXPECT_EQ(read_control_file(control).case_id(), "NEWCASE");
}

TEST_F(CaseMaintenanceTest, ACaseNamedButMissingIsNoCaseAndIsNotMadeUpAsAnEmptyFile) {
  write_control_file();
  block.case_id = "GONE";
  keys.then([&] { EXPECT_EQ(row(25), centred_message(no_case_message)); });
  keys.press_character(' ');
  keys.then([&] { EXPECT_EQ(at(1, 1, 27), " ESTABLISH A NEW CASE FILE "); });
  keys.press_character('\x1b');  // Esc at the ID leaves the suite
  EXPECT_TRUE(run().ends_system()) << screen_dump(screen);
  // Looking for the case must not create its file: an empty GONE.CAS would pass for a case at the
  // next start.
  EXPECT_FALSE(file_exists(path("GONE.CAS")));
  // Leaving without establishing a case does not clear the name that was handed in.
  EXPECT_EQ(block.case_id, "GONE");
}

TEST_F(CaseMaintenanceTest, WithoutACaseEscAtTheCaseIdLeavesTheSuiteWithAClearScreen) {
  // A fresh installation: the control file names no case and the folder holds none.
  write_control_file("");
  block.case_id = "";
  keys.then([&] { EXPECT_EQ(row(25), centred_message(no_case_message)); });
  keys.press_extended(f(10));  // any key leads into the establishment, F10 as well
  keys.then([&] {
    EXPECT_EQ(at(1, 1, 27), " ESTABLISH A NEW CASE FILE ");
    EXPECT_EQ(row(25), centred_message(leave_suite_hint));
  });
  field("A.B");  // refused: asked again, the way out still shown
  keys.then([&] {
    EXPECT_EQ(screen.tone_count(), 1);
    EXPECT_EQ(row(25), centred_message(leave_suite_hint));
  });
  keys.press_character('\x1b');
  EXPECT_TRUE(run().ends_system()) << screen_dump(screen);
  EXPECT_TRUE(keys.finished());
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), std::string(80, ' ')) << "row " << r;
  // 0x07 is the usual light grey on black, so the colours of the suite are gone along with its
  // text.
  EXPECT_EQ(screen.attribute(12, 40), 0x07);
  EXPECT_TRUE(screen.cursor_visible());
  // Leaving the suite has to close the shared files too, because no later program of the chain
  // will do it.
  EXPECT_FALSE(channels.case_file.is_open() || channels.control_file.is_open() || channels.selection_file.is_open());
  EXPECT_FALSE(file_exists(path("A.CAS")));
}

TEST_F(CaseMaintenanceTest, ACaseHeldByAnotherProgramIsSaidToBeInUse) {
  make_case("HALVORSN", "HALVORSEN V. BRANDT");
  make_case("JONES", "JONES V. SMITH");
  // Making JONES left the block on JONES, so it is set back to the case that is about to be held.
  block.case_id = "HALVORSN";
  // Opened in exclusive mode to play the other program. It is held by a pointer so that a queued
  // step can release it in the middle of the session.
  auto mover =
      std::make_unique<RecordFile>(path("HALVORSN.CAS"), case_layout::record_length, RecordFile::Mode::exclusive);
  keys.then([&] { EXPECT_EQ(row(25), centred_message(case_in_use_message("HALVORSN"))) << screen_dump(screen); });
  keys.press_extended(f(6));  // establishing instead; Esc at the ID comes back here
  keys.then([&] { EXPECT_EQ(at(1, 1, 27), " ESTABLISH A NEW CASE FILE "); });
  keys.press_character('\x1b');
  keys.then([&] {
    EXPECT_EQ(row(25), centred_message(case_in_use_message("HALVORSN")));
    // The screen was used by the establishment, so coming back must clear rows 1 to 24 and leave
    // only the message in row 25.
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(row(r), std::string(80, ' ')) << "row " << r << "\n" << screen_dump(screen);
  });
  keys.press_extended(f(5));
  keys.then([&] {
    EXPECT_TRUE(row_contains(5, "Select a Case File:"));
    // Around the case list the screen is clear: nothing of the establishment is left.
    EXPECT_EQ(at(1, 1, 80), std::string(80, ' '));
    EXPECT_EQ(at(5, 1, 27), std::string(27, ' '));
  });
  keys.press_character('\r');  // HALVORSN is first
  keys.then(
      [&] { EXPECT_EQ(row(25), centred_message(selected_case_in_use_message("HALVORSN"))) << screen_dump(screen); });
  // Enter closes the refusal and returns to the case list, which is why an Esc is still needed to
  // reach the first message.
  enter();
  keys.press_character('\x1b');  // back to the message
  keys.then([&] {
    EXPECT_EQ(row(25), centred_message(case_in_use_message("HALVORSN")));
    // The release must come before the Enter that tries again. Done any earlier, the attempts
    // above would have found the case free.
    mover.reset();  // the other program lets go of the case
  });
  enter();  // tried again: the menu of the case
  keys.then([&] {
    EXPECT_EQ(at(4, 10, 10), "  HALVORSN");
    EXPECT_EQ(row(25), centred_message(menu_prompt));
  });
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  EXPECT_EQ(block.case_id, "HALVORSN");
  EXPECT_EQ(block.case_title, "HALVORSEN V. BRANDT");
}

TEST_F(CaseMaintenanceTest, EstablishingRefusesAnExistingIdAndEscLeavesEverythingAsItWas) {
  make_case();
  // Checking only for the .CAS file would miss this one and let a new case take over a master
  // index file that is already there.
  write_text("JONES.DIX", "x");  // a .DIX without its .CAS still claims the ID
  keys.press_extended(f(6));
  field("jones");
  keys.then([&] { EXPECT_TRUE(row_contains(25, "This CASE ID already exists         Press ENTER to Continue.")); });
  enter();
  // Refused IDs are asked again with a tone.
  keys.then([&] { EXPECT_EQ(at(1, 1, 27), " ESTABLISH A NEW CASE FILE "); });
  field("A.B");
  field("A B");
  field("A:B");
  // One tone came with the existing ID and one with each of the three refused IDs, which makes 4.
  keys.then([&] { EXPECT_EQ(screen.tone_count(), 4); });
  field("NEWONE");
  keys.press_character('\x1b');  // Esc at the title starts again
  keys.then([&] { EXPECT_EQ(at(5, 1, 18), " CASE ID    >>   <"); });
  keys.press_character('\x1b');  // Esc at the ID returns to the menu
  keys.then([&] { EXPECT_EQ(at(4, 10, 7), "  SMITH"); });
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  EXPECT_EQ(block.case_id, "SMITH");
  // NEWONE passed as an ID, but nothing may reach the disk before the title is entered; no
  // temporary file is left either.
  EXPECT_FALSE(file_exists(path("NEWONE.CAS")) || file_exists(path("NEWONE.DIC")) || file_exists(path("NEWONE.DIX")));
  EXPECT_FALSE(file_exists(path("NEWONE.TMP")));
  EXPECT_FALSE(file_exists(path("JONES.CAS")));
}

TEST_F(CaseMaintenanceTest, SelectingACaseReopensItsFilesAndEmptiesTheSelection) {
  make_case("JONES", "JONES V. SMITH");
  write_document("DOC1", 1, "ADAMS");
  add("DOC1");
  make_case();
  select_documents(0);
  {
    // Puts one selected document into the file and the block, so that there is something to empty.
    // The inner block closes the file before the program opens it.
    RecordFile sel(path("VBTX.SEL"), 2);
    SelectionList list;
    list[1].document_number = 1;
    list.set_count(1);
    save_selection(sel, list);
    block.selection_list = list;
  }
  // A case file without its master index is not found.
  write_text("BROKEN.CAS", std::string(128, '\0'));
  keys.press_extended(f(5));
  keys.then([&] { EXPECT_TRUE(row_contains(5, "Select a Case File:")) << screen_dump(screen); });
  keys.press_character('\r');  // BROKEN is first
  keys.then([&] { EXPECT_TRUE(row_contains(25, "Case file BROKEN not found.   Press ENTER to Continue. ")); });
  enter();
  // After the failure the list is offered again with BROKEN highlighted, so one step down is
  // JONES.
  keys.press_extended(scan::down).press_character('\r');  // JONES
  keys.then([&] {
    EXPECT_EQ(at(4, 10, 7), "  JONES");
    EXPECT_EQ(at(3, 74, 3), " 1 ");
  });
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  EXPECT_EQ(block.case_id, "JONES");
  EXPECT_EQ(block.case_title, "JONES V. SMITH");
  // The selected numbers referred to documents of the case that was left. In the newly selected
  // case they would mean other documents, so both copies of the selection are emptied.
  EXPECT_EQ(block.selection_list.count(), 0);
  EXPECT_EQ(selection_file_count(), 0);
  RecordFile control(path("VBTX.CTL"), 38, RecordFile::Mode::input);
  EXPECT_EQ(read_control_file(control).case_id(), "JONES");
  // The shared channels must follow the switch. Were they still open on SMITH, the next program
  // would work on the wrong case.
  EXPECT_EQ(channels.case_file.path().filename(), "JONES.CAS");
  EXPECT_TRUE(channels.master_index.is_open());
}

TEST_F(CaseMaintenanceTest, EliminationRefusesTheCurrentCaseAndDeletesAnotherWithoutItsDocuments) {
  make_case("SMITH2", "OTHER");
  make_case("JONES", "JONES V. SMITH");
  write_document("DOC1", 1, "ADAMS");
  add("DOC1");
  make_case();  // SMITH is current
  keys.press_extended(f(7));
  keys.then([&] {
    EXPECT_EQ(at(2, 32, 15), " W A R N I N G ");
    EXPECT_TRUE(row_contains(12, "Select Case File to Delete:"));
  });
  // The list is in order of name: JONES, SMITH, SMITH2. Two steps down reach SMITH2, which is
  // refused because its name contains that of the current case, SMITH.
  keys.press_extended(scan::down).press_extended(scan::down).press_character('\r');  // SMITH2
  keys.then([&] { EXPECT_TRUE(row_contains(25, "Can't delete current case file. -  Press ENTER to abort.")); });
  enter();
  // The refusal ended the elimination and went back to the menu, so F7 is needed again. JONES is
  // highlighted first.
  keys.press_extended(f(7)).press_character('\r');  // JONES
  keys.then([&] { EXPECT_TRUE(row_contains(25, "OK to DELETE this CASE FILE ? (Y/N) <N> ")); });
  keys.press_character('n');  // starts again
  // The N went back to the list and not to the menu, so Enter picks JONES once more and the
  // question is asked a second time.
  keys.press_character('\r').press_character('y');
  keys.then([&] { EXPECT_TRUE(row_contains(25, "Case file JONES has been deleted - Press a key.")); });
  keys.press_character('x');
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  EXPECT_FALSE(file_exists(path("JONES.CAS")) || file_exists(path("JONES.DIC")) || file_exists(path("JONES.DIX")));
  EXPECT_TRUE(file_exists(path("SMITH2.CAS")));
  // Eliminating a case removes its own three files. The documents it listed are separate files
  // that other cases may list too.
  EXPECT_TRUE(file_exists(path("DOC1.X1")) && file_exists(path("DOC1.T1")));
}

TEST_F(CaseMaintenanceTest, EliminatingACaseWithAFileMissingSaysItIsInUse) {
  make_case("JONES", "JONES V. SMITH");
  make_case();
  // Removing one of the three files makes the deletion incomplete, and that is reported with the
  // in-use message. The other two are gone afterwards all the same.
  std::filesystem::remove(path("JONES.DIC"));
  keys.press_extended(f(7)).press_character('\r').press_character('Y');
  keys.then([&] { EXPECT_TRUE(row_contains(25, "Case file JONES is in use. Can't delete.  Press a key.")); });
  keys.press_character('x');
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008"));
  EXPECT_FALSE(file_exists(path("JONES.CAS")) || file_exists(path("JONES.DIX")));
}

TEST_F(CaseMaintenanceTest, TheShellRunsFromTheSettingAndTheScreenComesBack) {
  make_case();
  const auto marker = path("shell-ran");
  const auto script = path("shell.sh");
  // The script leaves a file behind as proof that it ran. The single quotes keep the path in one
  // piece for the shell.
  write_text("shell.sh", "#!/bin/sh\necho ran > '" + marker.string() + "'\n");
  // A newly written file is not executable, and the program could not start it without this
  // permission.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  settings_map["SHELL"] = script.string();
  const auto before = std::filesystem::current_path();
  keys.press_extended(f(9));
  // The menu has to be drawn again after the shell, without a further key.
  keys.then([&] { EXPECT_EQ(at(4, 10, 7), "  SMITH"); });
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  EXPECT_TRUE(file_exists(marker));
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(CaseMaintenanceTest, AnErrorOutsideTheRecoveredPlacesIsReportedAndRestartsTheProgram) {
  make_case();
  // A control file that cannot be opened makes writing the case record fail.
  make_case("JONES", "J");
  block.case_id = "SMITH";
  keys.press_extended(f(5));
  keys.then([&] {
    // Queued so that it happens once the case list is up; the start of the program still needs a
    // proper control file. A directory of the same name then cannot be opened as a file.
    std::filesystem::remove(path("VBTX.CTL"));
    std::filesystem::create_directory(path("VBTX.CTL"));
  });
  keys.press_character('\r');
  keys.then([&] { EXPECT_TRUE(row_contains(25, "ERR0R # ")) << screen_dump(screen); });
  enter();
  // Enter closes the error line and the chain leads to VBTX007, not to the VBTX008 of an ordinary
  // exit, so the script needs no F10.
  EXPECT_EQ(run(), Chain::to("VBTX007"));
}

}  // namespace
}  // namespace vbtx
