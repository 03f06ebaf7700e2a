// The texts of the keyword summary: strips, error messages, source lines, video addresses and
// the breaking of notes.

#include <gtest/gtest.h>

#include "summary/summary_text.h"
#include "viewer/ui/note_buffer.h"

namespace vbtx {
namespace {

// Each test calls a text function directly with fixed arguments and compares the result character
// by character. There is no fixture and no shared state, so the order of the tests does not
// matter. The last test steps through a NoteBuffer instead.
TEST(SummaryText, StripsHaveEightyColumnsAndTheirSwitchesAndCentring) {
  EXPECT_EQ(summary_strip(summary_keyword_list_strip, true).substr(61, 3), "ON ");
  EXPECT_EQ(summary_strip(summary_keyword_list_strip, false).substr(61, 3), "OFF");
  EXPECT_EQ(summary_strip(summary_keyword_list_strip, true).find("6=Erase"), std::string::npos);
  const std::string copy = summary_strip(summary_copy_strip, true);
  EXPECT_EQ(copy.size(), 80u);
  // The text has 25 characters: (80 - 25) / 2 gives 27 blanks before it, and the odd one goes to
  // the right.
  EXPECT_EQ(copy.find("Press <ESC> to Abort Copy"), 27u);
  EXPECT_EQ(summary_strip(summary_screen_strip, true),
            "1=Nxt-KW 2=Nxt-MK 3=GoTo 4=NwPg 5=Copy 6=ChgDev 7=PvDoc 8=NxDoc 9=Note  10=Exit ");
}

TEST(SummaryText, ErrorLineHasTheProgramsOwnMessages) {
  EXPECT_EQ(summary_error_message(24), "Devive timeout ");
  EXPECT_EQ(summary_error_message(68), "Printer unavailable ");
  EXPECT_EQ(summary_error_message(53), "File not found ");
  // The messages end with a blank because "error in line" is joined directly to them.
  EXPECT_EQ(summary_error_line(61, 120), "Disk full error in line 120 -- Any key to RESTART or <ESC> to ABORT");
}

TEST(SummaryText, SourceLineAndPrintForm) {
  EXPECT_EQ(copy_source_line(12, 3, "JONES", "01/02/93"), "[   12: 3]  JONES              01/02/93");
  // A positive number has a blank where the minus sign would stand; both forms end with a blank.
  EXPECT_EQ(print_form(7), " 7 ");
  EXPECT_EQ(print_form(-31995), "-31995 ");
}

TEST(SummaryText, VideoAddressDigitsAreSixteenCodesHigherAndOIsZero) {
  // "A" (65) becomes "1" (49); "O" would become "?" by that rule, so it is handled apart.
  EXPECT_EQ(video_address_text("ABOCD"), "[12034] ");
}

TEST(SummaryText, NotePiecesEndAtEitherPairAndARestIsDropped) {
  EXPECT_EQ(note_pieces("one\r\ntwo\n\rthree"), (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(note_pieces("no pair at all").empty());
}

TEST(SummaryText, NoteLinesBreakAtPairsBlanksOrAfterSixtyFourCharacters) {
  struct Case {
    std::string note;
    std::vector<std::string> lines;
  };
  std::string words;  // 150 characters: "word0001 word0002 ..." without line breaks
  for (int i = 1; words.size() < 150; ++i) {
    char piece[16];
    std::snprintf(piece, sizeof piece, "word%04d ", i);
    words += piece;
  }
  // Each word takes 9 characters with its blank, so seven fill 63 and an eighth would pass 64. The
  // last line is the remaining 24 characters.
  words.resize(150);
  // A text without blanks is cut at 64. When a pair follows exactly 64 characters, no empty line
  // comes between.
  const Case cases[] = {
      {"short note", {"short note"}},
      {"first\r\nsecond", {"first", "second"}},
      {std::string(70, 'x'), {std::string(64, 'x'), std::string(6, 'x')}},
      {words, {words.substr(0, 63), words.substr(63, 63), words.substr(126)}},
      {std::string(64, 'y') + "\r\nz", {std::string(64, 'y'), "z"}},
  };
  for (const Case& c : cases) EXPECT_EQ(note_print_lines(c.note), c.lines) << c.note;
  EXPECT_EQ(note_print_lines(words).size(), 3u);
}

TEST(SummaryText, NoteRowsEndWithARowForTheEndOfTheBuffer) {
  NoteBuffer buffer("ab\r\n");
  const auto& rows = buffer.rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].hard);
  EXPECT_EQ(rows[1].start, 4u);
  // The cursor after the break stands on the row for the end of the buffer.
  for (int i = 0; i < 3; ++i) buffer.move_right();
  EXPECT_EQ(buffer.cursor(), 4u);
  EXPECT_EQ(buffer.place().row, 1u);
}

}  // namespace
}  // namespace vbtx
