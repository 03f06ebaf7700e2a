/*
 * Drives ReportChannel through a fixture that supplies the settings, the typed keys, the screen
 * and the files, and checks what reaches the printer or a report file. A channel is made for one
 * of three report programs, and that choice decides the accepted names, the page headers and the
 * prompts. A report runs from opening through check_page, which writes a header when a page is
 * due, and write_line, to close. Keys are scripted before the call that reads them, since the
 * calls prompt on the spot. Failures surface as RunTimeError from opening or closing, or as
 * ReportChannelExit, which carries the program to run next.
 */
#include "printing/report_channel.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "printing/printing_fixture.h"
#include "printing/report_stream.h"

namespace vbtx {
namespace {

using testing::occurrences;
using testing::PrintingFixture;

// --- Report file names ------------------------------------------------------------------

TEST(ReportFileNames, NamesAreCheckedByTheRulesOfEachProgram) {
  // The three flags are the expected answers of the keyword summary, the auto-summary and the
  // keyword index, in that order. SUM.RPT passes for the index alone because the other two refuse
  // a dot, and the second colon of B:X:Y is refused by the summary alone.
  struct Case {
    const char* name;
    bool summary, auto_summary, index;
  } cases[] = {
      {"A:SUMMARY", true, true, true},
      {"B:X:Y", false, true, true},
      {"SUM.RPT", false, false, true},
      {"MY SUM", false, false, true},
      {"", true, true, true},
      {"SMITH", true, true, true},
      // Wildcards and path separators make no report file in any program.
      {"*", false, false, false},
      {"SM?TH", false, false, false},
      {"../SMITH", false, false, false},
      {"A:\\OLD\\SMITH", false, false, false},
      {"REPORTS/SMITH", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(report_name_acceptable(ReportProgram::keyword_summary, c.name), c.summary);
    EXPECT_EQ(report_name_acceptable(ReportProgram::auto_summary, c.name), c.auto_summary);
    EXPECT_EQ(report_name_acceptable(ReportProgram::keyword_index, c.name), c.index);
  }
}

TEST(ReportFileNames, PartsFollowTheVolumeOrTheEntry) {
  struct Case {
    const char* entry;
    const char* summary;
    const char* other;
  } cases[] = {{"", "3", "3"}, {"0", "3", "0"}, {"X", "3", "X"}, {"07", "7", "07"}, {"12", "12", "12"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // The summary reads the entry as a number: 07 becomes 7, while 0 and X give way to volume 3.
    EXPECT_EQ(report_part(ReportProgram::keyword_summary, c.entry, "3"), c.summary);
    // The other two programs keep a typed part as it stands, so 07, 0 and X come back unchanged,
    // even though X would fail report_part_acceptable below.
    EXPECT_EQ(report_part(ReportProgram::auto_summary, c.entry, "3"), c.other);
    EXPECT_EQ(report_part(ReportProgram::keyword_index, c.entry, "3"), c.other);
  }
  EXPECT_EQ(report_file_name("SMITH", "12"), "SMITH.R12");
}

TEST(ReportFileNames, OnlyPartsOfOneOrTwoDigitsMakeAReportFile) {
  for (const char* part : {"1", "07", "12"}) EXPECT_TRUE(report_part_acceptable(part)) << part;
  // The length alone does not decide: 1X and a blank before 1 have two characters, but one of them
  // is no digit.
  for (const char* part : {"", "X", "1X", "123", " 1"}) EXPECT_FALSE(report_part_acceptable(part)) << part;
}

TEST(ReportFileNames, PageNumbersKeepTheirLastDigits) {
  EXPECT_EQ(page_number_text(1, 3), "  1");
  // The width is kept at the cost of the leading digits: 1000 in three places prints 000, so page
  // headers hold their columns on long reports.
  EXPECT_EQ(page_number_text(1000, 3), "000");
  EXPECT_EQ(page_number_text(12, 4), "  12");
}

// --- Line shaping -----------------------------------------------------------------------

TEST(ReportStreamShape, LinesLongerThanTheWidthAreContinued) {
  // The column is passed as a variable and carries the position on the line from one call to the
  // next, so it is set anew before each case.
  int column = 0;
  const std::string exact(132, 'a');
  // Exactly 132 characters fill the line without a break, and the CR LF after them does not count
  // towards the width.
  EXPECT_EQ(ReportStream::shaped(exact + "\r\n", report_line_width, false, column), exact + "\r\n");
  column = 0;
  // The break goes in before character 133, so b and c move to a line of their own.
  EXPECT_EQ(ReportStream::shaped(exact + "bc\r\n", report_line_width, false, column), exact + "\r\nbc\r\n");
  column = 0;
  const std::string long_line(300, 'x');
  EXPECT_EQ(ReportStream::shaped(long_line, no_line_width, false, column), long_line);
  // A form feed starts the count again.
  column = 100;
  // From column 100, a count that ran on would break after 32 more characters (100 + 32 = 132); no
  // break in the result shows that the form feed set it to 0.
  EXPECT_EQ(ReportStream::shaped("\x0C" + exact, report_line_width, false, column), "\x0C" + exact);
}

TEST(ReportStreamShape, ThePrinterSendsEveryLoneCarriageReturnAsCrLf) {
  int column = 0;
  // Only the CR between a and b gains a line feed. The one that already stands before a line feed
  // is not doubled.
  EXPECT_EQ(ReportStream::shaped("a\rb\r\n", no_line_width, true, column), "a\r\nb\r\n");
  column = 0;
  EXPECT_EQ(ReportStream::shaped("a\rb\r\n", no_line_width, false, column), "a\rb\r\n");
}

// --- Reports to the printer -------------------------------------------------------------

struct ChannelTest : ::testing::Test {
  // gtest builds a new test object for each test, so settings, keys, screen and files changed in
  // one test do not reach the next.
  PrintingFixture f;
};

TEST_F(ChannelTest, AutoSummaryPagesBreakAtTheFormLengthWithTheirHeaders) {
  f.block.form_length = 10;
  f.block.report_margin = 2;
  ReportChannel channel(f.session, ReportProgram::auto_summary);
  channel.set_run_date("03-15-1993");
  channel.open_printer(no_line_width);
  channel.begin_report();
  PageHeaderText header = testing::titled("KEYWORD REPORT");
  for (int i = 1; i <= 7; ++i) {
    // The first call writes the header of page 1. On the sixth pass the count stands at 11, above
    // the form length of 10, and the call starts page 2 before the line is written.
    channel.check_page(0, header);
    channel.write_line(channel.margin() + "line " + std::to_string(i));
    // Counting is the caller's task: write_line does not do it, and without this step check_page
    // would see no full page.
    ++channel.line_count;
  }
  channel.end_report();
  channel.close();

  const std::string page1 =
      " \r\n"
      "  Page   1                  V E R B A T R I X  kq                 KEYWORD REPORT\r\n"
      "  AUTO-SUMMARY                                               Run Date 03-15-1993\r\n"
      "  Case SMITH V. JONES\r\n"
      "  " +
      std::string(79, '=') + "\r\n";
  const std::string printed = f.printed();
  ASSERT_EQ(printed.substr(0, page1.size()), page1);
  // Six lines of header count, so lines 1 to 5 fit on page 1 (count 7 to 11 > 10 breaks).
  EXPECT_NE(printed.find("line 5\r\n\x0C\r\n  Page   2"), std::string::npos) << printed;
  EXPECT_EQ(occurrences(printed, "\x0C"), 2);  // between the pages and at the end
  EXPECT_EQ(printed.back(), '\x0C');
}

TEST_F(ChannelTest, KeywordIndexHeaderCarriesTheTitleAndTheRunDateOnTheCaseLine) {
  ReportChannel channel(f.session, ReportProgram::keyword_index);
  channel.set_run_date("01-02-1993");
  // Header lines can be asked for without opening the printer, which lets the layout be checked
  // apart from the output.
  const auto lines = channel.page_header_lines(testing::titled("KEYWORD INDEX REPORT"), 1);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1], "Page   1" + std::string(20, ' ') + "V E R B A T R I X  kq");
  EXPECT_EQ(lines[2], "KEYWORD INDEX REPORT");
  // SMITH V. JONES has 14 characters and is filled up to 54, so after the 5 characters of CASE and
  // its blank the run date starts in column 60 whatever the length of the case name.
  EXPECT_EQ(lines[3], "CASE SMITH V. JONES" + std::string(54 - 14, ' ') + "Run Date 01-02-1993");
}

TEST_F(ChannelTest, SummaryHeaderShowsTheWitnessOfASingleDocument) {
  f.block.report_margin = 1;
  ReportChannel channel(f.session, ReportProgram::keyword_summary);
  channel.set_run_date("01-02-1993");
  PageHeaderText header;
  header.single_document = true;
  header.witness = "JOHN DOE";
  header.transcript_date = "01/02/93";
  const auto first = channel.page_header_lines(header, 1);
  ASSERT_EQ(first.size(), 6u);
  EXPECT_EQ(first[0], std::string(10, ' '));
  EXPECT_EQ(first[1], std::string(23, ' ') + "V E R B A T R I X  kq" + std::string(21, ' ') + "Page   1");
  // Margin and title take 13 characters and 47 blanks follow, so the run date starts in column 61.
  EXPECT_EQ(first[2], " SUMMARY FILE" + std::string(47, ' ') + "Run Date 01-02-1993");
  EXPECT_EQ(first[4], "   Witness JOHN DOE            T-DATE 01/02/93");
  EXPECT_EQ(first[5], " " + std::string(77, '='));
  const auto later = channel.page_header_lines(PageHeaderText{}, 1000);
  EXPECT_EQ(later[0], "\x0C");
  EXPECT_EQ(later[2].substr(later[2].size() - 8), "Page 000");
  EXPECT_EQ(later[5], "");
}

TEST_F(ChannelTest, PrintModeCodesComeFromTheControlFile) {
  // The literal is split after the escape code because \x takes in the hex digits that follow it,
  // and E is one; joined, the two would be read as a single number. The same holds for the F of
  // the off codes.
  const std::string on =
      "\x1B"
      "E\x1B-1"
      "ABCDEFGHIJKLMNO";  // 20 codes
  // The control file has to be written before the channel is made, since the codes are checked
  // straight after construction with no call in between.
  f.write_control_file(20, on, 2,
                       "\x1B"
                       "F");
  ReportChannel channel(f.session, ReportProgram::auto_summary);
  EXPECT_EQ(channel.print_on_codes, on);
  EXPECT_EQ(channel.print_off_codes,
            "\x1B"
            "F");
  EXPECT_EQ(channel.highlighted("WORD"), on + "WORD\x1B"
                                              "F");
}

// --- Printer failures -------------------------------------------------------------------

TEST_F(ChannelTest, APrinterThatCannotBeOpenedIsDeviceUnavailable) {
  f.settings_map["VBTX_PRINTER"] = "";
  ReportChannel channel(f.session, ReportProgram::auto_summary);
  try {
    channel.open_printer(no_line_width);
    // FAIL returns from the test instead of throwing, so the handler below cannot swallow it.
    FAIL() << "opened";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), err::device_unavailable);
  }
}

TEST_F(ChannelTest, AFailingFirstWriteShowsPrinterNotInstalledAndLeavesForTheReportMenu) {
  // On Linux /dev/full opens normally and refuses writes for lack of space, so open_printer
  // succeeds and the error comes with the first write.
  f.settings_map["VBTX_PRINTER"] = "file:/dev/full";
  ReportChannel channel(f.session, ReportProgram::auto_summary);
  channel.open_printer(no_line_width);
  channel.begin_report();
  // Starts as false, so the test also fails if the key script never reaches the step that looks at
  // the screen.
  bool shown = false;
  // The screen is read from inside the key script, before the x that answers the message, because
  // the message need not outlast that key.
  f.keys.then([&] {
    shown = f.at(12, 22, 28) == "       PRINTER NOT INSTALLED" &&
            f.at(14, 22, 37) == "EXIT VERBATRIX KQ TO INSTALL PRINTER " &&
            f.at(16, 22, 31) == "     Press any key to continue ";
  });
  f.keys.type("x");
  const long tones = f.screen.tone_count();
  try {
    channel.check_page(0, testing::titled("KIND"));
    FAIL() << "no exit";
  } catch (const ReportChannelExit& e) {
    // The exit is an exception that carries the next program, so it leaves the report from any
    // depth. Here it leads back to the report menu, unlike Esc in the next test, which ends the
    // system.
    EXPECT_EQ(e.next(), Chain::to(program_name::report_menu));
  }
  EXPECT_TRUE(shown) << testing::screen_dump(f.screen);
  EXPECT_GT(f.screen.tone_count(), tones);
  EXPECT_FALSE(channel.is_open());
}

TEST_F(ChannelTest, ADeviceErrorOfALaterWriteShowsTheErrorLineAndRepeatsTheWrite) {
  f.settings_map["VBTX_PRINTER"] = "file:/dev/full";
  ReportChannel channel(f.session, ReportProgram::auto_summary);
  channel.open_printer(no_line_width);
  std::string first_line, after_key;
  // The script follows two failures of one write: the error line is read, r repeats the write, the
  // line is read again, and Esc gives up.
  f.keys.then([&] { first_line = f.row(25); })
      .type("r")
      .then([&] { after_key = f.row(25); })
      .press_character(keychar::esc);
  try {
    // Without begin_report and a first page header, this write gets the error line and the choice
    // to repeat, not the PRINTER NOT INSTALLED message.
    channel.write_line("text");
    FAIL() << "no exit";
  } catch (const ReportChannelExit& e) {
    EXPECT_TRUE(e.next().ends_system());
  }
  // The comparison stops after 27 characters, just before the line number, so the test does not
  // depend on that number.
  EXPECT_EQ(first_line.substr(0, 27), "Out of paper error in line ") << first_line;
  EXPECT_NE(first_line.find(" -- Any key to RESTART or <ESC> to ABORT"), std::string::npos);
  // After the key the line was blanked and the repeated write failed again.
  EXPECT_EQ(after_key.substr(0, 27), "Out of paper error in line ");
}

// The disk fills while a report is drawn as a PDF (a file size limit stands in for the full
// disk, in a child process so that it binds nothing else): the partial file is removed and
// the line above the error line says so.
TEST_F(ChannelTest, AFullDiskUnderAPdfPrinterRemovesThePartialFileAndSaysSo) {
  const auto target = f.path("REPORT.PDF");
  f.settings_map["VBTX_PRINTER"] = "pdf:" + target.string();
  const auto result = f.path("result");
  // The child has its own copy of the fixture, and failed checks there would not count in the
  // parent, so it hands its findings over in the result file.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // Ignoring SIGXFSZ makes a write over the limit fail with an error code; by default the signal
  // would kill the child. Leaving through _exit skips the destructors, so the child does not take
  // down the fixture that the parent still uses.
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    int number = 0;
    ReportChannel channel(f.session, ReportProgram::auto_summary);
    channel.open_printer(no_line_width);
    // The form feed gives each line its own page, and 3000 pages make the PDF far larger than the
    // 8192 bytes allowed below.
    for (int i = 0; i < 3000; ++i) channel.write_line("line " + std::to_string(i) + " of a long report\x0C");
    // The limit is set after the writes and just before close, so the error has to come out of
    // close.
    rlimit limit{8192, 8192};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      channel.close();
    } catch (const RunTimeError& e) {
      number = e.number();
    }
    rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &none);
    // Row 24 is the line above the error line. The error number goes first, on a line of its own,
    // and stays 0 if close did not throw.
    std::ofstream(result) << number << "\n" << f.row(24);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // If the child died before it wrote the file, the reads fail, the row stays empty and the checks
  // below report it.
  std::ifstream in(result);
  int number = 0;
  std::string row;
  in >> number;
  // std::ws skips the line end after the number and the blanks at the start of the row; getline
  // then takes the rest with its inner blanks.
  std::getline(in >> std::ws, row);
  EXPECT_EQ(number, err::disk_full);
  EXPECT_NE(row.find("REPORT.PDF"), std::string::npos) << "[" << row << "]";
  EXPECT_NE(row.find("partial file was removed"), std::string::npos) << row;
  // Looking for the name inside longer names also catches a temporary file that was named after
  // the target.
  for (const auto& e : std::filesystem::directory_iterator(f.directory))
    EXPECT_EQ(e.path().filename().string().find("REPORT.PDF"), std::string::npos) << e.path();
}

TEST_F(ChannelTest, DeviceErrorMessagesOfTheChannel) {
  ReportChannel summary(f.session, ReportProgram::keyword_summary);
  ReportChannel index(f.session, ReportProgram::keyword_index);
  EXPECT_EQ(summary.device_error_line(24, 7), "Devive timeout error in line 7 -- Any key to RESTART or <ESC> to ABORT");
  EXPECT_EQ(summary.device_error_line(25, 7).substr(0, 13), "Device fault ");
  // Error 68 is worded by program: the summary speaks of the printer, the index of the device. The
  // 7 is the number shown after "in line".
  EXPECT_EQ(summary.device_error_line(68, 7).substr(0, 20), "Printer unavailable ");
  EXPECT_EQ(index.device_error_line(68, 7).substr(0, 19), "Device unavailable ");
}

// --- Changing the destination: VBTX006 ----------------------------------------------------

struct SummaryDestinationTest : ChannelTest {
  // The keys of the report-file prompt: name, part, then the two questions.
  void to_disk(const std::string& name, const std::string& part, char headers = 'N', char codes = 'Y') {
    f.keys.type(name).press_character(keychar::enter).type(part).press_character(keychar::enter);
    // The two questions take a single key each, without Enter. A yes to the first leaves the page
    // headers out, and a no to the second turns the highlighting codes off.
    f.keys.press_character(static_cast<std::uint8_t>(headers)).press_character(static_cast<std::uint8_t>(codes));
  }
};

TEST_F(SummaryDestinationTest, StartsOnThePrinterAndSwitchesToANamedReportFile) {
  ReportChannel channel(f.session, ReportProgram::keyword_summary);
  channel.open_at_start();
  EXPECT_EQ(channel.destination, destination_printer);
  EXPECT_TRUE(channel.is_open());
  EXPECT_EQ(f.at(2, 50, 11), "To PRINTER ");
  EXPECT_EQ(f.attribute(2, 50), testing::master_colours_of_test.attribute());

  std::string prompt;
  f.keys.then([&] { prompt = f.at(21, 5, 37); });
  to_disk("smith", "");
  ASSERT_TRUE(channel.change_destination());
  EXPECT_EQ(prompt, "Filename " + std::string(20, '_') + " Part 3 ");
  EXPECT_EQ(channel.destination, destination_disk);
  // The channel keeps the name as it was typed, in small letters, while the file in the folder is
  // SMITH.R3.
  EXPECT_EQ(channel.report_file_name, "smith.R3");
  EXPECT_EQ(channel.line_break, "\r\n");
  // This count stands for a page that is due, so the next check_page writes a header at the top of
  // the new file.
  EXPECT_EQ(channel.line_count, line_count_new_page);
  EXPECT_EQ(f.at(2, 50, 11), "To DISK    ");
  EXPECT_TRUE(std::filesystem::exists(f.path("SMITH.R3")));

  channel.set_run_date("01-02-1993");
  channel.check_page(0, PageHeaderText{});
  channel.write_line("first");
  f.keys.idle();
  ASSERT_TRUE(channel.change_destination());  // back to the printer: the file is finished
  EXPECT_EQ(channel.destination, destination_printer);
  const std::string file = f.read_text(f.path("SMITH.R3"));
  // Nine blanks, CR LF and the first blank of the next line make the 12 characters. The file thus
  // opens with a header line and no form feed.
  EXPECT_EQ(file.substr(0, 12), std::string(9, ' ') + "\r\n ");
  EXPECT_NE(file.find("first\r\n\x0C"), std::string::npos);
  EXPECT_EQ(file.back(), '\x0C');
  // The printer had nothing written, so it got no form feed.
  EXPECT_EQ(f.printed(), "");
}

TEST_F(SummaryDestinationTest, RefusedNamesShowThePromptAgainAndZeroPartsTakeTheVolume) {
  ReportChannel channel(f.session, ReportProgram::keyword_summary);
  channel.open_at_start();
  // A refused name brings the prompt back straight after Enter, so no part is scripted for either
  // of these two.
  f.keys.type("SUM.RPT").press_character(keychar::enter);
  f.keys.type("MY SUM").press_character(keychar::enter);
  to_disk("A", "07");
  ASSERT_TRUE(channel.change_destination());
  EXPECT_EQ(channel.report_file_name, "A.R7");
  EXPECT_FALSE(std::filesystem::exists(f.path("SUM.RPT.R3")));
}

TEST_F(SummaryDestinationTest, EscAtTheNameLeavesThePrinterOpen) {
  ReportChannel channel(f.session, ReportProgram::keyword_summary);
  channel.open_at_start();
  f.keys.press_character(keychar::esc);
  // False means that the change was given up. Cancel at an existing file returns true instead,
  // although the printer stays the destination there too.
  EXPECT_FALSE(channel.change_destination());
  EXPECT_EQ(channel.destination, destination_printer);
  EXPECT_TRUE(channel.is_open());
}

TEST_F(SummaryDestinationTest, NoHeadersAndNothingWrittenLeavesASingleFormFeed) {
  ReportChannel channel(f.session, ReportProgram::keyword_summary);
  channel.open_at_start();
  to_disk("EMPTY", "1", 'y');
  ASSERT_TRUE(channel.change_destination());
  EXPECT_TRUE(channel.no_headers);
  // From the disk the change goes straight back to the printer and asks nothing, so no keys are
  // scripted for it.
  ASSERT_TRUE(channel.change_destination());
  // A report file gets its closing form feed even when nothing was written to it, whereas an
  // unused printer gets none.
  EXPECT_EQ(f.read_text(f.path("EMPTY.R1")), "\x0C");
}

TEST_F(SummaryDestinationTest, AppendAddsAfterTheOldContentsStartingAtPageOne) {
  f.write_text("OLD.R3", "old report\r\n");
  ReportChannel channel(f.session, ReportProgram::keyword_summary);
  channel.open_at_start();
  std::string options;
  // The second Enter accepts the part offered, which is 3, and so leads to the existing OLD.R3.
  f.keys.type("OLD").press_character(keychar::enter).press_character(keychar::enter);
  f.keys.then([&] { options = f.at(22, 5, 40) + "|" + f.at(22, 46, 13) + f.at(23, 46, 13) + f.at(24, 46, 13); });
  // The q is no option and is passed over; a chooses append, and n and y answer the two questions
  // that follow.
  f.keys.type("q").type("a").type("n").type("y");
  ASSERT_TRUE(channel.change_destination());
  EXPECT_EQ(options, "File already exists.  Your options are: | <C>ancel     <O>verwrite  <A>ppend    ");
  channel.set_run_date("01-02-1993");
  channel.check_page(0, PageHeaderText{});
  channel.close();
  const std::string file = f.read_text(f.path("OLD.R3"));
  EXPECT_EQ(file.substr(0, 12), "old report\r\n");
  // The old text has 10 characters and CR LF, so index 12 is the first character added.
  EXPECT_EQ(file[12], ' ');  // no form feed before the first header
  EXPECT_NE(file.find("Page   1"), std::string::npos);
}

TEST_F(SummaryDestinationTest, CancelLeavesTheFileUntouchedAndThePrinterAsDestination) {
  f.write_text("OLD.R3", "old report\r\n");
  ReportChannel channel(f.session, ReportProgram::keyword_summary);
  channel.open_at_start();
  // After c the two questions are not asked, so the script ends here.
  f.keys.type("OLD").press_character(keychar::enter).press_character(keychar::enter).type("c");
  EXPECT_TRUE(channel.change_destination());
  EXPECT_EQ(channel.destination, destination_printer);
  EXPECT_TRUE(channel.is_open());
  // The printer has to be usable after the cancel, not just marked as open, so a line is sent
  // through it.
  channel.write_line("to the printer");
  channel.close();
  EXPECT_EQ(f.read_text(f.path("OLD.R3")), "old report\r\n");
  EXPECT_EQ(f.printed(), "to the printer\r\n");
}

TEST_F(SummaryDestinationTest, NoToPrinterCodesLastsUntilTheNextChange) {
  f.write_control_file(2,
                       "\x1B"
                       "E",
                       2,
                       "\x1B"
                       "F");
  ReportChannel channel(f.session, ReportProgram::keyword_summary);
  channel.open_at_start();
  to_disk("R", "1", 'N', 'n');
  ASSERT_TRUE(channel.change_destination());
  // The control file does have codes, but the n typed for this file leaves the word bare. The
  // change back to the printer lifts that again.
  EXPECT_EQ(channel.highlighted("W"), "W");
  ASSERT_TRUE(channel.change_destination());
  EXPECT_EQ(channel.highlighted("W"),
            "\x1B"
            "EW\x1B"
            "F");
}

TEST_F(SummaryDestinationTest, NewPageThenABlockEjectsOneEmptyPage) {
  ReportChannel channel(f.session, ReportProgram::keyword_summary);
  channel.open_at_start();
  channel.set_run_date("01-02-1993");
  channel.check_page(5, PageHeaderText{});
  channel.write_line("block one");
  channel.new_page();
  channel.check_page(5, PageHeaderText{});
  channel.close();
  // new_page sends one form feed, and the header of the next page begins with another, so the two
  // stand side by side.
  EXPECT_NE(f.printed().find("block one\r\n\x0C\x0C"), std::string::npos);
}

TEST_F(SummaryDestinationTest, APrinterThatCannotBeOpenedLeadsToTheReportFilePrompt) {
  f.settings_map["VBTX_PRINTER"] = "";
  ReportChannel channel(f.session, ReportProgram::keyword_summary);
  // The keys go in first because open_at_start itself shows the report-file prompt when the
  // printer fails.
  to_disk("FIRST", "2");
  channel.open_at_start();
  EXPECT_EQ(channel.destination, destination_disk);
  EXPECT_EQ(channel.report_file_name, "FIRST.R2");
}

// --- Changing the destination: VBTX009 and VBTX004 ---------------------------------------

TEST_F(ChannelTest, AutoSummaryRefusesDotsWithAToneAndUsesThePartAsTyped) {
  ReportChannel channel(f.session, ReportProgram::auto_summary);
  std::string prompt;
  f.keys.then([&] { prompt = f.at(25, 1, 79); });
  f.keys.type("SUM.RPT").press_character(keychar::enter);
  f.keys.type("SMITH").press_character(keychar::enter).type("07").press_character(keychar::enter);
  // One answer completes this prompt, where the keyword summary asks two questions.
  f.keys.type("y");
  const long tones = f.screen.tone_count();
  ASSERT_TRUE(channel.change_destination());
  EXPECT_GT(f.screen.tone_count(), tones);
  EXPECT_EQ(prompt,
            std::string(12, ' ') + "Report filename " + std::string(20, '_') + " Part 3_" + std::string(23, ' '));
  EXPECT_EQ(channel.report_file_name, "SMITH.R07");
  EXPECT_EQ(channel.destination, destination_disk);
  // A report file is wrapped at the report width, while these tests open the printer without a
  // width.
  EXPECT_EQ(channel.line_width(), report_line_width);
  EXPECT_EQ(f.at(7, 64, 7), " Disk  ");
  EXPECT_TRUE(std::filesystem::exists(f.path("SMITH.R07")));
}

TEST_F(ChannelTest, KeywordIndexCancelKeepsThePrinterForTheNextReport) {
  f.write_text("IDX.R3", "old\r\n");
  ReportChannel channel(f.session, ReportProgram::keyword_index);
  std::string box;
  f.keys.type("IDX").press_character(keychar::enter).press_character(keychar::enter);
  f.keys.then([&] { box = f.at(13, 61, 19) + "|" + f.at(21, 61, 15); });
  // Here the option has to be confirmed with Enter, unlike the single key of the keyword summary.
  f.keys.type("c").press_character(keychar::enter);
  EXPECT_TRUE(channel.change_destination());
  EXPECT_EQ(box, "File already exists| Enter option  ");
  EXPECT_EQ(channel.destination, destination_printer);
  // This program does not reopen the printer on a cancel, so code that goes on to print must open
  // it first.
  EXPECT_FALSE(channel.is_open());
  EXPECT_EQ(f.read_text(f.path("IDX.R3")), "old\r\n");
  EXPECT_EQ(f.at(13, 61, 19), std::string(19, ' '));
}

TEST_F(ChannelTest, KeywordIndexShowsPrinterErrorWhenThePrinterCannotBeOpened) {
  f.settings_map["VBTX_PRINTER"] = "";
  ReportChannel channel(f.session, ReportProgram::keyword_index);
  // Set by hand so that the change heads for the printer without a report file having to be made
  // first.
  channel.destination = destination_disk;
  std::string shown;
  f.keys.then([&] { shown = f.at(14, 61, 16) + f.at(15, 61, 12); }).press_character(keychar::enter);
  EXPECT_TRUE(channel.change_destination());
  EXPECT_EQ(shown, "PRINTER ERROR   Press ENTER.");
  EXPECT_EQ(f.at(14, 61, 16), std::string(16, ' '));
  // The destination moves to the printer even though it could not be opened.
  EXPECT_EQ(channel.destination, destination_printer);
}

TEST_F(ChannelTest, AReportFileThatCannotBeCreatedAsksForTheNameAgain) {
  ReportChannel channel(f.session, ReportProgram::keyword_index);
  // Drive Q: is not mapped: the file cannot be created.
  f.keys.type("Q:NOWHERE").press_character(keychar::enter).press_character(keychar::enter);
  f.keys.type("GOOD").press_character(keychar::enter).press_character(keychar::enter);
  ASSERT_TRUE(channel.change_destination());
  EXPECT_EQ(channel.report_file_name, "GOOD.R3");
}

}  // namespace
}  // namespace vbtx
