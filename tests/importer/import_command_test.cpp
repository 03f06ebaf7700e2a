// `vbtx import` as a user runs it: several files in one command, and a volume converted again
// inside an indexed case, searched with the master index on.

#include <gtest/gtest.h>

#include <string>

#include "cli/vbtx_runner.h"
#include "importer/annotated_volume.h"
#include "platform/files.h"
#include "viewer/annotation_file.h"

namespace vbtx::importer {
namespace {

using vbtx::testing::CommandDirectory;
using vbtx::testing::CommandRun;

// Puts `word` once on each of the four lines of a page, so a search for it must give four hits per
// page: 3 pages give 12. Each page, the last included, ends in a form feed.
std::string transcript(const std::string& word, int pages) {
  std::string text;
  for (int p = 1; p <= pages; ++p) {
    text += "Page " + std::to_string(p) + "\n";
    for (int n = 1; n <= 4; ++n)
      text += std::to_string(n) + " Q. Was the " + word + " there on line " + std::to_string(n) + "?\n";
    text += "\f";
  }
  return text;
}

class ImportCommandTest : public ::testing::Test {
 protected:
  CommandRun vbtx(const std::vector<std::string>& args) { return vbtx::testing::run_vbtx(dir.path(), args, io.path()); }
  // The hit count of `vbtx search REAL word` (its last line: "N hits").
  std::string hits(const std::string& word, bool index) {
    // Searches use the master index unless --no-index is given, so the two settings of `index` can
    // be compared on the same word.
    std::vector<std::string> args = {"search", "REAL", word};
    if (!index) args.push_back("--no-index");
    CommandRun r = vbtx(args);
    auto lines = r.lines();
    // A command that printed nothing yields its error text instead of a count, so a failed
    // comparison shows the reason.
    return lines.empty() ? r.err : lines.back();
  }
  // The files of a test live in `dir`; run_vbtx is given `io` separately, so the directory a test
  // looks through is `dir` alone.
  CommandDirectory dir, io;
};

TEST_F(ImportCommandTest, SeveralFilesBecomeTheDocumentsNamedAfterThemAndABadNameStopsOnlyItsFile) {
  replace_file(dir / "smith.txt", transcript("car", 2));
  replace_file(dir / "jones.txt", transcript("boat", 3));
  replace_file(dir / "bad name.txt", transcript("bike", 1));
  // The explicit length of 16 is needed because the text contains zero bytes, at the first of
  // which a plain C string would end. The literal is split after \x7f because the E that follows
  // would otherwise be read as another hex digit.
  replace_file(dir / "binary.txt", std::string("\x7f"
                                               "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                                               16));
  // The refused files stand second and last, so jones.txt proves that the run goes on after a
  // refusal. The status is 1 even though two files were imported.
  CommandRun r = vbtx({"import", "smith.txt", "bad name.txt", "jones.txt", "binary.txt", "--volume", "2"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(file_exists(dir / "SMITH.X2"));
  EXPECT_TRUE(file_exists(dir / "JONES.X2"));
  EXPECT_NE(r.out.find("SMITH volume 2: pages 1 to 2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("JONES volume 2: pages 1 to 3"), std::string::npos) << r.out;
  // The document name is the file name without its extension, in upper case; the message gives
  // both so the user can find the file.
  EXPECT_NE(r.err.find("bad name.txt: the document name \"BAD NAME\" cannot be used"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("binary.txt: the transcript is refused: the file is not a plain-text transcript"),
            std::string::npos)
      << r.err;
  // Only imported files count towards the pages: 2 of smith.txt and 3 of jones.txt.
  EXPECT_NE(r.out.find("2 of 4 files imported (5 pages)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2 refused."), std::string::npos) << r.out;
}

TEST_F(ImportCommandTest, AReplacedVolumeOfAnIndexedCaseIsFoundWithTheIndexOn) {
  replace_file(dir / "old.txt", transcript("car", 3));
  replace_file(dir / "new.txt", transcript("zeppelin", 4));
  ASSERT_EQ(vbtx({"case", "new", "REAL", "Real v. Test"}).status, 0);
  // The order matters: the volume is imported before it is added to the case, and added before the
  // index is built. The 12 hits below confirm that starting point.
  ASSERT_EQ(vbtx({"import", "old.txt", "--name", "DOC1"}).status, 0);
  ASSERT_EQ(vbtx({"case", "add", "REAL", "DOC1", "1"}).status, 0);
  ASSERT_EQ(vbtx({"index", "REAL"}).status, 0);
  ASSERT_EQ(hits("car", true), "12 hits");

  // From here until the next indexing run the index still describes the old text, while the volume
  // holds the new one.
  CommandRun r = vbtx({"import", "new.txt", "--name", "DOC1", "--replace"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("DOC1 volume 1 is in case REAL: it will be searched without the master index until the "
                       "next indexing run."),
            std::string::npos)
      << r.out;
  // 4 pages of 4 lines give 16 hits. Equal counts with and without the index show that the
  // replaced volume is searched in its own text and not missed through outdated index entries.
  EXPECT_EQ(hits("zeppelin", true), "16 hits");
  EXPECT_EQ(hits("zeppelin", false), "16 hits");
  CommandRun list = vbtx({"case", "list", "REAL"});
  ASSERT_GE(list.lines().size(), 3u);
  EXPECT_NE(list.lines()[2].find("1  to     4   *"), std::string::npos) << list.out;  // new pages, not indexed

  ASSERT_EQ(vbtx({"index", "REAL"}).status, 0);
  EXPECT_EQ(hits("zeppelin", true), "16 hits");
  // Indexing again must also drop what the old text left behind, or "car" would still be found.
  EXPECT_EQ(hits("car", true), "0 hits");
}

// Many files converted again in one command: each volume is put in place with its group,
// keeps its annotation file as it was, and its messages come in the order of the files.
TEST_F(ImportCommandTest, SeveralFilesConvertedAgainKeepTheirAnnotationsAndReportInFileOrder) {
  const std::vector<std::string> names = {"d1", "d2", "d3", "d4", "d5", "d6"};
  // The same argument list serves both commands; the second one only adds --replace.
  std::vector<std::string> args = {"import"};
  for (const auto& n : names) {
    replace_file(dir / (n + ".txt"), transcript("car", 2));
    args.push_back(n + ".txt");
  }
  ASSERT_EQ(vbtx(args).status, 0);
  ASSERT_EQ(vbtx({"case", "new", "REAL", "Real v. Test"}).status, 0);
  // Only D4 joins the case, so the notice about the master index belongs to D4, and the final
  // search counts hits in D4 alone.
  ASSERT_EQ(vbtx({"case", "add", "REAL", "D4", "1"}).status, 0);
  ASSERT_EQ(vbtx({"index", "REAL"}).status, 0);
  {
    // The enclosing block destroys the AnnotationFile before D2.E1 is read below and before the
    // import command works on that volume.
    AnnotationFile e(dir / "D2.E1");
    ASSERT_EQ(e.add_annotation(testing::stored(2), AnnotationType::note, "kept"), AnnotationOutcome::done);
  }
  const std::string annotations = read_file(dir / "D2.E1");
  for (const auto& n : names) replace_file(dir / (n + ".txt"), transcript("zeppelin", 3));
  args.push_back("--replace");

  CommandRun r = vbtx(args);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = r.lines();
  // Collects the volumes in the order their reports were printed, so a report out of turn fails
  // the comparison as surely as a missing one.
  std::vector<std::string> volumes;
  for (const auto& line : lines)
    if (line.find(": pages 1 to 3") != std::string::npos) volumes.push_back(line.substr(0, line.find(':')));
  EXPECT_EQ(volumes, (std::vector<std::string>{"D1 volume 1", "D2 volume 1", "D3 volume 1", "D4 volume 1",
                                               "D5 volume 1", "D6 volume 1"}))
      << r.out;
  // Matching one unbroken text up to "D5 volume 1:" proves that the messages of D4 stay together,
  // with nothing from another file between them.
  EXPECT_NE(r.out.find("D4 volume 1: pages 1 to 3, 4 lines per page, 12 numbered lines, 6 indexed words\n"
                       "The annotations of the earlier conversion are kept.\n"
                       "D4 volume 1 is in case REAL: it will be searched without the master index until the "
                       "next indexing run.\nD5 volume 1:"),
            std::string::npos)
      << r.out;
  ASSERT_FALSE(lines.empty());
  // 6 files of 3 pages make 18. Only the first 36 characters, up to "in ", are compared; what
  // follows them is left open.
  EXPECT_EQ(lines.back().substr(0, 36), "6 of 6 files imported (18 pages) in ") << lines.back();
  EXPECT_EQ(read_file(dir / "D2.E1"), annotations);
  EXPECT_EQ(testing::flags_and_markers(dir / "D2.T1"), (std::vector<std::string>{"1:2=4"}));
  EXPECT_EQ(hits("zeppelin", true), "12 hits");
  // A name ending in "~" is a temporary or a journal, so finding one would mean that a replacement
  // was not completed.
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_NE(e.path().filename().string().back(), '~') << e.path();
}

}  // namespace
}  // namespace vbtx::importer
