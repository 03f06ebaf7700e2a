/*
 * Feeds small transcripts to the parser and checks the pages, line numbers, words and repair
 * messages that come out. Inputs are lists of lines joined by parse, or whole strings where the
 * line ends and form feeds matter. Results are mostly compared as "number|text" lines made by
 * page_lines, while a few tests look at the tokens and word numbers underneath. Damaged lines and
 * page breaks are covered by two tables, where a new case is one more entry. The last test
 * compares a longer transcript from disk with a simple reading of its own, and skips when the file
 * is absent.
 */
#include "importer/transcript_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "importer/common_words.h"
#include "importer/line_tokens.h"
#include "importer/transcript_test_support.h"

namespace vbtx::importer {
namespace {

using testing::join_lines;
using testing::page_lines;
using testing::words_of;
using Lines = std::vector<std::string>;

// A page break in such a list is an entry of its own holding "\f".
ParsedTranscript parse(const Lines& lines, ImportOptions options = {}) {
  return parse_transcript(join_lines(lines), options);
}

// The word's place in the list plus first_word: index 0 is number 131, so index 300 is 431. A word
// that is not in the list gives -1, which is no word's number.
int word_number(const DocumentImage& image, const std::string& word) {
  auto it = std::find(image.words.begin(), image.words.end(), word);
  return it == image.words.end() ? -1 : static_cast<int>(it - image.words.begin()) + token_value::first_word;
}

TEST(TranscriptParser, TokensCarryCapitalPunctuationAndDesignators) {
  auto parsed = parse({"Page 5", "1 Q. Did you sign the Contract?", "2 A Yes, I did."});
  const DocumentImage& image = parsed.image;
  EXPECT_EQ(image.first_page, 5);
  EXPECT_EQ(image.lines_per_page, 2);
  ASSERT_EQ(image.pages.size(), 1u);
  const auto line1 = image.pages[0].line_tokens(0);
  // Six tokens: "Q." with its period is one, then the five words, the last one carrying the "?".
  // The value of a character token is its code less 31, so q is 113 - 31 = 82, below the first
  // word number.
  ASSERT_EQ(line1.size(), 6u);
  // The question designator is the character token for q with the capital digit and ".".
  EXPECT_EQ(line1[0].value, 'q' - 31);
  // The digit adds 5 for a capital to the mark that follows: 1 for a period, 2 for a comma, 3 for
  // a question mark. "Q." is 5 + 1 = 6.
  EXPECT_EQ(line1[0].digit, 6);
  EXPECT_EQ(line1[1].value, word_number(image, "did"));
  EXPECT_EQ(line1[1].digit, 5);
  EXPECT_EQ(line1[5].value, word_number(image, "contract"));
  EXPECT_EQ(line1[5].digit, 5 + 3);
  const auto line2 = image.pages[0].line_tokens(1);
  // "A" stands here without a period, so its digit is the bare 5 for the capital.
  EXPECT_EQ(line2[0].value, 'a' - 31);
  EXPECT_EQ(line2[0].digit, 5);
  EXPECT_EQ(line2[1].digit, 5 + 2);  // "Yes,"
  // Writing the tokens out again gives back the capitals and punctuation, and leaves "A" without a
  // period as it was typed.
  EXPECT_EQ(page_lines(image, 0), (Lines{"1|Q. Did you sign the Contract?", "2|A Yes, I did."}));
}

TEST(TranscriptParser, CommonWordsAreWords131To430AndOthersFollowInOrder) {
  auto parsed = parse({"1 The ZEBRA and the zebra saw Mr. Quimby."});
  const auto& words = parsed.image.words;
  // Guards the indexing below; the 300 common words are there although the text uses only a few of
  // them.
  ASSERT_GE(words.size(), 300u);
  for (int i = 0; i < common_word_count; ++i) EXPECT_EQ(words[i], common_words()[i]);
  EXPECT_EQ(words[300], "zebra");  // word 431: the first word that is not common
  EXPECT_EQ(word_number(parsed.image, "zebra"), 431);
  EXPECT_LT(word_number(parsed.image, "the"), 431);
  // Both spellings share one entry, as words are stored in lower case and the capital lives in the
  // token.
  EXPECT_EQ(std::count(words.begin(), words.end(), "zebra"), 1);
  // Tokens 1 and 4 are "ZEBRA" and "zebra": the same number, with digit 5 for the first and 0 for
  // the second. The digit tells only that the word began with a capital, so full capitals are not
  // kept.
  const auto tokens = parsed.image.pages[0].line_tokens(0);
  EXPECT_EQ(tokens[1].value, tokens[4].value);
  EXPECT_EQ(tokens[1].digit, 5);
  EXPECT_EQ(tokens[4].digit, 0);
}

TEST(TranscriptParser, WordsKeepApostrophesHyphensNumbersAndExhibits) {
  auto parsed = parse({"1 I didn't see Exhibit 403A. at 2:24 on 4/30/24 for $5,000 -- twenty-one",
                       "2 Exhibits 62 through 64, exhibit  7, and Exhibit B."});
  // What is lost on the way shows here: the capital inside "403A", the double blank in "exhibit
  // 7", and the spacing of "$5,000" and "--", whose signs become tokens of their own.
  EXPECT_EQ(page_lines(parsed.image, 0),
            (Lines{"1|I didn't see Exhibit 403a. at 2:24 on 4/30/24 for $ 5,000 - - twenty-one",
                   "2|Exhibits 62 through 64, exhibit 7, and Exhibit B."}));
  // Above 430 means the word is in the list and is not a common one. "exhibit" and its number form
  // a single word.
  EXPECT_GT(word_number(parsed.image, "exhibit 403a"), 430);
  EXPECT_GT(word_number(parsed.image, "exhibit 7"), 430);
  // The plural "Exhibits" does not join with the number after it, so 62 stays a separate word.
  EXPECT_EQ(word_number(parsed.image, "exhibit 62"), -1);
}

// One transcript, of which only the first page is compared.
struct LineCase {
  const char* name;
  Lines input;
  Lines expected;      // "number|text" of page 1, "-" for unnumbered lines
  const char* repair;  // part of a repair message, or "" for none
};

class LineRecovery : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRecovery, NumbersAndTextComeOutAsExpected) {
  const LineCase& c = GetParam();
  auto parsed = parse(c.input);
  // Unnumbered lines are compared too, so a header or footer that slipped in as "-|..." would fail
  // the case.
  EXPECT_EQ(page_lines(parsed.image, 0), c.expected);
  std::string repairs;
  // The messages of all repairs are joined, so a case names just a part of one of them.
  for (const auto& r : parsed.repairs) repairs += describe(r) + "\n";
  // An empty string begins with its NUL, so this is false for a case without repairs, and then any
  // message at all is a failure.
  if (*c.repair)
    EXPECT_NE(repairs.find(c.repair), std::string::npos) << repairs;
  else
    EXPECT_EQ(repairs, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineRecovery,
    ::testing::Values(
        LineCase{"HeaderAndFooterDropped",
                 {"Smith - Direct", "Page 3", "1 one", "2 two", "Jane Doe, CSR", "Official Reporter"},
                 {"1|one", "2|two"},
                 ""},
        LineCase{"LowercaseLForOne",
                 {"l A. I did.", "2 Q. Next."},
                 {"1|A. I did.", "2|Q. Next."},
                 "page 1 line 1: line number \"l\" read as 1"},
        LineCase{"CapitalIAloneNeedsConfirmation",
                 {"1 first", "I think so", "2 second"},
                 {"1|first", "-|I think so", "2|second"},
                 ""},
        LineCase{"LetterOForZero",
                 {"19 a", "2O b", "21 c"},
                 {"19|a", "20|b", "21|c"},
                 "line 20: line number \"2O\" read as 20"},
        LineCase{"SplitLineNumber",
                 {"15 a", "1 6 b", "17 c"},
                 {"15|a", "16|b", "17|c"},
                 "split line number \"1 6\" read as 16"},
        LineCase{"SplitDigitsThatAreText", {"1 6 people came"}, {"1|6 people came"}, ""},
        LineCase{"LostNumberInAOneLineGap",
                 {"3 a", "Q. Where?", "5 c"},
                 {"3|a", "4|Q. Where?", "5|c"},
                 "line without a number between lines 3 and 5 taken as line 4"},
        LineCase{"CapitalIForOneConfirmedByTheNextLine",
                 {"I Q. Misread one.", "2 A. Sure."},
                 {"1|Q. Misread one.", "2|A. Sure."},
                 "line 1: line number \"I\" read as 1"},
        LineCase{"LostNumberOfTheFirstLine",
                 {"Smith - Direct", "Page 6", "Q. Lost first line?", "2 A. Yes."},
                 {"1|Q. Lost first line?", "2|A. Yes."},
                 "line without a number before line 2 taken as line 1"},
        LineCase{"HeaderBeforeAFirstLineStaysOut",
                 {"Smith - Direct", "1 Q. Here.", "2 A. Yes."},
                 {"1|Q. Here.", "2|A. Yes."},
                 ""},
        LineCase{"WrappedLineStaysUnnumbered", {"3 a", "wrapped text", "4 b"}, {"3|a", "-|wrapped text", "4|b"}, ""},
        LineCase{"NumberAloneIsAnEmptyLine", {"1 a", "2", "3 c"}, {"1|a", "2|", "3|c"}, ""},
        LineCase{"NumberThatIsTextStaysText", {"1 a", "25 dollars", "2 b"}, {"1|a", "-|25 dollars", "2|b"}, ""},
        LineCase{"TimeStamps",
                 {"10:02:15 1 Q. Ready?", "2 A. Yes. 10:02:18", "3 at 2:24 AM"},
                 {"1|Q. Ready?", "2|A. Yes.", "3|at 2:24 Am"},
                 "time stamps removed on lines 1-2"},
        LineCase{"ClocksOnlyWhereTheyStand",
                 {"1 at 12:30", "2 met at 9 PM", "3 on 1:02:03", "9:15:00 4 d", "5 came 10:01:02 pm"},
                 {"1|at 12:30", "2|met at 9 Pm", "3|on", "4|d", "5|came"},
                 "time stamps removed on lines 3-5"},
        LineCase{"NumbersWithALeadingZero", {"01 a", "02 b", "3 c"}, {"1|a", "2|b", "3|c"}, ""},
        // The text after the number begins at column 31, then 32, 33: far from where it
        // mostly does.
        LineCase{"NumbersFarIntoTheLine",
                 {std::string(28, ' ') + "1  a", std::string(29, ' ') + "2  b", std::string(29, ' ') + "03  c"},
                 {"1|a", "2|b", "3|c"},
                 ""},
        LineCase{"LettersForOnesConfirmedByTheNextNumber",
                 {"10 a", "ll b", "12 c"},
                 {"10|a", "11|b", "12|c"},
                 "line 11: line number \"ll\" read as 11"},
        LineCase{"TypographicCharacters",
                 {"1 \xE2\x80\x9CYes,\xE2\x80\x9D he said \xE2\x80\x94 Thirty\xE2\x80\x94seven C\xE2\x80\x93Span "
                  "caf\xC3\xA9\xE2\x80\xA6"},
                 {"1|\" Yes, \" he said - - Thirty-seven C-span cafe. . ."},
                 "typographic quotes, dashes or letters turned into ASCII on lines 1"},
        LineCase{"WindowsCodePageQuotes", {"1 \x93quoted\x94 it\x92s"}, {"1|\" quoted \" it's"}, "turned into ASCII"},
        LineCase{"OForQuestionDesignator",
                 {"1 A. No.", "2 O. Why not?"},
                 {"1|A. No.", "2|Q. Why not?"},
                 "line 2: \"O.\" read as \"Q.\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines of every length from 3 to 140 characters, so that their ends fall on every byte of
// the 64 that the reader looks at together, ended in turn by a line feed, a carriage return
// and line feed, and a carriage return; a tab in every fifth and a form feed after every
// twentieth line.
TEST(TranscriptParser, LineEndsAreFoundWhereverTheyFall) {
  const std::string words = "ab cd ef gh ij kl mn op qr st uv wx yz ";
  const char* const ends[] = {"\n", "\r\n", "\r"};
  std::string text;
  // Starts with one empty page; each form feed written below opens the next. The 138 lines make
  // six pages of 20 and a last one of 18, so no empty page is left at the end.
  std::vector<Lines> pages(1);
  for (int length = 3; length <= 140; ++length) {
    // The number starts again at 1 on each page because it counts the lines already on the current
    // one.
    const int n = static_cast<int>(pages.back().size()) + 1;
    std::string body;
    while (body.size() + std::to_string(n).size() + 1 < static_cast<std::size_t>(length)) body += words;
    // Leaves room for the number and one separator, so the line has exactly the wanted length: 12
    // characters with number 10 leave 9 for the body. A blank at the end becomes "z" below, so
    // that the expected text does not hang on how trailing blanks are treated.
    body.resize(static_cast<std::size_t>(length) - std::to_string(n).size() - 1);
    while (body.back() == ' ') body.back() = 'z';
    std::string line = std::to_string(n) + " " + body;
    // Replaces the blank after the number, so the expected text stays the same as for a blank.
    if (length % 5 == 0) line[line.find(' ')] = '\t';
    // The remainder picks the line end: length 3 takes "\n", 4 takes "\r\n" and 5 takes "\r".
    text += line + ends[length % 3];
    pages.back().push_back(std::to_string(n) + "|" + body);
    if (n == 20) {
      text += "\f";
      pages.emplace_back();
    }
  }
  auto parsed = parse_transcript(text, {});
  ASSERT_EQ(parsed.image.pages.size(), pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(page_lines(parsed.image, i), pages[i]) << i;
}

TEST(TranscriptParser, GapInPageNumbersKeepsPrintedNumbers) {
  auto parsed = parse({"Page 10", "1 Ten", "\f", "Page 12", "1 Twelve", "2 More"});
  const auto& image = parsed.image;
  EXPECT_EQ(image.first_page, 10);
  // Printed pages 10 and 12 give three image pages, with an empty one at index 1 for the missing
  // page 11, so that index plus first_page is still the printed number.
  ASSERT_EQ(image.pages.size(), 3u);
  EXPECT_EQ(page_lines(image, 0), (Lines{"1|Ten"}));
  EXPECT_TRUE(image.pages[1].lines.empty());
  EXPECT_EQ(page_lines(image, 2), (Lines{"1|Twelve", "2|More"}));
  // The fuller page decides: page 10 has one numbered line, page 12 has two.
  EXPECT_EQ(image.lines_per_page, 2);
}

// The text is one string because these cases depend on exactly where form feeds and line ends
// stand.
struct PageCase {
  const char* name;
  std::string text;
  int first_page;
  std::vector<Lines> pages;
};

class PageBreaks : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageBreaks, PagesAreFound) {
  const PageCase& c = GetParam();
  auto parsed = parse_transcript(c.text, {});
  EXPECT_EQ(parsed.image.first_page, c.first_page);
  // Asserted, since the loop reads the image with the indexes of the expected pages.
  ASSERT_EQ(parsed.image.pages.size(), c.pages.size());
  for (std::size_t i = 0; i < c.pages.size(); ++i) EXPECT_EQ(page_lines(parsed.image, i), c.pages[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageBreaks,
    ::testing::Values(
        PageCase{"FormFeedsWithoutNumbers", "1 a\n2 b\n\f1 c\n2 d\n\f", 1, {{"1|a", "2|b"}, {"1|c", "2|d"}}},
        PageCase{"FormFeedInsideALine", "1 a\n2 b\f1 c\n", 1, {{"1|a", "2|b"}, {"1|c"}}},
        PageCase{"PageHeadersWithoutFormFeeds", "Page 7\n1 a\n2 b\nPage 8\n1 c\n", 7, {{"1|a", "2|b"}, {"1|c"}}},
        PageCase{"BareNumbersAtTheTop",
                 "                 1\n1 a\n2 b\n                 2\n1 c\n2 d\n",
                 1,
                 {{"1|a", "2|b"}, {"1|c", "2|d"}}},
        PageCase{"BareNumberAtTheBottom",
                 "1 a\n2 b\n        41\n\f1 c\n2 d\n        42\n",
                 41,
                 {{"1|a", "2|b"}, {"1|c", "2|d"}}},
        PageCase{"RestartAtLineOne", "1 a\n2 b\n1 c\n2 d\n", 1, {{"1|a", "2|b"}, {"1|c", "2|d"}}},
        PageCase{"CrLfAndPageOfTotal",
                 "PAGE 3 of 9\r\n1 a\r\n2 b\r\n\fPAGE 4 of 9\r\n1 c\r\n",
                 3,
                 {{"1|a", "2|b"}, {"1|c"}}},
        PageCase{"LostNumberOfALastLine",
                 "Page 1\n1 a\n2 b\n3 c\nJane Roe, CSR\n\fPage 2\n1 d\n2 e\nlost third\nJane Roe, CSR\n\f"
                 "Page 3\n1 f\n2 g\nJane Roe, CSR\n",
                 1,
                 {{"1|a", "2|b", "3|c"}, {"1|d", "2|e", "3|lost third"}, {"1|f", "2|g"}}},
        PageCase{"ShortPageBeforeTheLastKeepsItsFooterOut",
                 "Page 1\n1 a\n2 b\n3 c\n4 d\nJane Roe, CSR\n\fPage 2\n1 e\n2 f\nJane Roe, CSR\n\fPage 3\n1 g\n",
                 1,
                 {{"1|a", "2|b", "3|c", "4|d"}, {"1|e", "2|f"}, {"1|g"}}},
        PageCase{"NumberGoingBackIsRenumbered", "Page 5\n1 a\n\fPage 3\n1 b\n", 5, {{"1|a"}, {"1|b"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TranscriptParser, FirstPageOptionMovesEveryPageNumber) {
  ImportOptions options;
  options.first_page = 100;
  auto parsed = parse({"Page 10", "1 a", "Page 12", "1 b"}, options);
  EXPECT_EQ(parsed.image.first_page, 100);
  // The printed numbers still set the distances: 10 and 12 become 100 and 102, with the empty 101
  // between them.
  EXPECT_EQ(parsed.image.pages.size(), 3u);
  // Without printed numbers, the pages are counted on from the option: 100 and 101.
  auto plain = parse({"1 a", "\f", "1 b"}, options);
  EXPECT_EQ(plain.image.first_page, 100);
  EXPECT_EQ(plain.image.pages.size(), 2u);
}

TEST(TranscriptParser, HeaderFieldsAreCutToTheirWidths) {
  ImportOptions options;
  options.witness = "MARGARET ELLINGTON-FAIRWEATHER";
  options.firm = "A firm with a very long name indeed";
  options.date = "04/30/24";
  auto parsed = parse({"1 a"}, options);
  // The first 18 characters of the name; the cut falls just before the hyphen.
  EXPECT_EQ(parsed.image.witness, "MARGARET ELLINGTON");
  // The firm's 35 characters are cut to 26, while the eight of the date fit whole.
  EXPECT_EQ(parsed.image.reporting_firm.size(), 26u);
  EXPECT_EQ(parsed.image.date, "04/30/24");
}

// Each page has one numbered line. The form feed after the last page must not count as a further
// page, or the text of 500 would be refused.
std::string many_pages(int count) {
  std::string text;
  for (int p = 1; p <= count; ++p) text += "Page " + std::to_string(p) + "\n1 text\n\f";
  return text;
}

TEST(TranscriptParser, RefusesWhatAVolumeCannotHold) {
  // Gives the message of the refusal, or "" when the text was accepted. A search in "" finds
  // nothing, so an accepted text fails the checks that look for a message.
  auto refusal = [](const std::string& text) -> std::string {
    try {
      parse_transcript(text, {});
    } catch (const TranscriptRefused& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_EQ(refusal(many_pages(500)), "");
  EXPECT_NE(refusal(many_pages(501)).find("at most 500"), std::string::npos);
  // Only two pages have text, but the numbers span 1 to 501 and the gap between them counts as
  // pages.
  EXPECT_NE(refusal("Page 1\n1 a\n\fPage 501\n1 b\n").find("501 pages"), std::string::npos);
  EXPECT_NE(refusal(many_pages(501)).find("Split"), std::string::npos);

  // One line more than a page can hold, with no page break among them.
  std::string long_page;
  for (int l = 1; l <= 33; ++l) long_page += std::to_string(l) + " text\n";
  EXPECT_NE(refusal(long_page).find("more than 32 numbered lines"), std::string::npos);

  std::string many_words;
  for (int w = 0; w < 6047; ++w) {
    if (w % 250 == 0) many_words += "\f";
    if (w % 10 == 0) many_words += std::to_string(w % 250 / 10 + 1);
    many_words += " w" + std::to_string(w);
    if (w % 10 == 9) many_words += "\n";
  }
  std::string words_refusal = refusal(many_words);
  EXPECT_NE(words_refusal.find("6046 different words"), std::string::npos) << words_refusal;
  EXPECT_NE(words_refusal.find("Split"), std::string::npos);
  // Cutting from the last " w6046" leaves the 6046 words w0 to w6045, which is exactly what fits.
  EXPECT_EQ(refusal(many_words.substr(0, many_words.rfind(" w6046"))), "");

  // Text without a single line number is refused, not imported as unnumbered lines.
  EXPECT_NE(refusal("TITLE PAGE\nno numbers here\n").find("no numbered lines"), std::string::npos);
}

// The real transcript pages of ../shared/realdata, when they are there: every word of every
// numbered line comes back in order, pages keep their printed numbers and gaps.
TEST(TranscriptParser, RealTranscriptPages) {
  std::filesystem::path path = std::filesystem::path(VBTX_SOURCE_DIR) / "../shared/realdata/240430.txt";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real transcript pages here";
  // Binary mode hands the parser the file's bytes with no translation of line ends.
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  auto parsed = parse_transcript(text, {});
  const auto& image = parsed.image;
  EXPECT_EQ(image.first_page, 1655);
  // The last page number follows from the first one and the count: 1655 + 145 - 1 = 1799, with the
  // gaps counted as pages.
  EXPECT_EQ(image.first_page + static_cast<int>(image.pages.size()) - 1, 1799);
  EXPECT_EQ(image.lines_per_page, 25);

  // Compare each page of the source with its image page, word by word.
  std::vector<std::string> source_pages;
  std::size_t start = 0;
  while (start < text.size()) {
    // Splits at form feeds without the parser's help, so that the expected words do not come from
    // the code under test. The last piece ends with the text.
    std::size_t ff = text.find('\f', start);
    if (ff == std::string::npos) ff = text.size();
    source_pages.push_back(text.substr(start, ff - start));
    start = ff + 1;
  }
  int compared = 0;
  for (const auto& source : source_pages) {
    std::istringstream lines(source);
    std::string line;
    int page = 0;
    std::vector<std::string> expected;
    while (std::getline(lines, line)) {
      // Takes the printed number from a heading such as "Page 1698", which then falls out below
      // because its first blank is at index 4.
      if (line.rfind("Page ", 0) == 0) page = std::stoi(line.substr(5));
      // A numbered line has one or two characters before its first blank; others are headers or
      // footers and give no expected words.
      std::size_t space = line.find(' ');
      if (space == std::string::npos || space > 2) continue;
      std::string number = line.substr(0, space);
      // "l" and "I" are let through because they stand for a misread 1, whose line must not be
      // lost.
      if (number.find_first_not_of("0123456789lI") != std::string::npos) continue;
      for (auto& w : words_of(line.substr(space))) expected.push_back(w);
    }
    // A piece without a "Page" heading has no image page to be compared with.
    if (page == 0) continue;
    std::vector<std::string> got;
    int numbered = 0;
    // Page 1698 is at index 1698 - 1655 = 43. at() throws when the image has no such page.
    const ImagePage& image_page = image.pages.at(static_cast<std::size_t>(page - image.first_page));
    for (const auto& l : image_page.lines) {
      numbered += l.numbered;
      // The tokens are turned back into text and cut by the same words_of as the source.
      // Unnumbered lines are included, so a header kept by mistake would add words and break the
      // comparison.
      for (auto& w : words_of(line_text(image_page.tokens_of(l), image.words))) got.push_back(w);
    }
    EXPECT_EQ(got, expected) << "page " << page;
    EXPECT_EQ(numbered, 25) << "page " << page;
    ++compared;
  }
  // Makes sure that the loop did compare pages; if the headings were not recognized, each one
  // would be skipped and nothing would fail.
  EXPECT_EQ(compared, 60);
  bool found_l = false;
  // The source has an "l" for the 1 at the top of page 1698, and its repair must be reported with
  // the printed page number.
  for (const auto& r : parsed.repairs) found_l |= describe(r) == "page 1698 line 1: line number \"l\" read as 1";
  EXPECT_TRUE(found_l);
}

}  // namespace
}  // namespace vbtx::importer
