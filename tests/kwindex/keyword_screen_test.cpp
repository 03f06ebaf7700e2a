// The program frame and the keyword screen: the start-marker check, the screen's texts, the
// keyword list editor, the destination change to a report file, the printer that cannot be
// opened, and damaged documents.

#include <gtest/gtest.h>

#include "kwindex/keyword_index_error.h"
#include "kwindex_fixture.h"
#include "support/cups_scheduler.h"
#include "viewer/keyword_list_file.h"

namespace vbtx {
namespace {

using testing::fkey;
using testing::KwindexFixture;
using testing::make_image;

class KeywordScreenTest : public ::testing::Test, public KwindexFixture {
 protected:
  void SetUp() override { write_case({make_image({{"apple pie"}}, "ADAMS"), make_image({{"horse"}}, "BAKER")}); }
};

TEST_F(KeywordScreenTest, WithoutTheStartMarkerTheProgramEndsAtOnce) {
  block.start_marker = start_marker_selection_menu;
  EXPECT_EQ(run(), Chain::operating_system());
  EXPECT_EQ(row(1), std::string(80, ' '));
  EXPECT_FALSE(channels.case_file.is_open());
  EXPECT_EQ(keys.reads(), 0);
}

TEST_F(KeywordScreenTest, ScreenTextsAndThePointer) {
  add_keywords({"apple", "pie"})
      .then([this] {
        EXPECT_EQ(text(1, 4, 4), "Case");
        EXPECT_EQ(text(1, 8, 15), " SMITH V. JONES");
        EXPECT_EQ(text(1, 36, 7), "Witness");
        EXPECT_EQ(text(1, 43, 6), " ADAMS");
        EXPECT_EQ(text(1, 64, 6), "T-Date");
        EXPECT_EQ(text(1, 71, 8), "01/02/93");
        EXPECT_EQ(screen.attribute(1, 4), testing::title_colours.attribute());
        EXPECT_EQ(text(2, 28, 13), "\\X Search X-R");
        EXPECT_EQ(text(4, 5, 44), "apple" + std::string(39, '_'));
        EXPECT_EQ(text(6, 5, 44), std::string(44, '_'));
        EXPECT_EQ(text(5, 2, 4), " > p");
        EXPECT_EQ(text(4, 61, 19), "*  KEYWORD INDEX  *");
        EXPECT_EQ(text(6, 61, 18), "SEND REPORT TO <P>");
        EXPECT_EQ(text(8, 61, 11), "P = Printer");
        EXPECT_EQ(text(12, 60, 12), "2 DOCUMENTS ");
        EXPECT_EQ(row(25), " 1=Add Wrd  2=Delete  3=Clear  4=Load  5=Save  6=CngDev  7=PrtRpt 9=Edit 10=Exit");
      })
      .press_extended(scan::up)
      .press_extended(scan::up)
      .then([this] {
        EXPECT_EQ(text(4, 2, 2), " >");
        EXPECT_EQ(text(5, 2, 2), "  ");
      })
      .press_extended(scan::f10);
  EXPECT_EQ(run(), Chain::to(program_name::report_menu));
}

TEST_F(KeywordScreenTest, AddRefusesAndAsksAgain) {
  // An empty entry, "*" and "+x" are asked again ("+x" with the tone); the 21st keyword beeps.
  keys.press_extended(scan::f1).press_character(keychar::enter).type("*").press_character(keychar::enter);
  keys.type("+x").press_character(keychar::enter).type("^y").press_character(keychar::enter);
  long tones = 0;
  keys.then([&] { tones = screen.tone_count(); }).type("okra").press_character(keychar::enter);
  for (int i = 2; i <= 20; ++i) add_keywords({"w" + std::to_string(i)});
  keys.then([&] { tones = screen.tone_count(); }).press_extended(scan::f1).then([&] {
    EXPECT_EQ(screen.tone_count(), tones + 1);
  });
  keys.press_extended(scan::f10);
  KeywordIndex program(session);
  program.run();
  ASSERT_EQ(program.keywords().count(), 20);
  EXPECT_EQ(program.keywords().entry(1).text, "okra");
  EXPECT_EQ(program.keywords().entry(20).text, "w20");
}

TEST_F(KeywordScreenTest, DeleteClearEditSaveAndLoad) {
  add_keywords({"uno", "two", "three"})
      .press_extended(scan::up)
      .press_extended(fkey(2))  // deletes "two"; "three" takes its place
      .press_extended(fkey(9))
      .press_extended(scan::end)  // ends the field; the text is kept as shown
      .press_extended(fkey(9))
      .type("3")  // overtypes the first letter
      .press_character(keychar::enter)
      .press_extended(fkey(5))
      .type("my.list")  // a dot is refused
      .press_character(keychar::enter)
      .type("mylist")
      .press_character(keychar::enter)
      .press_extended(fkey(3))
      .type("y")
      .then([this] { EXPECT_EQ(text(4, 5, 3), "___"); })
      .press_extended(fkey(4))
      .press_character(keychar::enter)  // the only list
      .press_extended(scan::f10);
  KeywordIndex program(session);
  program.run();
  const KeywordListRecord saved = read_keyword_list_file(path("MYLIST.KWL"));
  EXPECT_EQ(saved.texts, (std::vector<std::string>{"uno", "3hree"}));
  ASSERT_EQ(program.keywords().count(), 2);
  EXPECT_EQ(program.keywords().entry(2).text, "3hree");
}

TEST_F(KeywordScreenTest, ReportToADiskFile) {
  add_keywords({"apple"})
      .press_extended(fkey(6))
      .type("index")
      .press_character(keychar::enter)
      .press_character(keychar::enter)  // part: the volume
      .then([this] { EXPECT_EQ(text(6, 77, 1), "D"); })
      .press_extended(fkey(7))
      .press_extended(fkey(7))  // a second report follows in the same file
      .press_extended(scan::f10);
  EXPECT_EQ(run(), Chain::to(program_name::report_menu));
  EXPECT_FALSE(file_exists(printer_file()));
  const auto lines = printed_lines(path("INDEX.R1"));
  // Header, keyword, two documents with their lines; the form feed at the end of the first
  // report stands before the second report's first line, whose first page is page 1 again.
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[5], "apple");
  EXPECT_EQ(lines[12], "\x0C ");
  EXPECT_EQ(lines[13].substr(0, 8), "Page   1");
  EXPECT_EQ(lines[24], "\x0C");
}

// Straight from the report menu no document has been shown, so the hand-over block holds no
// volume: the part offered is the current document's volume all the same, and a name with a
// wildcard is refused with a beep before it makes a file.
TEST_F(KeywordScreenTest, TheReportFileTakesTheCurrentVolumeAndRefusesAWildcardName) {
  block.volume.clear();
  std::string prompt;
  long tones = 0;
  add_keywords({"apple"})
      .press_extended(fkey(6))
      .then([&] {
        prompt = text(25, 13, 44);
        tones = screen.tone_count();
      })
      .type("*")
      .press_character(keychar::enter)  // refused at once: the name prompt again
      .then([&] { EXPECT_GT(screen.tone_count(), tones); })
      .type("index")
      .press_character(keychar::enter)
      .press_character(keychar::enter)  // part: the current volume
      .press_extended(fkey(7))
      .press_extended(scan::f10);
  EXPECT_EQ(run(), Chain::to(program_name::report_menu));
  EXPECT_EQ(prompt, "Report filename " + std::string(20, '_') + " Part 1_");
  EXPECT_TRUE(file_exists(path("INDEX.R1")));
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    EXPECT_EQ(entry.path().filename().string().find('*'), std::string::npos) << entry.path();
}

TEST_F(KeywordScreenTest, PrinterThatCannotBeOpened) {
  settings_map["VBTX_PRINTER"] = "";
  add_keywords({"apple"})
      .press_extended(fkey(7))
      .then([this] {
        EXPECT_EQ(text(14, 61, 16), "PRINTER ERROR   ");
        EXPECT_EQ(text(15, 61, 12), "Press ENTER.");
      })
      .press_character(keychar::enter)
      .then([this] { EXPECT_EQ(text(4, 61, 19), "*  KEYWORD INDEX  *"); })
      .press_extended(scan::f10);
  EXPECT_EQ(run(), Chain::to(program_name::report_menu));
}

// A CUPS destination that does not exist is a printer that cannot be opened: "PRINTER
// ERROR" with the scheduler's reason, and the user stays with the keyword list; no job.
TEST_F(KeywordScreenTest, AMissingCupsPrinterIsAPrinterErrorWithTheSchedulersReason) {
  testing::CupsScheduler cups;
  if (!cups.running()) GTEST_SKIP() << cups.why_not();
  settings_map["VBTX_PRINTER"] = "NOSUCH";
  std::string reason;
  add_keywords({"apple"})
      .press_extended(fkey(7))
      .then([&] {
        EXPECT_EQ(text(14, 61, 16), "PRINTER ERROR   ");
        reason = row(24);
      })
      .press_character(keychar::enter)
      .then([this] {
        EXPECT_EQ(row(24), std::string(80, ' '));
        EXPECT_EQ(text(4, 61, 19), "*  KEYWORD INDEX  *");
      })
      .press_extended(scan::f10);
  KeywordIndex program(session);
  EXPECT_EQ(program.run(), Chain::to(program_name::report_menu));
  EXPECT_NE(reason.find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(program.keywords().count(), 1);
  EXPECT_TRUE(cups.jobs().empty());
}

TEST_F(KeywordScreenTest, DamagedDictionaryEndsTheProgram) {
  replace_file(path("DOC2.D1"), std::string(20, '\x01'));
  add_keywords({"apple"}).press_extended(fkey(7));
  EXPECT_EQ(run(), Chain::operating_system());
  EXPECT_NE(session.exit_message.find("DOC2.D1"), std::string::npos) << session.exit_message;
  EXPECT_NE(session.exit_message.find("Document 2"), std::string::npos) << session.exit_message;
  EXPECT_EQ(row(1), std::string(80, ' '));
  EXPECT_FALSE(channels.case_file.is_open());
  // DOC1 was done before DOC2 failed; the printer got what was written.
  const auto lines = printed();
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[5], "apple");
}

TEST_F(KeywordScreenTest, DamagedOccurrenceFileGoesToTheErrorReport) {
  replace_file(path("DOC1.X1"), std::string(100, ' '));
  add_keywords({"apple"})
      .press_extended(fkey(7))
      .then([this] {
        const std::string line = row(25);
        EXPECT_NE(line.find("error in line "), std::string::npos) << line;
        EXPECT_NE(line.find(" -- Any key to RESTART or <ESC> to ABORT"), std::string::npos) << line;
        EXPECT_EQ(line.front(), ' ') << "centred";
        EXPECT_EQ(screen.attribute(25, 1), testing::function_colours.attribute());
      })
      .type("x");
  EXPECT_EQ(run(), Chain::to(program_name::keyword_index));
  EXPECT_TRUE(channels.case_file.is_open()) << "a restart keeps the hand-over channels";

  keys.press_extended(fkey(1)).type("apple").press_character(keychar::enter).press_extended(fkey(7));
  keys.press_character(keychar::esc);
  EXPECT_EQ(run(), Chain::operating_system());
  EXPECT_FALSE(channels.case_file.is_open());
}

TEST(KeywordIndexError, Messages) {
  EXPECT_EQ(keyword_index_error_message(24), "Devive timeout ");
  EXPECT_EQ(keyword_index_error_message(68), "Device unavailable ");
  EXPECT_EQ(keyword_index_error_message(62), "# 62 ");
  EXPECT_EQ(keyword_index_error_line(53, 120),
            "File not found error in line 120 -- Any key to RESTART or <ESC> to ABORT");
}

}  // namespace
}  // namespace vbtx
