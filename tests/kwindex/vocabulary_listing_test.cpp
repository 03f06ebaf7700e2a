// The vocabulary listing: the parameter and its options, the master listing with and without
// documents and occurrences, and the listing by document.

#include <gtest/gtest.h>

#include "support/cups_scheduler.h"

#include "kwindex/vocabulary_parameter.h"
#include "kwindex_fixture.h"
#include "support/child_process.h"

namespace vbtx {
namespace {

using testing::fkey;
using testing::header_lines;
using testing::KwindexFixture;
using testing::make_image;

std::string spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST(VocabularyParameter, LowerCaseAndOptions) {
  struct Case {
    const char* typed;
    const char* text;
    VocabularyOption option;
    const char* suffix;
  };
  // An option is recognised in either case and at any place in the text, and is cut out of it.
  // When two are typed both are removed, and the one looked for last decides.
  for (const Case& c : {
           Case{"Smith", "smith", VocabularyOption::none, ""}, Case{"smith", "smith", VocabularyOption::none, ""},
           Case{"SMI*\\D", "smi*", VocabularyOption::documents, " \\D"},
           Case{"\\o*son", "*son", VocabularyOption::occurrences, " \\O"},
           Case{"*ght*\\V", "*ght*", VocabularyOption::by_document, " \\V"},
           Case{"a\\v\\d", "a", VocabularyOption::by_document, " \\V"},   // \v is looked for last
           Case{"a\\d\\d", "a\\d", VocabularyOption::documents, " \\D"},  // only the first goes
           Case{"\\C", "", VocabularyOption::condensed, " \\C"},
           Case{"\\c\\o", "", VocabularyOption::condensed, " \\C"},  // \c is looked for after \o
       }) {
    const VocabularyParameter p = parse_vocabulary_parameter(c.typed);
    EXPECT_EQ(p.text, c.text) << c.typed;
    EXPECT_EQ(p.option, c.option) << c.typed;
    // The suffix brings its own leading blank, so it can be put straight after the title and is
    // empty when there is no option.
    EXPECT_EQ(p.title_suffix(), c.suffix) << c.typed;
  }
}

TEST(VocabularyParameter, WildcardPatterns) {
  struct Case {
    const char* pattern;
    const char* word;
    bool matches;
  };
  // A star is a wildcard only at the beginning or end of the pattern. In the middle it is an
  // ordinary character, so "a*b" matches the word "a*b" but not "ab".
  for (const Case& c : {Case{"smith", "smith", true}, Case{"smith", "smiths", false}, Case{"smi*", "smiths", true},
                        Case{"smi*", "asmith", false}, Case{"*son", "jackson", true}, Case{"*son", "sons", false},
                        Case{"*ght*", "lighter", true}, Case{"*ght*", "gh", false}, Case{"*", "anything", true},
                        Case{"a*b", "a*b", true}, Case{"a*b", "ab", false}}) {
    EXPECT_EQ(WordPattern::from(c.pattern).matches(c.word), c.matches) << c.pattern << " " << c.word;
  }
}

// SetUp writes a case of three documents and selects two. "smith" is in all three, so a count that
// wrongly took in DOC3 would show at once.
class VocabularyListingTest : public ::testing::Test, public KwindexFixture {
 protected:
  void SetUp() override {
    // Replaces the keyword index type that the fixture's constructor puts into the block.
    block.report_type = 2;
    // DOC1 and DOC2 selected; DOC3 holds "zebra" only and stays out of the selection.
    write_case({make_image({{"smith said", "light"}, {"smith jackson"}}, "ADAMS"),
                make_image({{"smithers light", "lighter smith"}}, "BAKER"), make_image({{"zebra smith"}}, "CLARK")},
               {1, 2});
  }
  // Types the parameter at once (the entry starts on entering the screen), prints it, leaves.
  std::vector<std::string> listing(const std::string& parameter) {
    // A test that lists twice removes the printer file between the calls, so that what is read the
    // second time can only come from the second run.
    keys.type(parameter).press_character(keychar::enter).press_extended(fkey(7)).press_extended(scan::f10);
    EXPECT_EQ(run(), Chain::to(program_name::report_menu));
    return printed();
  }
  // The expected line of the master listing: the word in 46 columns, the number of documents in 3.
  // It works for counts up to 999; with four digits 3 - n.size() would wrap round.
  static std::string word_line(const std::string& word, int count) {
    std::string w = word;
    w.resize(46, ' ');
    std::string n = std::to_string(count);
    return w + std::string(3 - n.size(), ' ') + n;
  }
  // The expected document line under a word. Unlike the keyword report's line it is indented by 6
  // and names the volume.
  static std::string document_line(const std::string& witness) {
    std::string w = witness;
    w.resize(18, ' ');
    return spaces(6) + w + " vol 1   01/02/93";
  }
};

TEST_F(VocabularyListingTest, EveryWordOfTheSelectionWithItsDocumentCount) {
  const auto lines = listing("*");
  // The carriage return sent to the printer first goes out as CR LF.
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], " ");
  EXPECT_EQ(lines[3], "VOCABULARY LISTING");
  const std::vector<std::string> body(lines.begin() + 6, lines.end());
  // The number counts documents, not occurrences: "smith" stands twice in ADAMS and once in BAKER
  // and gives 2. "zebra" is missing because only DOC3 has it.
  EXPECT_EQ(body,
            (std::vector<std::string>{word_line("jackson", 1), word_line("light", 2), word_line("lighter", 1),
                                      word_line("said", 1), word_line("smith", 2), word_line("smithers", 1), "\x0C"}));
}

TEST_F(VocabularyListingTest, ThePrintJobIsNamedAfterTheListing) {
  testing::CupsScheduler cups;
  if (!cups.running()) GTEST_SKIP() << cups.why_not();
  // The fixture points this setting at a file; it has to go for the listing to reach the
  // scheduler.
  settings_map.erase("VBTX_PRINTER");  // the scheduler's default destination
  settings_map["VBTX_PRINT_FORMAT"] = "text";
  keys.type("*").press_character(keychar::enter).press_extended(fkey(7)).press_extended(scan::f10);
  EXPECT_EQ(run(), Chain::to(program_name::report_menu));
  const auto jobs = cups.wait_for_jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0].title.starts_with("VBTX VOCABULARY LISTING")) << jobs[0].title;
  // A word from the listing's body shows that the job carries the report itself and not just its
  // title.
  EXPECT_NE(jobs[0].bytes.find("smithers"), std::string::npos);
}

TEST_F(VocabularyListingTest, TheListingReadsTheMasterIndexAsAnotherStationsRunLeftIt) {
  // DOC4 joins the case and the selection after this program opened the master index; the
  // other station's indexing run then merges it, putting a new dictionary in place.
  write_document_set(make_image({{"quagga smith"}}, "DAVIS"), directory, "DOC4", 1);
  DocumentRecord::Fields f;
  f.name = "DOC4";
  f.volume = 1;
  f.witness = "DAVIS";
  f.date = "01/02/93";
  // The record must be in the case file before select, which reads the serial and the index flag
  // from it. The return value is the new document's number, used in the next line.
  ASSERT_EQ(add_document(channels.case_file, DocumentRecord::make_new(f), "SMITH V. JONES"), 4);
  select({1, 2, 4});
  // The child returns 0 only if its run indexed exactly one document, the new DOC4. This process
  // keeps the channels it opened in SetUp, so the listing has to find the merged index by itself.
  testing::ChildProcess other([&](const auto&) { return index_case(directory, "SMITH").indexed == 1 ? 0 : 1; });
  // Waiting here makes sure that the merge is finished before the listing starts.
  ASSERT_EQ(other.wait(), 0);
  const auto lines = listing("*");
  ASSERT_GE(lines.size(), 6u);
  // "quagga" appears and "smith" rises to 3, for DOC1, DOC2 and DOC4; DOC3 is still left out.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()),
            (std::vector<std::string>{word_line("jackson", 1), word_line("light", 2), word_line("lighter", 1),
                                      word_line("quagga", 1), word_line("said", 1), word_line("smith", 3),
                                      word_line("smithers", 1), "\x0C"}));
}

TEST_F(VocabularyListingTest, WildcardsSelectTheWords) {
  struct Case {
    const char* parameter;
    std::vector<std::string> words;
  };
  for (const Case& c : {Case{"Smith", {"smith"}}, Case{"smi*", {"smith", "smithers"}}, Case{"*son", {"jackson"}},
                        Case{"*ght*", {"light", "lighter"}}, Case{"zebra", {}}}) {
    // Each round must read its own output only. In the first round there is no file yet, and
    // remove then just returns false.
    std::filesystem::remove(printer_file());
    keys.type(c.parameter).press_character(keychar::enter).press_extended(fkey(7)).press_extended(scan::f10);
    run();
    const auto lines = printed();
    std::vector<std::string> words;
    // Runs from the first body line to the one before the closing form feed. Writing i + 1 <
    // size() avoids size() - 1, which would wrap for an empty list.
    for (std::size_t i = 6; i + 1 < lines.size(); ++i) words.push_back(lines[i].substr(0, lines[i].find(' ')));
    EXPECT_EQ(words, c.words) << c.parameter;
  }
}

TEST_F(VocabularyListingTest, DocumentNamesAndOccurrences) {
  // With document names the word line has no count: it is the word filled up to 46 columns, and
  // each document line is followed by an empty one.
  auto lines = listing("smith\\D");
  EXPECT_EQ(lines[3], "VOCABULARY LISTING \\D");
  EXPECT_EQ(
      std::vector<std::string>(lines.begin() + 6, lines.end()),
      (std::vector<std::string>{"smith" + spaces(41), document_line("ADAMS"), "", document_line("BAKER"), "", "\x0C"}));
  std::filesystem::remove(printer_file());
  // The total counts whole words in one document. ADAMS has "smith" on 1: 1 and 2: 1; BAKER has it
  // on 1: 2 only, since "smithers" on its first line does not count.
  lines = listing("smith\\o");
  EXPECT_EQ(lines[3], "VOCABULARY LISTING \\O");
  EXPECT_EQ(
      std::vector<std::string>(lines.begin() + 6, lines.end()),
      (std::vector<std::string>{
          "smith" + spaces(41), document_line("ADAMS") + "      Total occurs = 2 ", spaces(10) + "     1: 1     2: 1",
          "", document_line("BAKER") + "      Total occurs = 1 ", spaces(10) + "     1: 2", "", "\x0C"}));
}

TEST_F(VocabularyListingTest, ListingByDocument) {
  const auto lines = listing("*\\v");
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[3], "VOCABULARY LISTING \\V");
  // After the header: two line feeds and a line end, the document's line, then the entries,
  // the first directly after the heading and then two to a line after the margin.
  auto entry = [](const std::string& word, int count) {
    // Margin 3, word 30, a blank and the count in 4 make each entry 38 columns wide. The count
    // here is of occurrences within the document, not of documents.
    std::string w = word;
    w.resize(30, ' ');
    std::string n = std::to_string(count);
    return "   " + w + " " + std::string(4 - n.size(), ' ') + n;
  };
  const std::vector<std::string> body(lines.begin() + 6, lines.end());
  // printed_lines splits at CR LF only, so bare line feeds stay inside a line. A half-filled entry
  // line is not ended first: the two line feeds before BAKER stick to the "smith" entry, and the
  // final form feed sticks to "smithers".
  EXPECT_EQ(body, (std::vector<std::string>{
                      "\n\n",
                      "ADAMS              vol 1    01/02/93",
                      entry("jackson", 1),
                      entry("light", 1) + entry("said", 1),
                      entry("smith", 2) + "\n\n",
                      "BAKER              vol 1    01/02/93",
                      entry("light", 1),
                      entry("lighter", 1) + entry("smith", 1),
                      entry("smithers", 1) + "\x0C",
                  }));
}

TEST_F(VocabularyListingTest, ByDocumentExactWordAndDigitGroup) {
  auto lines = listing("Smith\\V");
  std::size_t entries = 0;
  // The blank after the word keeps "smithers" out, and the case title does not match because it is
  // in capitals. One line for each selected document remains.
  for (const auto& l : lines) entries += l.find("smith ") != std::string::npos ? 1 : 0;
  EXPECT_EQ(entries, 2u);
  std::filesystem::remove(printer_file());
  // A pattern beginning with a digit searches letter group 1, which holds no word here.
  lines = listing("1*\\V");
  // Both documents still get their heading. With no entry left open, the line feeds and the form
  // feed stand on lines of their own.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()),
            (std::vector<std::string>{"\n\n", "ADAMS              vol 1    01/02/93", "\n\n",
                                      "BAKER              vol 1    01/02/93", "\x0C"}));
}

TEST_F(VocabularyListingTest, LongWordIsCutTo43) {
  const std::string long_word(50, 'q');
  // Writes the case again over the one from SetUp; without a list of numbers, its only document is
  // selected.
  write_case({make_image({{long_word}}, "ADAMS")});
  const auto lines = listing("q*");
  ASSERT_GE(lines.size(), 7u);
  // 43 letters and a count set right in 6 columns give 49, the same width as word_line, so the
  // counts stay in one column.
  EXPECT_EQ(lines[6], std::string(43, 'q') + "     1");
}

TEST_F(VocabularyListingTest, EmptyParameterPrintsNothingAndTheScreenShowsItsTexts) {
  // Enter is pressed with nothing typed, so the parameter stays empty. The texts are read after
  // F7, which shows that the program is still on this screen.
  keys.press_character(keychar::enter)
      .press_extended(fkey(7))
      .then([this] {
        EXPECT_EQ(text(6, 2, 14), "SEARCH FOR >  ");
        EXPECT_EQ(text(6, 16, 25), std::string(25, '_'));
        EXPECT_EQ(text(6, 61, 18), "SEND REPORT TO <P>");
        EXPECT_EQ(text(3, 31, 18), "VOCABULARY LISTING");
        EXPECT_EQ(text(2, 58, 19), "\\D = Incl Doc names");
        EXPECT_EQ(row(25).substr(0, 79),
                  "1=Enter search parameter            6=ChgDev  7=PrtRpt                  10=Exit");
      })
      .press_extended(scan::f10);
  EXPECT_EQ(run(), Chain::to(program_name::report_menu));
  EXPECT_FALSE(file_exists(printer_file()));
}

TEST_F(VocabularyListingTest, CondensedOptionWritesAPdfForEverySelectedDocument) {
  // The option alone leaves an empty search text, yet F7 does its work here, unlike with an empty
  // parameter. The Enter after the message clears the way for F10.
  keys.type("\\c")
      .press_character(keychar::enter)
      .then([this] { EXPECT_EQ(text(2, 5, 19), " \\C = Condensed PDF"); })
      .press_extended(fkey(7))
      .then([this] { EXPECT_EQ(text(24, 2, 56), "2 condensed transcripts written: DOC1-1.PDF, DOC2-1.PDF."); })
      .press_character(keychar::enter)
      .press_extended(scan::f10);
  EXPECT_EQ(run(), Chain::to(program_name::report_menu));
  // DOC3 is not selected; nothing goes to the printer.
  EXPECT_TRUE(file_exists(path("DOC1-1.PDF")));
  EXPECT_TRUE(file_exists(path("DOC2-1.PDF")));
  EXPECT_FALSE(file_exists(path("DOC3-1.PDF")));
  EXPECT_FALSE(file_exists(printer_file()));
  // PDF files begin with this signature, so the check tells a real document from an empty or plain
  // text file.
  EXPECT_EQ(read_file(path("DOC1-1.PDF")).substr(0, 5), "%PDF-");
}

}  // namespace
}  // namespace vbtx
