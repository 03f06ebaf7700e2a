/*
 * Runs the whole print-file program against a scripted keyboard and checks the screen, the printed
 * bytes and the program that comes next. A test writes its report files, queues keys together with
 * steps that copy parts of the screen, and only then calls run(), which works through the script;
 * what the steps captured can be compared only after that. Two tests need no program and check the
 * functions that read the file listing and turn text into capitals. The tests that need a CUPS
 * scheduler are skipped where none can be run.
 */
#include "printing/app/print_file_program.h"

#include <gtest/gtest.h>

#include "printing/print_screens.h"
#include "printing/printed_output.h"
#include "printing/printing_fixture.h"
#include "support/cups_scheduler.h"

namespace vbtx {
namespace {

using testing::occurrences;

// As the tests use them, F1 opens the pick-list, F2 deletes the marked entry, F5 switches
// capitals, F7 prints, F8 changes to the screen device, F9 opens the directory browser and F10
// leaves. A script has to end the program, by F10 or by an answer that ends it, for run() to
// return.
struct PrintFileTest : ::testing::Test {
  testing::PrintingFixture f;
  Chain run() { return make_print_file_program()->run(f.session); }
  // Good for 1 to 10 only: the codes of F1 to F10 follow each other, and that of F11 does not. The
  // keyboard is returned so that more keys and steps can be chained.
  ScriptedKeyboard& key(int function_key) { return f.keys.press_extended(scan::f1 + function_key - 1); }
  // F1 and Enter on the first entry of the pick-list.
  void add_first() { key(1).press_character(keychar::enter); }
  std::string lines(int count, const std::string& stem = "line ") {
    std::string text;
    for (int i = 1; i <= count; ++i) text += stem + std::to_string(i) + "\r\n";
    return text;
  }
};

TEST(ReportPickEntries, OnlyReportFilesWithOneOrTwoDigitsAreKept) {
  const std::vector<std::string> listing = {
      "SMITH    R        1234 03-15-91   1:05p",
      "SMITH    R1       1234 03-15-91   1:05p",
      "SMITH    R12      1234 03-15-91   1:05p",
      "SMITH    RX       1234 03-15-91   1:05p",
  };
  const auto entries = report_pick_entries(listing);
  ASSERT_EQ(entries.size(), 2u);
  // The name is padded to ten columns and the part number to two, so that report_choice can take
  // the entry apart again by position.
  EXPECT_EQ(entries[0], "SMITH     1 ");
  EXPECT_EQ(entries[1], "SMITH     12");
  EXPECT_EQ(report_choice(entries[0]), (ReportChoice{"SMITH", "1"}));
  EXPECT_EQ(report_choice(entries[1]), (ReportChoice{"SMITH", "12"}));
  // The part number is text: a leading zero is kept.
  EXPECT_EQ(report_choice("JONES     01"), (ReportChoice{"JONES", "01"}));
}

TEST_F(PrintFileTest, AddsTheChosenFileAndPrintsItBehindABannerPage) {
  // The margin shows as two blanks before the banner's text lines. The report's own lines are
  // printed without it.
  f.block.report_margin = 2;
  f.write_text("SMITH.R1",
               "Report line\r\n\x0C"
               "second page\r\n");
  f.write_text("SMITH.R12", "other\r\n");
  f.write_text("SMITH.R", "x");
  f.write_text("SMITH.RX", "x");
  std::string box, entry;
  // The copy of the screen is taken while the pick-list is open, before Enter closes it.
  key(1).then([&] { box = testing::screen_dump(f.screen); });
  f.keys.press_character(keychar::enter).then([&] { entry = f.at(4, 2, 40); });
  key(7).idle(2);  // the keyboard is looked at after every line printed
  key(10);
  // F10 leads back to the menu. The error paths in the tests below chain to report_printer or end
  // the system.
  EXPECT_EQ(run(), Chain::to(program_name::report_menu));
  EXPECT_EQ(occurrences(box, "SMITH     1"), 2) << box;  // SMITH 1 and SMITH 12 only
  EXPECT_NE(box.find("SMITH     12"), std::string::npos) << box;
  // The name is filled up with underscores to 20 columns: SMITH and 15 of them.
  EXPECT_EQ(entry.substr(0, 32), " > SMITH_______________  Part 1_");
  EXPECT_EQ(f.block.volume, "1");
  EXPECT_EQ(f.block.version, "REV 3.1 - KQ");
  const std::string rule = "  " + std::string(78, '=') + "\r\n";
  std::string ten_empty_lines;
  for (int i = 0; i < 10; ++i) ten_empty_lines += "\r\n";
  const std::string banner = "\x0C\r\n" + ten_empty_lines + rule + "\r\n\r\n  " +
                             "     DISK FILE REPORT -- SMITH  Part 1\r\n\r\n\r\n" + rule + "\x0C\r\n";
  // The form feed inside the report passes through as it is, and one more follows the last line to
  // eject the page.
  EXPECT_EQ(f.printed(), banner +
                             "Report line\r\n\x0C"
                             "second page\r\n\x0C\r\n");
}

TEST_F(PrintFileTest, AnEmptyListOnThePrinterGivesOneFormFeed) {
  // F7 with nothing in the list, then F10 to leave.
  key(7);
  key(10);
  run();
  EXPECT_EQ(f.printed(), "\x0C\r\n");
}

TEST_F(PrintFileTest, CapitalsTurnOnlyLettersIntoCapitals) {
  f.write_text("A.R1", "Mixed case 12, (ok)!\r\n");
  std::string label_on, label_off;
  add_first();
  key(5).then([&] { label_on = f.at(25, 46, 3); });
  // The report's single line costs one look at the keyboard. idle(1) answers it with no key, so
  // that the next F5 reaches the list and not the print run.
  key(7).idle(1);
  key(5).then([&] { label_off = f.at(25, 46, 3); });
  key(10);
  std::string first_label;
  run();
  EXPECT_EQ(label_on, "ON ");
  EXPECT_EQ(label_off, "Off");
  EXPECT_NE(f.printed().find("MIXED CASE 12, (OK)!\r\n"), std::string::npos);
}

TEST(CapitalsOutsideEscapes, OnlyLettersOfTextChangeNeverThoseOfAControlSequence) {
  // A capital letter ends a sequence such as "\x1B(s3B", and small letters inside one must stay
  // small: in "\x1B&l1o2A" the o joins two commands and the A ends them. "\x1B[1m" ends in a small
  // m, which must stay as well. The literals with E and F are split because both are hex digits
  // and would be drawn into the escape.
  struct Case {
    std::string line, printed;
  } cases[] = {
      {"\x1B(s3Bbold\x1B(s0B text", "\x1B(s3BBOLD\x1B(s0B TEXT"},
      {"\x1B&l1o2Aafter", "\x1B&l1o2AAFTER"},
      {"\x1B"
       "Ebold\x1B"
       "F",
       "\x1B"
       "EBOLD\x1B"
       "F"},
      {"\x1B[1mansi\x1B[0m", "\x1B[1mANSI\x1B[0m"},
      {"caf\x82 and 12, (ok)!", "CAF\x82 AND 12, (OK)!"},  // only a to z change
      {"ends in \x1B", "ENDS IN \x1B"},
  };
  for (const Case& c : cases) EXPECT_EQ(capitals_outside_escapes(c.line), c.printed) << c.line;
}

TEST_F(PrintFileTest, CapitalsLeaveThePrinterCodesOfAReportAlone) {
  f.write_text("A.R1", "Page 1\r\nQ. the \x1B(s3Bnight\x1B(s0B of\r\n");
  add_first();
  key(5);
  key(7).idle(2);  // one look at the keyboard after each line
  key(10);
  run();
  EXPECT_NE(f.printed().find("PAGE 1\r\nQ. THE \x1B(s3BNIGHT\x1B(s0B OF\r\n"), std::string::npos);
}

// A CUPS destination that does not exist: the on-line message with the scheduler's reason
// above it, and the program starts afresh; nothing was queued.
TEST_F(PrintFileTest, AMissingCupsPrinterIsNotOnLineWithTheSchedulersReason) {
  testing::CupsScheduler cups;
  if (!cups.running()) GTEST_SKIP() << cups.why_not();
  f.settings_map["VBTX_PRINTER"] = "NOSUCH";
  f.write_text("A.R1", "x\r\n");
  add_first();
  std::string message, reason;
  key(7)
      .then([&] {
        message = f.at(25, 1, 58);
        reason = f.row(24);
      })
      .press_character(keychar::enter);
  EXPECT_EQ(run(), Chain::to(program_name::report_printer));
  EXPECT_EQ(message, "  Printer is not on-line -- Press <ENTER> to continue.    ");
  // The wording belongs to the scheduler, so the row is only checked for not being blank.
  EXPECT_NE(reason.find_first_not_of(' '), std::string::npos);
  EXPECT_TRUE(cups.jobs().empty());
}

// The run's files arrive as one job titled by their names.
TEST_F(PrintFileTest, TheRunIsOneJobTitledByItsFiles) {
  testing::CupsScheduler cups;
  if (!cups.running()) GTEST_SKIP() << cups.why_not();
  f.settings_map.erase("VBTX_PRINTER");
  // The text format leaves the banner readable in the job's bytes, where it is counted below.
  f.settings_map["VBTX_PRINT_FORMAT"] = "text";
  f.write_text("A.R1", "first\r\n");
  // One file may stand in the list twice. It is then printed twice, each time behind its own
  // banner, and named twice in the title.
  add_first();
  add_first();
  // Two files of one line each make two looks at the keyboard.
  key(7).idle(2);
  key(10);
  run();
  const auto jobs = cups.wait_for_jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].title, "A.R1 A.R1");
  EXPECT_EQ(occurrences(jobs[0].bytes, "DISK FILE REPORT -- A  Part 1"), 2);
}

TEST_F(PrintFileTest, TheScreenDevicePausesAfterLines21And43) {
  f.write_text("LONG.R1", lines(50));
  std::vector<std::string> at_pause;
  std::string prompt;
  // The last line the screen shows above the prompt row.
  auto last_line = [&] {
    for (int r = 24; r >= 1; --r)
      if (f.row(r) != std::string(80, ' ')) return f.at(r, 1, 10);
    return std::string();
  };
  add_first();
  key(8);
  key(7).idle(21).then([&] {
    at_pause.push_back(last_line());
    prompt = f.row(25);
  });
  f.keys.type(" ").idle(22).then([&] { at_pause.push_back(last_line()); }).type(" ").idle(7);
  f.keys.then([&] { at_pause.push_back(last_line()); }).type(" ");  // the wait at the end
  key(10);
  run();
  ASSERT_EQ(at_pause.size(), 3u);
  EXPECT_EQ(at_pause[0], "line 21   ");
  EXPECT_EQ(at_pause[1], "line 43   ");
  EXPECT_EQ(at_pause[2], "line 50   ");
  // 26 blanks, 28 characters and 26 blanks fill the 80 columns, so nothing of the report is left
  // in the prompt's row.
  EXPECT_EQ(prompt, std::string(26, ' ') + "Press any key for next page " + std::string(26, ' '));
  EXPECT_EQ(f.printed(), "");
}

TEST_F(PrintFileTest, EscAtAScreenPauseReturnsToTheListAtOnce) {
  f.write_text("LONG.R1", lines(50));
  std::string after;
  add_first();
  key(8);
  // Esc answers the first pause. No further idle steps are needed, since the other 29 lines are
  // not shown and the list's heading is back at once.
  key(7).idle(21).press_character(keychar::esc).then([&] { after = f.at(3, 25, 28); });
  key(10);
  run();
  EXPECT_EQ(after, "PRINT REPORT FILES FROM DISK");
}

TEST_F(PrintFileTest, EscWhilePrintingStopsTheRunAndEjectsThePage) {
  f.write_text("A.R1", lines(30));
  f.write_text("B.R1", lines(5, "b "));
  add_first();
  key(1).press_extended(scan::down).press_character(keychar::enter);
  key(7).press_character(keychar::esc);
  key(10);
  run();
  const std::string printed = f.printed();
  EXPECT_NE(printed.find("line 1\r\n\x0C\r\n"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("line 2\r\n"), std::string::npos);
  EXPECT_EQ(printed.find("b 1"), std::string::npos);
}

TEST_F(PrintFileTest, DeletingTheSecondOfThreeEntriesKeepsTheOthers) {
  f.write_text("A.R1", "a");
  f.write_text("B.R2", "b");
  f.write_text("C.R3", "c");
  std::string rows;
  add_first();
  key(1).press_extended(scan::down).press_character(keychar::enter);
  key(1).press_extended(scan::down).press_extended(scan::down).press_character(keychar::enter);
  // The mark stands on the entry added last, so one step up brings it to B.
  f.keys.press_extended(scan::up);
  key(2).then([&] { rows = f.at(4, 1, 40) + "|" + f.at(5, 1, 40) + "|" + f.at(6, 1, 40); });
  key(10);
  run();
  const std::string tail(7, ' ');
  // C moves up into row 5, where the mark stays, and row 6 shows an empty entry again.
  EXPECT_EQ(rows, "    A" + std::string(19, '_') + "  Part 1_" + tail + "|  > C" + std::string(19, '_') + "  Part 3_" +
                      tail + "|    " + std::string(20, '_') + "  Part __" + tail);
}

TEST_F(PrintFileTest, AFileGoneBeforeItIsAddedIsNotFound) {
  f.write_text("GONE.R1", "x");
  std::string message;
  // The file goes away while the pick-list still shows it, so the choice names a file that is no
  // longer there.
  key(1).then([&] { std::filesystem::remove(f.path("GONE.R1")); }).press_character(keychar::enter);
  f.keys.then([&] { message = f.at(4, 40, 35); }).press_character(keychar::enter);
  // Enter wipes the message and leaves the entry empty: 20 columns of name, 9 of part and 46
  // blanks make the 75 compared.
  f.keys.then([&] { EXPECT_EQ(f.at(4, 5, 75), std::string(20, '_') + "  Part __" + std::string(46, ' ')); });
  key(10);
  run();
  EXPECT_EQ(message, "This file not found - Press <ENTER>");
}

TEST_F(PrintFileTest, APrinterOffAtTheStartGivesTheOnLineMessageAndStartsAfresh) {
  f.settings_map["VBTX_PRINTER"] = "";
  std::string message;
  key(7).then([&] { message = f.at(25, 1, 58); }).press_character(keychar::enter);
  EXPECT_EQ(run(), Chain::to(program_name::report_printer));
  EXPECT_EQ(message, "  Printer is not on-line -- Press <ENTER> to continue.    ");
}

TEST_F(PrintFileTest, AListedFileThatCanNoLongerBeOpenedGoesToTheErrorReport) {
  f.write_text("A.R1", "x\r\n");
  add_first();
  // The file was there when it was added and goes only before F7, so the failure comes when
  // printing opens it.
  f.keys.then([&] { std::filesystem::remove(f.path("A.R1")); });
  key(7);
  std::string line;
  f.keys.then([&] { line = f.row(25); }).type("r");
  EXPECT_EQ(run(), Chain::to(program_name::report_printer));
  // The number after "in line" is left out of the comparison; only the text before and behind it
  // is checked.
  EXPECT_EQ(line.substr(0, 29), "File not found error in line ");
  EXPECT_NE(line.find(" -- Any key to RESTART or <ESC> to ABORT"), std::string::npos);
}

TEST_F(PrintFileTest, EscAtTheErrorReportEndsTheSystem) {
  f.write_text("A.R1", "x\r\n");
  add_first();
  f.keys.then([&] { std::filesystem::remove(f.path("A.R1")); });
  // Esc is the one answer to the error line that does not restart. The control file must be closed
  // by the time run() returns.
  key(7).press_character(keychar::esc);
  EXPECT_TRUE(run().ends_system());
  EXPECT_FALSE(f.channels.control_file.is_open());
}

TEST_F(PrintFileTest, TheDirectoryBrowserSetsTheReportDirectory) {
  std::filesystem::create_directory(f.path("OLD"));
  f.write_text("OLD/SMITH.R2", "old\r\n");
  std::string heading, listed, entry;
  // The directory is typed with the DOS separator, though the file was written under a host path
  // with a slash.
  key(9).type("OLD\\").then([&] {}).press_character(keychar::enter).then([&] {
    heading = f.at(2, 1, 50);
    listed = f.row(3);
  });
  // The blank passes the end of the listing and Esc leaves the browser. The directory stays set,
  // so add_first now picks from OLD.
  f.keys.type(" ").press_character(keychar::esc);
  add_first();
  f.keys.then([&] { entry = f.at(4, 5, 29); });
  key(7).idle(1);
  key(10);
  run();
  EXPECT_EQ(heading, "FILE DIRECTORY -- REPORT FILES FOR DIRECTORY OLD\\ ");
  EXPECT_EQ(listed.substr(0, 8), "SMITH.R2");
  // The directory is part of the name and counts towards its 20 columns: 9 characters and 11
  // underscores. It reaches the banner too.
  EXPECT_EQ(entry, "OLD\\SMITH___________  Part 2_");
  EXPECT_NE(f.printed().find("DISK FILE REPORT -- OLD\\SMITH  Part 2"), std::string::npos);
}

TEST_F(PrintFileTest, TheBrowserSaysWhenNoFileMatches) {
  std::string listed;
  // The message stands in row 3, where the first file would be listed. The blank and Esc then
  // leave the browser as after a listing.
  key(9).type("NONE\\").press_character(keychar::enter).then([&] { listed = f.at(3, 1, 19); });
  f.keys.type(" ").press_character(keychar::esc);
  key(10);
  run();
  EXPECT_EQ(listed, "FILE NOT FOUND     ");
}

}  // namespace
}  // namespace vbtx
