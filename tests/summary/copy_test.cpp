// The keyword summary's copy and note commands, headless: scripted keys, the summary read back
// from the printer file or the report file.

#include <gtest/gtest.h>

#include "summary_fixture.h"

namespace vbtx::testing {
namespace {

const std::string witness_line = "   Witness JONES               T-DATE 01/02/93";

PageLines three_pages() {
  return {
      {"the witness was sworn", "Q. Did you sign the Contract.", "A. Yes [ sic ] I did.", "+continued answer",
       "Q. When", "A. In may"},
      {"Q. Where", "A. At home", "Q. Thank you", "A. Fine", "Q. Next"},
      {"end of page three", "x", "y", "z", "w"},
  };
}

class CopyTest : public ::testing::Test {
 protected:
  void SetUp() override { f.write_case({make_document(three_pages(), "JONES", 5)}); }
  SummaryFixture f;
};

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(CopyTest, FirstCopyGoesToThePrinterUnderAPageHeaderAndF10EjectsTheLastPage) {
  f.add_keywords({"contract"});
  // The arguments are start page, start line, stop page and stop line, and the stop line is
  // included. This copy runs from 1:2 to 2:1 and so crosses a page boundary, which puts the "Page
  // 2" line into the output.
  f.copy("1", "2", "2", "1");
  f.exit();
  EXPECT_EQ(f.run(), Chain::to(program_name::report_menu));
  const std::vector<std::string> expected =
      joined(summary_header(1, witness_line), {
                                                  std::string(33, ' ') + "- - - - -",
                                                  "contract",
                                                  "[    1: 2]  JONES              01/02/93",
                                                  "",
                                                  "<B> 2</B> Q. Did you sign the <B>Contract.</B> ",
                                                  " 3 A. Yes [sic] I did. ",
                                                  "   continued answer ",
                                                  " 4 Q. When ",
                                                  " 5 A. In may ",
                                                  "Page  2 ",
                                                  " 1 Q. Where ",
                                                  "\f",
                                              });
  EXPECT_EQ(f.printed(), expected);
  EXPECT_EQ(f.block.keyword_count, 1);
  // Keyword texts are numbered from 1.
  EXPECT_EQ(f.block.keyword_texts[1], "contract");
}

TEST_F(CopyTest, WithoutLineNumbersLinesStartWithTheMarginAndOneBlankAndNoPageLine) {
  f.block.report_margin = 2;
  // The fifth argument answers the enhancements question, where Enter keeps the current setting;
  // the sixth declines line numbers.
  f.copy("1", "5", "2", "2", '\r', 'N');
  f.exit();
  f.run();
  const std::vector<std::string> lines = f.printed();
  const std::vector<std::string> block(lines.begin() + 6, lines.end());
  // The margin of 2 moves the separator from column 33 to 35 and stands before the keyword line
  // and the text lines, but the line with page and witness stays at the left edge. The blank
  // keyword line is therefore two spaces and not an empty string.
  EXPECT_EQ(block, (std::vector<std::string>{
                       std::string(35, ' ') + "- - - - -",
                       "  ",
                       "[    1: 5]  JONES              01/02/93",
                       "",
                       "   A. In may ",
                       "   Q. Where ",
                       "   A. At home ",
                       "\f",
                   }));
}

TEST_F(CopyTest, StartAndStopOnOneLineCopyOneLineAndAStopAtAPageEndWritesNoNextPageLine) {
  f.copy("1", "4", "1", "4");
  f.copy("2", "5", "2", "5");
  f.quit();
  EXPECT_EQ(f.run(), Chain::operating_system());
  const std::vector<std::string> lines = f.printed();
  const std::vector<std::string> blocks(lines.begin() + 6, lines.end());
  EXPECT_EQ(blocks,
            (std::vector<std::string>{
                std::string(33, ' ') + "- - - - -", "", "[    1: 4]  JONES              01/02/93", "", " 4 Q. When ",
                std::string(33, ' ') + "- - - - -", "", "[    2: 5]  JONES              01/02/93", "", " 5 Q. Next ",
                "",  // QUIT closes the channel without ejecting the last page
            }));
}

TEST_F(CopyTest, AnnotationsOfALineFollowItWhenEnhancementsAreIncluded) {
  f.annotate(1, 1, 2, AnnotationType::cross_reference, "SEE EXHIBIT 4");
  // "\r\n" starts a new output line within a note, while "\n\r" ends the note, so the text after
  // it must not be printed.
  f.annotate(1, 1, 2, AnnotationType::note, "first piece\r\nsecond piece\n\rdropped rest");
  f.copy("1", "2", "1", "3");
  // Answering n here leaves out the annotations, and the answer stays in force afterwards, which
  // the check of enhancements_after shows.
  f.copy("1", "2", "1", "2", 'n');
  f.exit();
  f.run();
  EXPECT_EQ(f.enhancements_after, 'N');
  const std::vector<std::string> lines = f.printed();
  const std::vector<std::string> blocks(lines.begin() + 6, lines.end());
  EXPECT_EQ(blocks, (std::vector<std::string>{
                        std::string(33, ' ') + "- - - - -",
                        "",
                        "[    1: 2]  JONES              01/02/93",
                        "",
                        " 2 Q. Did you sign the Contract. ",
                        "[X]      <B>[SEE EXHIBIT 4]</B>",
                        "[N]  <B>first piece</B>",
                        "     <B>second piece</B>",
                        "",
                        " 3 A. Yes [sic] I did. ",
                        "   continued answer ",
                        std::string(33, ' ') + "- - - - -",
                        "",
                        "[    1: 2]  JONES              01/02/93",
                        "",
                        " 2 Q. Did you sign the Contract. ",
                        "\f",
                    }));
}

TEST_F(CopyTest, AnnotationsOnTheLastLineOfTheDocumentAreWritten) {
  f.annotate(1, 3, 5, AnnotationType::issue, "DAMAGES");
  f.copy("3", "5", "3", "5");
  f.exit();
  f.run();
  const std::vector<std::string> lines = f.printed();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], " 5 w ");
  EXPECT_EQ(lines[lines.size() - 2], "[I]      <B>[DAMAGES]</B>");
}

TEST_F(CopyTest, BadRangesAreAskedForAgainAndNothingIsWritten) {
  f.keys.press_extended(scan::f1 + 4);
  f.keys.type("9").press_character(keychar::enter);  // page outside 1-3: the prompt again
  f.keys.type("2").press_character(keychar::enter);
  f.keys.type("7").press_character(keychar::enter);  // line outside 1-5: the line again
  f.keys.type("3").press_character(keychar::enter);
  f.keys.press_character(keychar::enter);  // an empty stop page: asked again
  f.keys.type("1").press_character(keychar::enter).type("1").press_character(keychar::enter);  // before the start
  f.keys.then([this] {
    EXPECT_EQ(f.text(24, 4, 40), "EPAG=  1  SPAG=  2  SOC= -31992  EOC= -3");
    EXPECT_EQ(f.text(25, 32, 8), "_____:__");
  });
  f.keys.press_character(keychar::esc);  // Esc abandons the copy
  f.exit();
  f.run();
  // An empty printer file reads back as one empty string. The page header is missing too, since it
  // is written together with the first block and not when the summary opens.
  EXPECT_EQ(f.printed(), std::vector<std::string>{""});
}

TEST_F(CopyTest, EscDuringALongBlockStopsAtTheNextLineAndShowsTheStopPage) {
  std::vector<std::vector<std::string>> pages;
  for (int p = 0; p < 20; ++p) {
    std::vector<std::string> page;
    for (int l = 0; l < 5; ++l) page.push_back("alpha beta gamma delta epsilon zeta eta theta iota kappa");
    pages.push_back(page);
  }
  SummaryFixture g;
  g.write_case({make_document(pages, "JONES", 5)});
  // The Esc waits in the key queue while the 100 lines are being copied, so the program finds it
  // when it looks for a key between lines.
  g.copy("1", "1", "20", "5").press_character(keychar::esc);
  std::string row2;
  // The row is captured during the script, because leaving the summary may change the screen.
  g.keys.then([&] { row2 = g.row(3); });
  g.exit();
  g.run();
  EXPECT_EQ(row2.substr(3, 7), "Page 20");
  const std::vector<std::string> lines = g.printed();
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[10], " 1 alpha beta gamma delta epsilon zeta eta theta iota kappa ");
  // The header takes 6 lines and the start of the block 4, so the first text line has index 10.
  // With the closing form feed, fewer than 16 entries leaves room for at most four text lines of
  // the 100.
  EXPECT_LT(lines.size(), 16u);
  EXPECT_EQ(lines.back(), "\f");
}

TEST_F(CopyTest, NoteIsWrittenInLinesOfSixtyFourAndEscWritesNothing) {
  std::string note;
  // Each word with its blank is 9 characters long, so seven of them make 63. The eighth would pass
  // the limit of 64, and the line breaks after the blank at 63. The 150 characters thus split into
  // 63, 63 and 24.
  for (int i = 0; note.size() < 150; ++i) note += "word" + std::to_string(1000 + i) + " ";
  note.resize(150);
  f.keys.press_extended(scan::f1 + 8).type("dropped").press_character(keychar::esc);
  // F9 both opens the note and stores it, whereas the Esc above throws its text away. The count of
  // five lines below would be wrong if "dropped" had been printed.
  f.keys.press_extended(scan::f1 + 8).type(note).press_extended(scan::f1 + 8);
  f.exit();
  f.run();
  const std::vector<std::string> lines = f.printed();
  const std::vector<std::string> body(lines.begin() + 6, lines.end());
  ASSERT_EQ(body.size(), 5u);
  EXPECT_EQ(body[0], "");
  EXPECT_EQ(body[1], std::string(10, ' ') + "<B>" + note.substr(0, 63) + "</B>");
  EXPECT_EQ(body[2], std::string(10, ' ') + "<B>" + note.substr(63, 63) + "</B>");
  EXPECT_EQ(body[3], std::string(10, ' ') + "<B>" + note.substr(126) + "</B>");
  EXPECT_EQ(body[4], "\f");
}

// A letter beyond ASCII that the terminal turned into code page 437 (e acute, 130) is typed
// into the note like any other.
TEST_F(CopyTest, ANoteTakesTheCodePagesOwnLetters) {
  f.keys.press_extended(scan::f1 + 8).type("caf").press_character(130).type(" noir").press_extended(scan::f1 + 8);
  f.exit();
  f.run();
  const std::vector<std::string> lines = f.printed();
  ASSERT_GE(lines.size(), 8u);
  // Six header lines and a blank one come before the note, hence index 7. The code 130 is 0x82 and
  // must reach the printer file as that single byte.
  EXPECT_EQ(lines[7], std::string(10, ' ') + "<B>caf\x82 noir</B>");
}

TEST_F(CopyTest, SummaryGoesIntoAReportFileWithItsHeaderAndEndsWithAFormFeed) {
  f.keys.press_extended(scan::f1 + 5).type("SUMMARY").press_character(keychar::enter).press_character(keychar::enter);
  f.keys.type("n").type("y");  // keep the page headers and the print codes
  // Checked before the copy, so the destination is known to have changed by the time the block is
  // written.
  f.keys.then([this] { EXPECT_EQ(f.text(2, 50, 11), "To  DISK   "); });
  f.copy("2", "2", "2", "2");
  f.exit();
  f.run();
  EXPECT_EQ(f.printed(), std::vector<std::string>{""});  // nothing reached the printer
  EXPECT_EQ(
      SummaryFixture::lines_of(f.file_text("SUMMARY.R1")),
      joined(summary_header(1, witness_line), {std::string(33, ' ') + "- - - - -", "",
                                               "[    2: 2]  JONES              01/02/93", "", " 2 A. At home ", "\f"}));
}

TEST_F(CopyTest, AReportFileThatCannotBeCreatedLeavesThePrinterAsDestination) {
  std::filesystem::create_directory(f.path("SUMMARY.R1"));  // a directory cannot be written as a file
  f.keys.press_extended(scan::f1 + 5).type("SUMMARY").press_character(keychar::enter).press_character(keychar::enter);
  // The failed creation must already have put the destination back on the screen, before a block
  // is written.
  f.keys.then([this] { EXPECT_EQ(f.text(2, 50, 11), "To PRINTER "); });
  f.copy("1", "1", "1", "1");
  f.exit();
  f.run();
  const std::vector<std::string> lines = f.printed();
  ASSERT_GE(lines.size(), 11u);
  EXPECT_EQ(lines[10], " 1 the witness was sworn ");
}

TEST_F(CopyTest, PrinterThatCannotBeOpenedLeadsToPrinterNotInstalledAtTheFirstBlock) {
  // The parent directories do not exist, so opening the printer file fails. The setting has to be
  // in place before run().
  f.settings_map["VBTX_PRINTER"] = "file:" + (f.directory / "NO" / "SUCH" / "DIR").string();
  f.keys.press_character(keychar::esc);  // Esc at the report-file prompt shown instead
  f.copy("1", "1", "1", "1");
  f.keys.then([this] { EXPECT_EQ(f.text(12, 22, 28), "       PRINTER NOT INSTALLED"); });
  f.keys.type(" ");
  // No exit key is queued: after the message is acknowledged, the program goes back to the report
  // menu by itself.
  EXPECT_EQ(f.run(), Chain::to(program_name::report_menu));
}

TEST_F(CopyTest, NextDocumentContinuesTheReportOnTheSamePage) {
  SummaryFixture g;
  g.write_case({make_document(three_pages(), "JONES", 5), make_document({{"other doc line"}}, "SMITH", 5)});
  g.copy("1", "1", "1", "1");
  g.keys.press_extended(scan::f1 + 7);  // F8 NxDoc
  g.keys.then([&] { EXPECT_EQ(g.text(1, 44, 5), "SMITH"); });
  g.copy("1", "1", "1", "1");
  g.keys.press_extended(scan::f1 + 6);  // F7 PvDoc wraps back
  g.keys.then([&] { EXPECT_EQ(g.text(1, 44, 5), "JONES"); });
  g.exit();
  g.run();
  const std::vector<std::string> lines = g.printed();
  EXPECT_EQ(lines[4], "");  // two documents selected: no witness line in the header
  // The rule of 77 equal signs belongs to the page header, so a single one proves that changing
  // documents did not start a new page.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(77, '=')), 1);
  // After the 6 header lines the first block fills 6 to 10, five entries with one text line. The
  // second starts at 11, which puts its witness line at 13, its text at 15 and the form feed at
  // 16.
  EXPECT_EQ(lines[13], "[    1: 1]  SMITH              01/02/93");
  EXPECT_EQ(lines[15], " 1 other doc line ");
  EXPECT_EQ(lines[16], "\f");
}

TEST_F(CopyTest, VideoAddressesStandBeforeTheLineNumbersWhenAsked) {
  // The .Z file: 5-byte records, the address of line G in record G + 205.
  std::string video(5 * 210, ' ');
  video.replace(5 * (2 + 205 - 1), 5, "ABOCD");
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // program reads it.
  std::ofstream(f.path("DOC1.Z1"), std::ios::binary) << video;
  f.keys.press_extended(scan::f1 + 4);
  f.keys.type("1").press_character(keychar::enter).type("2").press_character(keychar::enter);
  f.keys.type("1").press_character(keychar::enter).type("2").press_character(keychar::enter);
  f.keys.press_character(keychar::enter);
  f.keys.then([this] { EXPECT_EQ(f.text(25, 5, 25), "Print Video addresses  ? "); });
  // The first y accepts the video addresses and the second the line numbers.
  f.keys.type("y").type("y");
  // With an address file present there is one more question, so the sixth argument now answers the
  // one about addresses and the added y the one about line numbers.
  f.copy("1", "2", "1", "2", '\r', 'n').type("y");  // the second copy without addresses
  f.exit();
  f.run();
  const std::vector<std::string> lines = f.printed();
  ASSERT_GE(lines.size(), 17u);
  EXPECT_EQ(lines[10], "[12034]  2 Q. Did you sign the Contract. ");
  EXPECT_EQ(lines[15], " 2 Q. Did you sign the Contract. ");
}

TEST_F(CopyTest, NewPageFormFeedAndTheNextHeaderEjectAnEmptyPage) {
  f.copy("1", "1", "1", "1");
  f.keys.press_extended(scan::f1 + 3);  // F4 NwPg
  f.copy("1", "1", "1", "1");
  f.exit();
  f.run();
  // The raw file text is searched instead of the split lines, because the two adjacent form feeds
  // are the point: one comes from F4 and the other from the header of the next block.
  const std::string text = f.file_text("PRINTER.OUT");
  EXPECT_NE(text.find("\f\f" + std::string(9, ' ') + "\r\n"), std::string::npos);
  // Both copies take page 1 of the document, so this can only be the page number in the second
  // header.
  EXPECT_NE(text.find("Page   2"), std::string::npos);
}

}  // namespace
}  // namespace vbtx::testing
