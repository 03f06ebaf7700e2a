// The keyword summary's start, summary screen, keyword list screen, leaving and error report,
// headless: scripted keys, rows read back.

#include <gtest/gtest.h>

#include "summary/summary_text.h"
#include "summary_fixture.h"
#include "support/cups_scheduler.h"

namespace vbtx::testing {
namespace {

// These tests run the whole program without a terminal, on three pages of five lines each. The
// keys and the checks placed between them with then() form one script, so each check sees the
// screen as the keys before it left it. Nothing in the script happens until f.run(), so it has to
// be queued first. What is asserted after the run is the chain that was returned and what remains
// in the hand-over block, the channels and the files.
PageLines pages() {
  return {
      {"the witness was sworn", "Q. Did you sign the contract.", "A. Yes.", "Q. When", "A. In may"},
      {"Q. Where", "A. At home", "Q. Thank you", "A. Fine", "Q. Next"},
      {"end of page three", "x", "y", "z", "w"},
  };
}

class SummaryScreenTest : public ::testing::Test {
 protected:
  // The 5 must match the five strings of each page above, since later checks count on page and
  // line numbers such as 2: 2.
  void SetUp() override { f.write_case({make_document(pages(), "JONES", 5)}); }
  SummaryFixture f;
};

TEST_F(SummaryScreenTest, AnyOtherStartMarkerEndsTheProgramAtOnce) {
  f.block.start_marker = start_marker_selection_menu;
  EXPECT_EQ(f.run(), Chain::operating_system());
  // SetUp left the case file open in the channels, so this shows that the program closes it even
  // when it refuses to start.
  EXPECT_FALSE(f.channels.case_file.is_open());
  EXPECT_FALSE(file_exists(f.path("PRINTER.OUT")));
  EXPECT_EQ(f.row(25), std::string(80, ' '));
}

TEST_F(SummaryScreenTest, SummaryScreenShowsTitleLabelsDestinationAndStripAndF10LeavesForTheReportMenu) {
  // Queued ahead of any key, so it reads the first screen drawn.
  f.keys.then([this] {
    EXPECT_EQ(f.text(1, 4, 4), "Case");
    EXPECT_EQ(f.text(1, 9, 14), "SMITH V. JONES");
    EXPECT_EQ(f.text(1, 36, 7), "Witness");
    EXPECT_EQ(f.text(1, 44, 5), "JONES");
    EXPECT_EQ(f.text(1, 64, 6), "T-Date");
    EXPECT_EQ(f.text(1, 71, 8), "01/02/93");
    EXPECT_EQ(f.text(2, 33, 13), " CUT & PASTE ");
    EXPECT_EQ(f.text(2, 50, 11), "To PRINTER ");
    EXPECT_EQ(f.text(2, 64, 16), "Pages    1-    3");
    EXPECT_EQ(f.text(3, 4, 6), "Page 1");
    EXPECT_EQ(f.text(4, 1, 25), " 1 the witness was sworn ");
    EXPECT_EQ(f.row(25), summary_strip(summary_screen_strip, true));
  });
  f.exit();
  EXPECT_EQ(f.run(), Chain::to(program_name::report_menu));
  // Nothing was written, so nothing is ejected.
  EXPECT_EQ(f.file_text("PRINTER.OUT"), "");
}

// On a real CUPS queue: leaving with nothing copied makes no job and goes straight back to
// the report menu (the scheduler refuses an empty job, which must never be taken for a
// device fault).
TEST_F(SummaryScreenTest, LeavingWithNothingCopiedMakesNoPrintJob) {
  CupsScheduler cups;
  if (!cups.running()) GTEST_SKIP() << cups.why_not();
  // Without this setting the reader answers nullopt and the output is no longer sent to
  // PRINTER.OUT.
  f.settings_map.erase("VBTX_PRINTER");
  f.exit();
  EXPECT_EQ(f.run(), Chain::to(program_name::report_menu));
  EXPECT_EQ(f.row(25).find("error in line"), std::string::npos) << f.row(25);
  cups_job_t* jobs = nullptr;
  // Asks for the jobs of all users and in all states, so a job that was already finished would be
  // counted too. A failed request returns -1 and fails the check below as well.
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
  cupsFreeJobs(count, jobs);
  EXPECT_EQ(count, 0);
}

TEST_F(SummaryScreenTest, KeywordListEditorSearchesAndTheWindowSwitchMovesTheRightMargin) {
  f.keys.press_extended(scan::shift_f1 + 1);
  f.keys.then([this] {
    EXPECT_EQ(f.row(25), summary_strip(summary_keyword_list_strip, true));
    EXPECT_EQ(f.text(4, 5, 10), std::string(10, '_'));
  });
  f.keys.press_extended(scan::f1).type("contract").press_character(keychar::enter);
  f.keys.press_extended(scan::f1).type("home").press_character(keychar::enter);
  f.keys.then([this] {
    EXPECT_EQ(f.text(4, 5, 8), "contract");
    // The hits are counted as soon as Enter ends the keyword: "contract" stands once in the
    // document.
    EXPECT_EQ(f.text(4, 53, 4), "   1");
    EXPECT_EQ(f.text(5, 2, 7), " > home");
  });
  f.keys.press_extended(scan::f1 + 7);  // F8 Wndw-
  f.keys.then([this] { EXPECT_EQ(f.text(25, 62, 3), "OFF"); });
  // Switched back on before leaving, because the check after F10 reads the keyword window at
  // column 69.
  f.keys.press_extended(scan::f1 + 7);
  f.keys.press_extended(scan::f10);
  f.keys.then([this] {
    // The keyword entered last is the current one. Its only hit is "A. At home", the second line
    // of page 2, hence the entry 2: 2.
    EXPECT_EQ(f.text(20, 1, 46), " Concordance of home:  1 hits in this document");
    EXPECT_EQ(f.text(21, 2, 8), "    2: 2");
    EXPECT_EQ(f.text(3, 69, 9), "1contract");
  });
  f.keys.press_extended(scan::ctrl_page_down);  // on the last keyword: it stays
  f.keys.then([this] { EXPECT_EQ(f.text(20, 1, 21), " Concordance of home:"); });
  f.keys.press_extended(scan::ctrl_page_up);
  f.keys.then([this] { EXPECT_EQ(f.text(20, 1, 25), " Concordance of contract:"); });
  f.keys.press_extended(scan::f1);  // Nxt-KW: the hit line at the top of the window
  f.keys.then([this] { EXPECT_EQ(f.text(3, 1, 10), " 2 Q. Did "); });
  f.keys.press_extended(scan::shift_f1 + 2);  // Shift+F3: no effect here
  f.keys.press_extended(scan::shift_f1 + 3);  // Shift+F4: the concordance window goes
  f.keys.then([this] {
    EXPECT_EQ(f.text(18, 1, 6), " 5 w  ");
    EXPECT_EQ(f.text(20, 1, 12), std::string(12, ' '));
  });
  f.exit();
  EXPECT_EQ(f.run(), Chain::to(program_name::report_menu));
  EXPECT_EQ(f.block.keyword_count, 2);
  EXPECT_FALSE(file_exists(f.path("SYSTEM.KWL")));
  // Keywords count from 1; Ctrl+PgUp had gone back from "home" to "contract", and the block keeps
  // that choice after the run.
  EXPECT_EQ(f.block.current_keyword, 1);
}

// A keyword added while another's concordance entry 2 is selected starts at its own first
// entry: Nxt-MK goes to its first hit.
TEST(SummaryScreen, AnAddedKeywordStartsItsConcordanceAtItsFirstEntry) {
  SummaryFixture f;
  f.write_case({make_document({{"the contract was signed", "and the contract kept"}, {"A. At home"}}, "JONES", 5)});
  const std::uint8_t master = f.block.colour_pairs[ColourElement::master_keyword].attribute();
  f.add_keywords({"contract"});
  f.keys.press_extended(scan::ctrl_right);  // entry 2 of the two hits of "contract"
  // The selected entry is shown in the master keyword's colours. Entry 1 starts at column 2 and
  // entry 2 at column 11.
  f.keys.then([&] { EXPECT_EQ(f.screen.attribute(21, 11), master) << f.row(21); });
  f.keys.press_extended(scan::shift_f1 + 1).press_extended(scan::f1).type("home").press_character(keychar::enter);
  f.keys.press_extended(scan::f10);
  // "home" has a single hit, so an entry number 2 carried over from "contract" would point past
  // its list.
  f.keys.then([&] { EXPECT_EQ(f.screen.attribute(21, 2), master) << f.row(21); });
  f.keys.press_extended(scan::f1 + 1);  // Nxt-MK
  f.keys.then([&] { EXPECT_EQ(f.text(3, 1, 13), " 1 A. At home"); });
  f.exit();
  EXPECT_EQ(f.run(), Chain::to(program_name::report_menu));
}

TEST_F(SummaryScreenTest, QuitAsksAndOnlyYLeavesToTheOperatingSystem) {
  f.keys.press_extended(scan::shift_f10);
  // The prompt's 12 characters and 68 blanks replace the whole strip, which "n" must then bring
  // back.
  f.keys.then([this] { EXPECT_EQ(f.row(25), "QUIT ? <Y/N>" + std::string(68, ' ')); });
  f.keys.type("n");
  f.keys.then([this] { EXPECT_EQ(f.row(25), summary_strip(summary_screen_strip, true)); });
  f.quit();
  EXPECT_EQ(f.run(), Chain::operating_system());
  EXPECT_FALSE(f.channels.case_file.is_open());
}

TEST_F(SummaryScreenTest, AnEmptySelectionOrADocumentThatCannotBeLoadedGoesBackToTheReportMenu) {
  {
    // A fixture of its own, in its own directory, so that emptying the selection leaves f
    // untouched for the second half.
    SummaryFixture g;
    g.write_case({make_document(pages(), "JONES", 5)});
    g.block.selection_list.set_count(0);
    EXPECT_EQ(g.run(), Chain::to(program_name::report_menu));
  }
  std::filesystem::remove(f.path("DOC1.T1"));
  EXPECT_EQ(f.run(), Chain::to(program_name::report_menu));
  EXPECT_GE(f.screen.tone_count(), 1);
}

TEST_F(SummaryScreenTest, DamagedAnnotationFileShowsTheErrorLineThenRestartsOrAborts) {
  f.annotate(1, 1, 1, AnnotationType::note, "a note that needs its text records");
  // Leaves only the first 48 bytes, so the text of the note can no longer be read.
  std::filesystem::resize_file(f.path("DOC1.E1"), 3 * 16);
  f.keys.then([this] {
    EXPECT_EQ(f.text(25, 1, 4), "# 62");
    EXPECT_NE(f.row(25).find(" -- Any key to RESTART or <ESC> to ABORT"), std::string::npos);
  });
  f.keys.type("x");
  // Restarting means returning a chain to the program itself. The file stays damaged, so the
  // second run meets the same error and takes the Esc queued after the first run ended.
  EXPECT_EQ(f.run(), Chain::to(program_name::keyword_summary));
  f.keys.press_character(keychar::esc);
  EXPECT_EQ(f.run(), Chain::operating_system());
  EXPECT_FALSE(f.channels.case_file.is_open());
}

}  // namespace
}  // namespace vbtx::testing
