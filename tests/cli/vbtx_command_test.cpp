// The commands for users and scripts, run as the real vbtx executable in a scratch program
// directory: `vbtx case new|add|list`, `vbtx index`, `vbtx search`, and the exit statuses of
// `vbtx import` and `vbtx export`.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/vbtx_runner.h"
#include "platform/files.h"
#include "viewer/document_image.h"
#include "viewer/document_writer.h"

namespace vbtx {
namespace {

namespace fs = std::filesystem;
using testing::CommandDirectory;
using testing::CommandRun;

// A volume whose page first_page + p, line l + 1 holds the words pages[p][l] (one line may
// hold several words, separated by blanks).
DocumentImage volume(const std::string& witness, int first_page, const std::vector<std::vector<std::string>>& pages) {
  DocumentImage image;
  image.reporting_firm = "ACME REPORTING";
  image.case_name = "SMITH V. JONES";
  image.witness = witness;
  image.date = "01/02/93";
  image.reporter = "MARY LOU";
  image.lines_per_page = 25;
  image.first_page = first_page;
  for (int i = 0; i < 300; ++i) image.words.push_back("common" + std::to_string(1000 + i));
  auto word_number = [&](const std::string& w) {
    auto at = std::find(image.words.begin() + 300, image.words.end(), w);
    if (at == image.words.end()) at = image.words.insert(image.words.end(), w);
    return token_value::first_word + static_cast<int>(at - image.words.begin());
  };
  for (const auto& lines : pages) {
    ImagePage page;
    int number = 0;
    for (const auto& text : lines) {
      page.add_line(true, ++number);
      std::size_t from = 0;
      while (from < text.size()) {
        std::size_t blank = text.find(' ', from);
        if (blank == std::string::npos) blank = text.size();
        if (blank > from) page.add_token({word_number(text.substr(from, blank - from)), 0});
        from = blank + 1;
      }
    }
    image.pages.push_back(page);
  }
  return image;
}

// Where a line of `vbtx case list` holds the index mark "*".
constexpr std::size_t mark_column = 57;

class VbtxCommandTest : public ::testing::Test {
 protected:
  CommandRun vbtx(const std::vector<std::string>& args) { return testing::run_vbtx(dir.path(), args, io.path()); }

  // ADAMS volume 1 (witness JOHN ADAMS, pages from 10) and BROWN volume 1 (MARY BROWN).
  void write_documents() {
    write_document_set(volume("JOHN ADAMS", 10, {{"apple pear", "contract", "apple"}}), dir.path(), "ADAMS", 1);
    write_document_set(volume("MARY BROWN", 1, {{"pear"}, {"apple"}}), dir.path(), "BROWN", 1);
  }
  // Case SMITH with ADAMS and BROWN, not yet indexed.
  void make_case() {
    write_documents();
    ASSERT_EQ(vbtx({"case", "new", "SMITH", "SMITH V. JONES"}).status, 0);
    ASSERT_EQ(vbtx({"case", "add", "SMITH", "ADAMS", "1"}).status, 0);
    ASSERT_EQ(vbtx({"case", "add", "SMITH", "BROWN", "1"}).status, 0);
  }
  // The document lines of `vbtx case list SMITH` (behind the title and the column header).
  std::vector<std::string> listed_documents() {
    const CommandRun list = vbtx({"case", "list", "SMITH"});
    EXPECT_EQ(list.status, 0) << list.err;
    auto lines = list.lines();
    EXPECT_GE(lines.size(), 2u);
    if (lines.size() < 2) return {};
    return std::vector<std::string>(lines.begin() + 2, lines.end());
  }

  CommandDirectory dir;  // the program directory
  CommandDirectory io;   // the output streams of the runs
};

TEST_F(VbtxCommandTest, CaseIndexAndSearchFromNewCaseToHits) {
  write_documents();
  CommandRun r = vbtx({"case", "new", "smith", "SMITH V. JONES"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Case file SMITH has been created\n");
  for (const char* name : {"SMITH.CAS", "SMITH.DIC", "SMITH.DIX", "VBTX.CTL"})
    EXPECT_TRUE(file_exists(dir / name)) << name;

  // BROWN is added first; the listing is in witness order all the same.
  for (const char* name : {"BROWN", "ADAMS"}) {
    r = vbtx({"case", "add", "SMITH", name, "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "THIS DOCUMENT HAS BEEN ADDED TO THE CASE FILE.\n");
  }
  r = vbtx({"case", "list", "SMITH"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> before = {
      "    SMITH V. JONES",
      "       WITNESS           VOL#  T-DATE   -- PAGES --        FILENAME            ",
      "     1 JOHN ADAMS         1   01/02/93    10  to    10   *  ADAMS             ",
      "     2 MARY BROWN         1   01/02/93     1  to     2   *  BROWN             ",
  };
  EXPECT_EQ(r.lines(), before);

  r = vbtx({"index", "SMITH"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines(),
            (std::vector<std::string>{"Indexing ADAMS vol 1  doc # 1     3  words.",
                                      "Indexing BROWN vol 1  doc # 2     2  words.", "2 documents indexed."}));
  // The "*" marks are gone, and a second run has nothing to do.
  auto after = before;
  after[2][mark_column] = ' ';
  after[3][mark_column] = ' ';
  EXPECT_EQ(vbtx({"case", "list", "SMITH"}).lines(), after);
  r = vbtx({"index", "SMITH"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "0 documents indexed.\n");

  const struct {
    std::vector<std::string> args;
    std::vector<std::string> lines;
  } searches[] = {
      {{"search", "SMITH", "apple"},
       {"   1  JOHN ADAMS           1     10: 1", "   1  JOHN ADAMS           1     10: 3",
        "   2  MARY BROWN           1      2: 1", "3 hits"}},
      {{"search", "SMITH", "apple", "--no-index"},
       {"   1  JOHN ADAMS           1     10: 1", "   1  JOHN ADAMS           1     10: 3",
        "   2  MARY BROWN           1      2: 1", "3 hits"}},
      {{"search", "SMITH", "apple", "--select", "2"}, {"   2  MARY BROWN           1      2: 1", "1 hits"}},
      {{"search", "SMITH", "con*"}, {"   1  JOHN ADAMS           1     10: 2", "1 hits"}},
      {{"search", "SMITH", "apple pear"}, {"   1  JOHN ADAMS           1     10: 1", "1 hits"}},
      {{"search", "SMITH", "zebra"}, {"0 hits"}},
  };
  for (const auto& s : searches) {
    r = vbtx(s.args);
    // As grep: 0 when there are hits, 1 when there are none.
    EXPECT_EQ(r.status, s.lines.size() > 1 ? 0 : 1) << s.args[2] << ": " << r.err;
    EXPECT_EQ(r.lines(), s.lines) << s.args[2];
  }
}

TEST_F(VbtxCommandTest, AnExistingCaseIdIsRefusedAndLeftAlone) {
  make_case();
  const std::string cas = read_file(dir / "SMITH.CAS"), ctl = read_file(dir / "VBTX.CTL");
  for (const char* id : {"SMITH", "smith"}) {
    const CommandRun r = vbtx({"case", "new", id, "ANOTHER TITLE"});
    EXPECT_EQ(r.status, 2) << id;
    EXPECT_EQ(r.err, "vbtx case: This CASE ID already exists\n") << id;
    EXPECT_EQ(r.out, "") << id;
  }
  EXPECT_EQ(read_file(dir / "SMITH.CAS"), cas);
  EXPECT_EQ(read_file(dir / "VBTX.CTL"), ctl);
  EXPECT_EQ(listed_documents().size(), 2u);
}

TEST_F(VbtxCommandTest, AddAllTakesTheDocumentSetsOfADirectoryInNameOrder) {
  ASSERT_EQ(vbtx({"case", "new", "SMITH", "SMITH V. JONES"}).status, 0);
  fs::create_directories(dir / "DOCS");
  // Written out of order; the witnesses sort the other way round from the names.
  write_document_set(volume("ZED", 1, {{"pear"}}), dir / "DOCS", "CLARK", 1);
  write_document_set(volume("YVES", 1, {{"pear"}}), dir / "DOCS", "ADAMS", 2);
  write_document_set(volume("XAVIER", 1, {{"pear"}}), dir / "DOCS", "BAKER", 1);
  write_document_set(volume("WALTER", 1, {{"pear"}}), dir / "DOCS", "ADAMS", 1);
  std::string added = " THIS DOCUMENT HAS BEEN ADDED TO THE CASE FILE.";
  CommandRun r = vbtx({"case", "add", "SMITH", "--all", "DOCS"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines(), (std::vector<std::string>{"DOCS\\ADAMS vol 1:" + added, "DOCS\\ADAMS vol 2:" + added,
                                                 "DOCS\\BAKER vol 1:" + added, "DOCS\\CLARK vol 1:" + added}));
  // The case lists them by witness.
  const auto listed = listed_documents();
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_NE(listed[0].find("WALTER"), std::string::npos);
  EXPECT_NE(listed[3].find("ZED"), std::string::npos);
  EXPECT_NE(listed[3].find("DOCS\\CLARK"), std::string::npos);

  // Adding the directory again refuses every set as a duplicate and changes nothing.
  const std::string cas = read_file(dir / "SMITH.CAS");
  r = vbtx({"case", "add", "SMITH", "--all", "DOCS"});
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines().size(), 4u);
  for (const auto& line : r.lines())
    EXPECT_NE(line.find("This Document ID is already in this case file."), std::string::npos);
  EXPECT_EQ(read_file(dir / "SMITH.CAS"), cas);

  // The sets were indexed from their directory.
  r = vbtx({"index", "SMITH"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines().back(), "4 documents indexed.");
  EXPECT_EQ(vbtx({"search", "SMITH", "pear"}).lines().back(), "4 hits");
}

TEST_F(VbtxCommandTest, AFailingDocumentStopsTheIndexingRunAndKeepsItsMark) {
  make_case();
  // BROWN's dictionary is cut short.
  replace_file(dir / "BROWN.D1", read_file(dir / "BROWN.D1").substr(0, 20));
  CommandRun r = vbtx({"index", "SMITH"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vbtx index: Unable to read header from document dictionary.\n");
  EXPECT_EQ(r.lines().size(), 2u);  // both documents were reached
  const auto listed = listed_documents();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0][mark_column], ' ') << listed[0];
  EXPECT_EQ(listed[1][mark_column], '*') << listed[1];

  // Mended, the document is the one merged by the next run.
  write_document_set(volume("MARY BROWN", 1, {{"pear"}, {"apple"}}), dir.path(), "BROWN", 1);
  r = vbtx({"index", "SMITH"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines(),
            (std::vector<std::string>{"Indexing BROWN vol 1  doc # 2     2  words.", "1 documents indexed."}));
}

TEST_F(VbtxCommandTest, ACutHitListEndsWithThePlusMark) {
  // 220 pages of 25 lines, each holding the word once: 5500 occurrences.
  std::vector<std::vector<std::string>> pages(220, std::vector<std::string>(25, "objection"));
  write_document_set(volume("LONG WITNESS", 1, pages), dir.path(), "LONG", 1);
  ASSERT_EQ(vbtx({"case", "new", "SMITH", "SMITH V. JONES"}).status, 0);
  ASSERT_EQ(vbtx({"case", "add", "SMITH", "LONG", "1"}).status, 0);
  const CommandRun r = vbtx({"search", "SMITH", "objection"});
  EXPECT_EQ(r.status, 0) << r.err;
  const auto lines = r.lines();
  ASSERT_EQ(lines.size(), 5001u);
  EXPECT_EQ(lines.front(), "   1  LONG WITNESS         1      1: 1");
  EXPECT_EQ(lines.back(), "5000+ hits");
}

// For scripts: one record a hit with document, witness, volume, page, line and the line's
// text, and the exit status of grep. A search needs no write access to the folder.
TEST_F(VbtxCommandTest, SearchResultsForScriptsInTabSeparatedAndJsonForm) {
  write_document_set(volume("JOHN \"JACK\" ADAMS", 10, {{"apple pear", "contract", "apple apple"}}), dir.path(),
                     "ADAMS", 1);
  write_document_set(volume("MARY BROWN", 1, {{"pear"}, {"apple"}}), dir.path(), "BROWN", 1);
  ASSERT_EQ(vbtx({"case", "new", "SMITH", "SMITH V. JONES"}).status, 0);
  ASSERT_EQ(vbtx({"case", "add", "SMITH", "ADAMS", "1"}).status, 0);
  ASSERT_EQ(vbtx({"case", "add", "SMITH", "BROWN", "1"}).status, 0);
  ASSERT_EQ(vbtx({"index", "SMITH"}).status, 0);

  CommandRun r = vbtx({"search", "SMITH", "apple", "--format", "tsv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines(), (std::vector<std::string>{"1\tJOHN \"JACK\" ADAMS\t1\t10\t1\tapple pear",
                                                 "1\tJOHN \"JACK\" ADAMS\t1\t10\t3\tapple apple",  // one hit a line
                                                 "2\tMARY BROWN\t1\t2\t1\tapple"}));
  r = vbtx({"search", "SMITH", "pear", "--format", "json", "--select", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "{\"hits\": [\n"
            "  {\"document\": 1, \"witness\": \"JOHN \\\"JACK\\\" ADAMS\", \"volume\": 1, \"page\": 10, \"line\": 1, "
            "\"text\": \"apple pear\"}\n"
            "], \"hit_count\": 1, \"cut\": false}\n");
  for (const char* format : {"text", "tsv", "json"}) {
    r = vbtx({"search", "SMITH", "zebra", "--format", format});
    EXPECT_EQ(r.status, 1) << format;
  }
  EXPECT_EQ(vbtx({"search", "SMITH", "zebra", "--format", "json"}).out,
            "{\"hits\": [], \"hit_count\": 0, \"cut\": false}\n");

  // The same search in a folder where nothing may be written.
  namespace fs = std::filesystem;
  const std::string expected = vbtx({"search", "SMITH", "apple+pear"}).out;
  for (const auto& f : fs::directory_iterator(dir.path())) fs::permissions(f.path(), fs::perms::owner_read);
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  r = vbtx({"search", "SMITH", "apple+pear"});
  fs::permissions(dir.path(), fs::perms::owner_all);
  for (const auto& f : fs::directory_iterator(dir.path()))
    fs::permissions(f.path(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "");
}

TEST_F(VbtxCommandTest, AnImportedTranscriptCanBeAddedIndexedAndSearched) {
  const std::string sample = std::string(VBTX_SOURCE_DIR) + "/samples/halvorsen-ackerly-vol1.txt";
  CommandRun r = vbtx(
      {"import", sample, "--name", "ACKERLY", "--volume", "1", "--witness", "DESMOND ACKERLY", "--date", "04/09/24"});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* name : {"ACKERLY.X1", "ACKERLY.T1", "ACKERLY.D1", "ACKERLY.E1"})
    EXPECT_TRUE(file_exists(dir / name)) << name;
  r = vbtx({"export", "ACKERLY", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("18 Reported by: Ruth Vandermeer"), std::string::npos);

  ASSERT_EQ(vbtx({"case", "new", "HALVORSN", "HALVORSEN V. BRIGHTWATER"}).status, 0);
  ASSERT_EQ(vbtx({"case", "add", "HALVORSN", "ACKERLY", "1"}).status, 0);
  ASSERT_EQ(vbtx({"index", "HALVORSN"}).status, 0);
  r = vbtx({"search", "HALVORSN", "vandermeer"});
  EXPECT_EQ(r.status, 0) << r.err;
  const auto lines = r.lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.back(), std::to_string(lines.size() - 1) + " hits");
  EXPECT_EQ(lines.front().substr(0, 29), "   1  DESMOND ACKERLY      1 ");
}

// Every refusal: the exit status, the message on standard error, nothing on standard output.
TEST_F(VbtxCommandTest, BadInputIsRefusedWithAMessage) {
  make_case();
  const std::string sample = std::string(VBTX_SOURCE_DIR) + "/samples/halvorsen-ackerly-vol1.txt";
  ASSERT_EQ(vbtx({"import", sample, "--name", "ACKERLY", "--volume", "1"}).status, 0);
  const std::string ackerly = read_file(dir / "ACKERLY.X1");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string message;  // a part of standard error
  } cases[] = {
      {{"case"}, 2, "Usage: vbtx case"},
      {{"case", "frob", "SMITH"}, 2, "vbtx case: unknown subcommand \"frob\""},
      {{"case", "new", "SMITH"}, 2, "vbtx case: `case new` takes an ID and a title."},
      {{"case", "new", "TOOLONGID", "TITLE"}, 2, "vbtx case: CASE ID may be 1-8 characters in length."},
      {{"case", "new", "A.B", "TITLE"}, 2, "vbtx case: CASE ID may be 1-8 characters in length."},
      {{"case", "new", "JONES", ""}, 2, "vbtx case: The case title may be 1-26 characters in length."},
      {{"case", "new", "JONES", "A TITLE LONGER THAN TWENTY-SIX"}, 2, "1-26 characters"},
      {{"case", "add", "SMITH", "ADAMS", "100"}, 2, "vbtx case: VOL # is a numeric value from 1-99."},
      {{"case", "add", "SMITH", "ADAMS", "x"}, 2, "vbtx case: VOL # is a numeric value from 1-99."},
      {{"case", "add", "SMITH", "ADAMS"}, 2, "`case add` takes an ID, a document ID and a volume."},
      {{"case", "add", "SMITH", "ADAMS", "1"}, 2, "vbtx case: This Document ID is already in this case file."},
      {{"case", "add", "SMITH", "NOBODY", "1"}, 2, "vbtx case: File not found - NOBODY.X1\n"},
      {{"case", "add", "SMITH", "AD AMS", "1"}, 2, "vbtx case: Document ID may be 1-8 characters in length."},
      {{"case", "add", "JONES", "ADAMS", "1"}, 2, "vbtx case: Case file JONES not found."},
      {{"case", "add", "SMITH", "--all", "NO-SUCH-DIR"}, 2, "is not a directory."},
      {{"case", "list", "JONES"}, 2, "vbtx case: Case file JONES not found."},
      {{"case", "list", "SMITH", "--dir", "/no/such/dir"}, 2, "/no/such/dir is not a directory."},
      {{"index"}, 2, "Usage: vbtx index"},
      {{"index", "JONES"}, 2, "vbtx index: Case file JONES not found."},
      {{"search", "SMITH"}, 2, "Usage: vbtx search"},
      {{"search", "JONES", "apple"}, 2, "vbtx search: there is no case JONES"},
      {{"search", "TOOLONGID", "apple"}, 2, "vbtx search: a case ID has 1 to 8 characters"},
      {{"search", "SMITH", ""}, 2, "vbtx search: the expression \"\" has no word to search for"},
      {{"search", "SMITH", "   "}, 2, "vbtx search: the expression \"   \" has no word to search for"},
      {{"search", "SMITH", "apple", "--select", "1,x"}, 2, "vbtx search: --select takes document numbers"},
      {{"search", "SMITH", "apple", "--select", "2,2"}, 2, "vbtx search: --select names a document twice"},
      {{"search", "SMITH", "apple", "--select", "9"}, 2, "vbtx search: document 9 is not in case SMITH"},
      {{"search", "SMITH", "apple", "--frob"}, 2, "vbtx search: unknown option --frob"},
      {{"search", "SMITH", "of"}, 2, "vbtx search: 'of' is a common word and is not indexed"},
      {{"search", "SMITH", "The of"}, 2, "vbtx search: 'the' is a common word and is not indexed"},
      {{"search", "SMITH", "apple", "--format", "xml"}, 2, "vbtx search: --format takes text, tsv or json"},
      // A case ID is a plain DOS name for every command: none reaches outside the directory.
      {{"case", "new", "../X", "TITLE"}, 2, "vbtx case: "},
      {{"case", "list", "../X"}, 2, "vbtx case: the case ID \"../X\" is not a case"},
      {{"case", "add", "../X", "ADAMS", "1"}, 2, "vbtx case: the case ID \"../X\" is not a case"},
      {{"case", "add", "..\\X", "--all", "."}, 2, "vbtx case: the case ID \"..\\X\" is not a case"},
      {{"case", "list", "/tmp/X"}, 2, "vbtx case: the case ID \"/tmp/X\" is not a case"},
      {{"index", "../X"}, 2, "vbtx index: the case ID \"../X\" is not a case"},
      {{"search", "../X", "apple"}, 2, "vbtx search: the case ID \"../X\" is not a case"},
      {{"search", "A:B", "apple"}, 2, "vbtx search: the case ID \"A:B\" is not a case"},
      // The same host file under another spelling: drive B: is the program directory here.
      {{"case", "add", "SMITH", "B:ADAMS", "1"}, 2, "vbtx case: This Document ID is already in this case file."},
      {{"import"}, 2, "Usage: vbtx import"},
      {{"import", "no-such-file.txt", "--name", "X", "--volume", "1"}, 2, "vbtx import: cannot read the transcript"},
      {{"import", sample, "--name", "X", "--volume", "0"}, 2, "vbtx import: --volume must be a number from 1 to 99"},
      {{"import", sample, "--name", "X", "--volume", "1", "--date", "13/01/24"},
       2,
       "vbtx import: --date must be MM/DD/YY"},
      {{"import", sample, "--name", "NAME.X", "--volume", "1"}, 2, "vbtx import: --name: "},
      {{"import", sample, "--name", "X", "--volume", "1", "--frob"}, 2, "vbtx import: unknown option --frob"},
      {{"import", sample, "--name", "ACKERLY", "--volume", "1"}, 2, "vbtx import: the transcript is refused: "},
      {{"export"}, 2, "Usage: vbtx export"},
      {{"export", "ACKERLY", "0"}, 2, "vbtx export: the volume must be a number from 1 to 99"},
      {{"export", "ACKERLY", "1", "--frob"}, 2, "vbtx export: unknown option --frob"},
      {{"export", "NOBODY", "1"}, 1, "vbtx export: NOBODY: File not found"},
  };
  ::setenv("VBTX_DRIVE_B", dir.path().c_str(), 1);
  for (const auto& c : cases) {
    std::string what;
    for (const auto& a : c.args) what += a + " ";
    const CommandRun r = vbtx(c.args);
    EXPECT_EQ(r.status, c.status) << what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << what << "\n" << r.err;
    EXPECT_EQ(r.out, "") << what;
  }
  ::unsetenv("VBTX_DRIVE_B");
  EXPECT_FALSE(file_exists(dir.path().parent_path() / "X.CAS"));
  // Nothing the refusals touched has changed.
  EXPECT_EQ(read_file(dir / "ACKERLY.X1"), ackerly);
  EXPECT_FALSE(file_exists(dir / "X.X1"));
  EXPECT_FALSE(file_exists(dir / "JONES.CAS"));
  const auto listed = listed_documents();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_NE(listed[0].find('*'), std::string::npos);
}

// A DOS path on a drive that no setting maps, given on the command line or held by the case,
// is bad input whose message names the setting that sets the drive up.
TEST_F(VbtxCommandTest, ADriveThatIsNotSetUpIsBadInputNamingItsSetting) {
  make_case();
  fs::create_directories(dir / "BDRIVE");
  write_document_set(volume("ZED CLARK", 1, {{"pear"}}), dir / "BDRIVE", "CLARK", 1);
  ::setenv("VBTX_DRIVE_B", (dir / "BDRIVE").c_str(), 1);
  ASSERT_EQ(vbtx({"case", "add", "SMITH", "B:CLARK", "1"}).status, 0);
  ::unsetenv("VBTX_DRIVE_B");
  const std::string drive_b = ": drive B: is not set up: set VBTX_DRIVE_B to the folder it stands for.\n";
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"case", "add", "SMITH", "b:nope", "1"}, "vbtx case" + drive_b},
      {{"case", "add", "SMITH", "B:\\DOCS\\CLARK", "1"}, "vbtx case" + drive_b},
      {{"search", "SMITH", "pear"}, "vbtx search" + drive_b},
      {{"annotations", "SMITH"}, "vbtx annotations" + drive_b},
      {{"index", "SMITH"}, "vbtx index" + drive_b},
  };
  for (const auto& c : cases) {
    const CommandRun r = vbtx(c.args);
    EXPECT_EQ(r.status, 2) << c.args[0];
    EXPECT_EQ(r.err, c.err) << c.args[0];
  }
  EXPECT_EQ(listed_documents().size(), 3u);  // the refused documents were not added
}

// Output that cannot be written is an error: a message and a non-zero exit, never an empty
// file and a status of 0.
TEST_F(VbtxCommandTest, AnOutputThatCannotBeWrittenIsAnError) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  make_case();
  const std::vector<std::vector<std::string>> commands = {{"case", "list", "SMITH"},
                                                          {"export", "ADAMS", "1"},
                                                          {"search", "SMITH", "apple"},
                                                          {"index", "SMITH"},
                                                          {"--help"}};
  for (const auto& args : commands) {
    const CommandRun r = testing::run_vbtx(dir.path(), args, io.path(), "/dev/full");
    EXPECT_NE(r.status, 0) << args[0];
    EXPECT_NE(r.err.find("could not be written"), std::string::npos) << args[0] << ": " << r.err;
  }
}

TEST_F(VbtxCommandTest, RefusalsSayWhatIsWrong) {
  make_case();
  // A folder that cannot be written is not a fault of the case ID. (Root may write anywhere
  // but in the kernel's own folders.)
  CommandDirectory locked;
  std::filesystem::path folder = locked.path();
  if (::geteuid() == 0)
    folder = "/sys";
  else
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  CommandRun r = vbtx({"case", "new", "RO", "x", "--dir", folder.string()});
  std::filesystem::permissions(locked.path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vbtx case: The case files cannot be made in " + folder.string() + ": Permission denied\n");

  // A path of more than 18 characters is said to be too long, not an ID of more than 8.
  r = vbtx({"case", "add", "SMITH", "TRANSCRIPTS/SMITHJONES1", "1"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "vbtx case: The document's path and name may be at most 18 characters without the drive; "
            "\"TRANSCRIPTS/SMITHJONES1\" has 23.\n");
  r = vbtx({"case", "add", "SMITH", "AD.AMS", "1"});
  EXPECT_NE(r.err.find("Document ID may be 1-8 characters"), std::string::npos) << r.err;
}

// A .DIX cut below its two header records (by a program older than this one, or a disk
// error) is damage the indexing run cannot mend: the message says how to rebuild it.
TEST_F(VbtxCommandTest, ADamagedMasterIndexNamesTheRepair) {
  make_case();
  std::filesystem::resize_file(dir / "SMITH.DIX", 100);
  CommandRun r = vbtx({"index", "SMITH"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "vbtx index: Unable to read from master case index file.\n"
            "vbtx index: the master index of case SMITH is damaged. Run IDXPURGE for case SMITH, then vbtx index "
            "SMITH again.\n");
}

TEST_F(VbtxCommandTest, HelpGoesToStandardOutputWithStatusZero) {
  for (const char* command : {"case", "index", "search", "import", "export"}) {
    const CommandRun r = vbtx({command, "--help"});
    EXPECT_EQ(r.status, 0) << command;
    EXPECT_EQ(r.out.rfind("Usage: vbtx " + std::string(command), 0), 0u) << command << ": " << r.out;
    EXPECT_EQ(r.err, "") << command;
  }
}

// The command list of `vbtx --help`: every summary starts in one column, and every command
// listed answers --help with its own usage.
TEST_F(VbtxCommandTest, TheCommandListLinesUpAndEveryCommandListedHasItsHelp) {
  const CommandRun help = vbtx({"--help"});
  ASSERT_EQ(help.status, 0);
  const auto lines = help.lines();
  const auto first = std::find(lines.begin(), lines.end(), "Commands:");
  ASSERT_NE(first, lines.end());
  std::vector<std::string> names;
  std::size_t summary_column = 0;
  for (auto line = first + 1; line != lines.end() && !line->empty(); ++line) {
    ASSERT_EQ(line->rfind("  ", 0), 0u) << *line;
    const std::size_t name_end = line->find(' ', 2);
    ASSERT_NE(name_end, std::string::npos) << *line;
    names.push_back(line->substr(2, name_end - 2));
    const std::size_t column = line->find_first_not_of(' ', name_end);
    if (summary_column == 0) summary_column = column;
    EXPECT_EQ(column, summary_column) << *line;
  }
  EXPECT_GE(names.size(), 9u);
  for (const auto& name : names) {
    const CommandRun r = vbtx({name, "--help"});
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.out.rfind("Usage: vbtx " + name, 0), 0u) << name << ": " << r.out;
  }
}

}  // namespace
}  // namespace vbtx
