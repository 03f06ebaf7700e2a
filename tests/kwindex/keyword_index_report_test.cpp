// The keyword index report: what the printer receives for keywords with hits, without hits,
// with more than 5000 hits, in documents with missing or damaged files, with a margin and
// with page breaks.

#include <gtest/gtest.h>

#include "kwindex_fixture.h"
#include "printing/occurrence_lines.h"

namespace vbtx {
namespace {

using testing::header_lines;
using testing::KwindexFixture;
using testing::make_image;
using testing::PageLines;

// The document line of a witness with the fixture's date: margin + 10, witness in 18, 5
// blanks, date.
std::string document_line(const std::string& witness, int margin = 0) {
  // resize cuts a witness longer than 18 characters as well as padding a shorter one, so the date
  // begins at offset margin + 33 (10 + 18 + 5) whatever the name.
  std::string w = witness;
  w.resize(18, ' ');
  return std::string(static_cast<std::size_t>(margin + 10), ' ') + w + "     01/02/93";
}

// n must not be negative: the cast would make it a huge size_t and the string constructor would
// throw.
std::string spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Checks the five header lines that start at index `at`. The ASSERT leaves only this helper, not
// the calling test, so callers that index further lines need their own size check.
void expect_header(const std::vector<std::string>& lines, std::size_t at, int page, const std::string& title,
                   int margin = 0) {
  const auto expected = header_lines(page, title, margin);
  ASSERT_GE(lines.size(), at + expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (i == 3) {
      // The run date changes from day to day, so only the text before it is compared; the length
      // check then demands exactly ten characters after it.
      EXPECT_EQ(lines[at + i].substr(0, expected[i].size()), expected[i]);
      EXPECT_EQ(lines[at + i].size(), expected[i].size() + 10) << "the run date mm-dd-yyyy";
    } else {
      EXPECT_EQ(lines[at + i], expected[i]) << "header line " << i;
    }
  }
}

// KwindexFixture makes a new temporary directory for each test, so the printer file does not exist
// at the start. There is no SetUp here: a test calls write_case itself before it scripts keys.
class KeywordIndexReportTest : public ::testing::Test, public KwindexFixture {};

TEST_F(KeywordIndexReportTest, KeywordsWithAndWithoutOccurrences) {
  // DOC1: apple on page 1 lines 1 and 3, page 2 line 2; DOC2: no apple.
  write_case(
      {make_image({{"apple pie", "horse", "an apple"}, {"dog", "apple"}}, "ADAMS"), make_image({{"horse"}}, "BAKER")});
  // The whole key script is queued before run() starts: F1, text and Enter for each keyword, then
  // F7 to print and F10 to leave. The closed gate keeps the report's Esc polls from taking the
  // F10. "Apple" must find the lower-case text and still be printed as typed.
  add_keywords({"Apple", "zebra"}).press_extended(testing::fkey(7)).press_extended(scan::f10);
  EXPECT_EQ(run(), Chain::to(program_name::report_menu));
  const auto lines = printed();
  expect_header(lines, 0, 1, "KEYWORD INDEX REPORT");
  const std::vector<std::string> body = {
      "Apple",
      document_line("ADAMS"),
      spaces(14) + "     1: 1     1: 3     2: 2",
      "",
      document_line("BAKER"),
      spaces(15) + "NO OCCURRENCES",
      "",
      "zebra",
      document_line("ADAMS"),
      spaces(15) + "NO OCCURRENCES",
      "",
      document_line("BAKER"),
      spaces(15) + "NO OCCURRENCES",
      "",
      "\x0C",
  };
  // Five header lines come before the body. This must be an ASSERT, because the loop below indexes
  // lines by the length of body.
  ASSERT_EQ(lines.size(), 5 + body.size());
  for (std::size_t i = 0; i < body.size(); ++i) EXPECT_EQ(lines[5 + i], body[i]) << "line " << 5 + i;
}

TEST_F(KeywordIndexReportTest, PageAndLineOfEveryOccurrence) {
  // 25 lines a page, first page 10: the last line of a page stays on its page, and the
  // printed page counts from the transcript's first page.
  PageLines pages(3, std::vector<std::string>(25, "filler"));
  pages[0][24] = "clock";  // page 10 line 25
  pages[1][0] = "clock";   // page 11 line 1
  pages[2][8] = "clock";   // page 12 line 9
  DocumentImage image = make_image(pages, "ADAMS");
  image.first_page = 10;
  write_case({image});
  add_keywords({"clock"}).press_extended(testing::fkey(7)).press_extended(scan::f10);
  run();
  const auto lines = printed();
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[7], spaces(14) + "    10:25    11: 1    12: 9");
}

TEST_F(KeywordIndexReportTest, SevenEntriesToALineAndTheMargin) {
  PageLines pages(1);
  for (int i = 0; i < 9; ++i) pages[0].push_back("bell");
  write_case({make_image(pages, "ADAMS")});
  // The margin shifts every checked line, header included. The entries' own indent of 14 is added
  // to it, which gives the 17 blanks expected below.
  block.report_margin = 3;
  add_keywords({"bell"}).press_extended(testing::fkey(7)).press_extended(scan::f10);
  run();
  const auto lines = printed();
  expect_header(lines, 0, 1, "KEYWORD INDEX REPORT", 3);
  ASSERT_GE(lines.size(), 11u);
  EXPECT_EQ(lines[5], "   bell");
  EXPECT_EQ(lines[6], document_line("ADAMS", 3));
  // Seven entries of 9 columns take 63, so with the 17 blanks the line is 80 wide. The eighth
  // entry opens a new line with the same indent.
  EXPECT_EQ(lines[7], spaces(17) + "     1: 1     1: 2     1: 3     1: 4     1: 5     1: 6     1: 7");
  EXPECT_EQ(lines[8], spaces(17) + "     1: 8     1: 9");
  EXPECT_EQ(lines[9], "");
}

TEST_F(KeywordIndexReportTest, FiveThousandOccurrencesArePrintedFiveThousandAndOneAreNot) {
  // Builds a transcript with `count` lines of one word each, 32 lines to a page. 5000 lines make
  // 156 full pages and a last one of 8 lines; 5001 put one more line on that last page.
  auto many = [](int count, const std::string& witness) {
    DocumentImage image = make_image({}, witness);
    image.lines_per_page = 32;
    // Taken before the push_back, so it is the index that "tick" receives; the token in add_line
    // is built from it.
    const int words = static_cast<int>(image.words.size());
    image.words.push_back("tick");
    for (int n = 0; n < count; ++n) {
      // n = 0 passes this test too, so back() below has a page from the first round on.
      if (n % 32 == 0) image.pages.emplace_back();
      image.pages.back().add_line(true, n % 32 + 1, {{131 + words, 0}});
    }
    return image;
  };
  // One report covers both sides of the limit: ADAMS has exactly 5000 hits and is printed in full,
  // BAKER has one more and gets the message.
  write_case({many(5000, "ADAMS"), many(5001, "BAKER")});
  add_keywords({"tick"}).press_extended(testing::fkey(7)).press_extended(scan::f10);
  run();
  const auto lines = printed();
  // 5000 entries in lines of 7, with page headers among them.
  int entries = 0;
  std::size_t message = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind(spaces(14) + "THERE ARE OVER 5000 HITS OF THIS KEYWORD IN", 0) == 0) message = i;
    // Only lines before the message count. A full entry line is 14 + 7 * 9 = 77 long and gives 7;
    // the last one holds the 2 left over from 714 full lines, is 32 long and gives 2. The colon
    // test drops form feed and witness lines, and "Run Date" drops that header line.
    if (message == 0 && lines[i].size() > 14 && lines[i].find(':') != std::string::npos &&
        lines[i].find("Run Date") == std::string::npos)
      entries += static_cast<int>((lines[i].size() - 14) / 9);
  }
  EXPECT_EQ(entries, 5000);
  ASSERT_NE(message, 0u);
  EXPECT_EQ(lines[message - 1], document_line("BAKER"));
  EXPECT_EQ(lines[message + 1], spaces(14) + "DOC2 vol 1 -- CANNOT PRINT THESE OCCURRENCES.");
  EXPECT_EQ(lines[message + 2], "\x0C");
  // No line of the report breaks the page: every page holds at most the form length.
  int on_page = 0;
  for (const auto& line : lines) {
    if ((!line.empty() && line.back() == '\x0C') || line == " ") on_page = 0;
    EXPECT_LE(++on_page, 56 + 1);
  }
}

TEST_F(KeywordIndexReportTest, DocumentWithMissingFilesHasANoticeLine) {
  write_case({make_image({{"apple"}}, "ADAMS"), make_image({{"apple"}}, "BAKER")});
  // Removed only after write_case, so DOC1 is still in the case, the master index and the
  // selection when the report finds its file gone.
  std::filesystem::remove(path("DOC1.T1"));
  add_keywords({"apple"}).press_extended(testing::fkey(7)).press_extended(scan::f10);
  run();
  const auto lines = printed();
  // After the header come the keyword, the notice, BAKER's line, its entries, a blank line and the
  // form feed. The notice takes the place of the whole ADAMS block and has no blank line after it.
  ASSERT_EQ(lines.size(), 5u + 6u);
  EXPECT_EQ(lines[5], "apple");
  EXPECT_EQ(lines[6], spaces(10) + "ADAMS              Vol 1    DOC1 NOT FOUND IN THE CURRENT DIRECTORY  --  DOC# 1 ");
  EXPECT_EQ(lines[7], document_line("BAKER"));
  EXPECT_EQ(lines[10], "\x0C");
}

TEST_F(KeywordIndexReportTest, EmptyKeywordListWritesNothing) {
  write_case({make_image({{"apple"}}, "ADAMS")});
  // F7 comes without any keyword added. The missing printer file below shows that not even a
  // header went out.
  keys.press_extended(testing::fkey(7)).press_extended(scan::f10);
  EXPECT_EQ(run(), Chain::to(program_name::report_menu));
  EXPECT_FALSE(file_exists(printer_file()));
}

TEST_F(KeywordIndexReportTest, EmptySelectionGivesTheKeywordLinesOnly) {
  write_case({make_image({{"apple"}}, "ADAMS")});
  // The selection has to be emptied after write_case, which takes an empty list to mean every
  // document.
  select({});
  add_keywords({"apple"})
      .press_extended(testing::fkey(7))
      .then([this] { EXPECT_EQ(text(12, 60, 12), "0 DOCUMENTS "); })
      .press_extended(scan::f10);
  run();
  const auto lines = printed();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[5], "apple");
  EXPECT_EQ(lines[6], "\x0C");
}

TEST_F(KeywordIndexReportTest, PageHeadersWithinTheReport) {
  // Form length 12: the header leaves the count at 6; a keyword needs it at most 6, a
  // document at most 8, and inside an occurrence list the header comes when the count
  // passes 12, with the indent in front of its form feed and again after it.
  PageLines pages(2, std::vector<std::string>(25, "bell"));
  write_case({make_image(pages, "ADAMS"), make_image({{"bell"}}, "BAKER")});
  // Replaces the fixture's 56, so that a short list of 50 hits is enough to break pages.
  block.form_length = 12;
  add_keywords({"bell"}).press_extended(testing::fkey(7)).press_extended(scan::f10);
  run();
  const auto lines = printed();
  std::vector<std::size_t> headers;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind("Page ", 0) == 0) headers.push_back(i);
  ASSERT_EQ(headers.size(), 3u);
  EXPECT_EQ(lines[5], "bell");
  // The keyword makes the count 7 and this line makes it 8.
  EXPECT_EQ(lines[6], document_line("ADAMS"));
  // Entry lines 1 to 5 count 9 to 13: the sixth line starts on page 2.
  EXPECT_EQ(headers[1], 13u);
  // The indent in front of the form feed is why expect_header, which wants a bare form feed, does
  // not fit here; the header lines are checked one by one.
  EXPECT_EQ(lines[12], spaces(14) + "\x0C");
  EXPECT_EQ(lines[13], header_lines(2, "KEYWORD INDEX REPORT")[1]);
  EXPECT_EQ(lines[16], std::string(79, '='));
  // The five lines on page 1 hold 35 entries: the 25 of transcript page 1 and 10 of page 2. The
  // sixth line therefore begins at 2:11.
  EXPECT_EQ(lines[17], spaces(14) + "     2:11     2:12     2:13     2:14     2:15     2:16     2:17");
  // After the list the count is past 8: BAKER's line starts page 3.
  EXPECT_EQ(lines[headers[2] + 4], document_line("BAKER"));
}

TEST_F(KeywordIndexReportTest, EscStopsTheReportAndTheFormFeedStillFollows) {
  write_case({make_image({{"apple"}}, "ADAMS"), make_image({{"apple"}}, "BAKER")});
  add_keywords({"apple", "pie"})
      .then([this] { gate.open = true; })
      .press_extended(testing::fkey(7))
      .press_character(keychar::esc)
      .then([this] { gate.open = false; })
      .press_extended(scan::f10);
  run();
  const auto lines = printed();
  // Header, first keyword and form feed: the Esc is seen before any document is printed, and "pie"
  // is not started.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[5], "apple");
  EXPECT_EQ(lines[6], "\x0C");
}

TEST(OccurrenceLines, SortAgreesWithAnOrderedCopy) {
  std::vector<std::vector<std::int16_t>> cases = {
      {}, {5}, {2, 1}, {1, 1, 1}, {-32000, 32767, 0, -1, 1}, {3, 2, 1, 3, 2, 1, 3}};
  // A fixed seed gives the same values on each run, so a failure can be repeated.
  std::uint32_t seed = 12345;
  for (int n : {50, 5001}) {
    std::vector<std::int16_t> v;
    for (int i = 0; i < n; ++i) {
      seed = seed * 1103515245 + 12345;
      // The subtraction is unsigned and wraps, and the cast brings the value back: a remainder of
      // 5 becomes -31995. With only 400 different values, 5001 entries must contain many
      // duplicates.
      v.push_back(static_cast<std::int16_t>((seed >> 8) % 400 - 32000));
    }
    cases.push_back(v);
  }
  // Input already in order and input in reverse order, both without duplicates; the values stay
  // between -32000 and -26999 and so fit 16 bits.
  std::vector<std::int16_t> ascending(5001), descending(5001);
  for (int i = 0; i < 5001; ++i) {
    ascending[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i - 31999);
    descending[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(-27000 - i);
  }
  cases.push_back(ascending);
  cases.push_back(descending);
  // v is a copy, so sorting it in place leaves the case table alone.
  for (auto v : cases) {
    auto expected = v;
    std::sort(expected.begin(), expected.end());
    sort_occurrences(v);
    EXPECT_EQ(v, expected);
  }
}

TEST(OccurrenceLines, PrintedPageAndLine) {
  struct Case {
    int g, lines_per_page;
    long first_page;
    PrintedLine expected;
  };
  for (const Case& c : {Case{1, 25, 1, {1, 1}}, Case{25, 25, 1, {1, 25}}, Case{26, 25, 1, {2, 1}},
                        Case{50, 25, 1, {2, 25}}, Case{3, 25, 10001, {10001, 3}}, Case{32, 32, 5, {5, 32}}}) {
    EXPECT_EQ(printed_line(static_cast<std::int16_t>(c.g - 32000), c.lines_per_page, c.first_page), c.expected) << c.g;
  }
  EXPECT_EQ(occurrence_text({12, 3}), "    12: 3");
  // The page is set right in 6 columns and the line in 2, so even a five-digit page keeps a blank
  // between entries.
  EXPECT_EQ(occurrence_text({10350, 25}), " 10350:25");
}

}  // namespace
}  // namespace vbtx
