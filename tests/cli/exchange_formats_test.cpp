// The annotations listing and the export options, run through the real executable on a case
// whose document carries one annotation of every kind.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/vbtx_runner.h"
#include "platform/files.h"
#include "viewer/document_set.h"
#include "viewer/x_file.h"

namespace vbtx {
namespace {

using testing::CommandDirectory;
using testing::CommandRun;

class ExchangeFormatsTest : public ::testing::Test {
 protected:
  CommandRun vbtx(const std::vector<std::string>& args) { return testing::run_vbtx(dir.path(), args, io.path()); }

  // Case TRIAL with document DEPO volume 1: two pages of four lines from page 7, annotated with
  // a cross-reference and an issue on 7:2, a note of two lines on 8:3 and a page marker on 8.
  void SetUp() override {
    std::string text;
    for (int page = 7; page <= 8; ++page) {
      text += "                                                    " + std::to_string(page) + "\n";
      for (int line = 1; line <= 4; ++line)
        text += " " + std::to_string(line) + "   Q. Witness line " + std::to_string(page) + "-" + std::to_string(line) +
                " about lading.\n";
      text += "\f";
    }
    write_file(dir / "depo.txt", text);
    CommandRun r = vbtx({"import", "depo.txt", "--name", "DEPO", "--volume", "1", "--witness", "ANN LEE"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(vbtx({"case", "new", "TRIAL", "Lee v. Parr"}).status, 0);
    ASSERT_EQ(vbtx({"case", "add", "TRIAL", "DEPO", "1"}).status, 0);

    Document doc = Document::open(dir / "DEPO", 1);
    const XHeader& x = doc.header().x;
    const int lpp = x.lines_per_page;
    auto add = [&](int page, int line, AnnotationType type, const std::string& t) {
      ASSERT_EQ(add_line_annotation(doc.annotation_file(), doc.text_file(), x,
                                    global_line(static_cast<int>(page - x.first_page + 1), line, lpp), type, t),
                AnnotationOutcome::done);
    };
    add(7, 2, AnnotationType::cross_reference, "Exhibit 4, see \"bill\"");
    add(7, 2, AnnotationType::issue, "CREDIBILITY");
    add(8, 3, AnnotationType::note, "First line\r\nsecond, line\n\r");
    ASSERT_EQ(set_page_marker(doc.annotation_file(), doc.text_file(), x, 2), AnnotationOutcome::done);
  }

  void write_file(const std::filesystem::path& path, const std::string& content) { replace_file(path, content); }

  CommandDirectory dir;
  CommandDirectory io;
};

TEST_F(ExchangeFormatsTest, EveryKindIsListedInLineOrderInEachFormat) {
  CommandRun r = vbtx({"annotations", "TRIAL"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "document,name,witness,volume,page,line,kind,text\r\n"
            "1,DEPO,ANN LEE,1,7,2,xref,\"Exhibit 4, see \"\"bill\"\"\"\r\n"
            "1,DEPO,ANN LEE,1,7,2,issue,CREDIBILITY\r\n"
            "1,DEPO,ANN LEE,1,8,1,marker,\r\n"
            "1,DEPO,ANN LEE,1,8,3,note,\"First line\nsecond, line\"\r\n");

  r = vbtx({"annotations", "trial", "--format", "tsv", "--kind", "note,issue"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "document\tname\twitness\tvolume\tpage\tline\tkind\ttext\n"
            "1\tDEPO\tANN LEE\t1\t7\t2\tissue\tCREDIBILITY\n"
            "1\tDEPO\tANN LEE\t1\t8\t3\tnote\tFirst line\\nsecond, line\n");

  r = vbtx({"annotations", "TRIAL", "--format", "json", "--kind", "xref"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "[\n  {\"document\": 1, \"name\": \"DEPO\", \"witness\": \"ANN LEE\", \"volume\": 1, \"page\": 7, "
            "\"line\": 2, \"kind\": \"xref\", \"text\": \"Exhibit 4, see \\\"bill\\\"\"}\n]\n");
}

TEST_F(ExchangeFormatsTest, AnnotationsListingRefusesBadInputAndSaysWhenThereAreNone) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const std::vector<Case> cases = {
      {{"annotations", "NOSUCH"}, 2},
      {{"annotations", "../TRIAL"}, 2},
      {{"annotations", "TRIAL", "--format", "xml"}, 2},
      {{"annotations", "TRIAL", "--kind", "page"}, 2},
      {{"annotations"}, 2},
  };
  for (const Case& c : cases) {
    const CommandRun r = vbtx(c.args);
    EXPECT_EQ(r.status, c.status) << c.args.back();
    EXPECT_TRUE(r.out.empty()) << c.args.back();
    EXPECT_FALSE(r.err.empty()) << c.args.back();
  }
  ASSERT_EQ(vbtx({"case", "new", "EMPTY", "No documents"}).status, 0);
  const CommandRun none = vbtx({"annotations", "EMPTY", "--format", "json"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "[]\n");
}

// An annotation file that is not one (cut before its tag, overwritten) is named on standard
// error and the listing ends with status 2, never as a case without annotations.
TEST_F(ExchangeFormatsTest, AnAnnotationFileWithoutItsTagIsAnErrorNotAnEmptyListing) {
  const std::string annotations = read_file(dir / "DEPO.E1");
  for (const std::string& damaged : {annotations.substr(0, 10), std::string(annotations.size(), 'x')}) {
    write_file(dir / "DEPO.E1", damaged);
    const CommandRun r = vbtx({"annotations", "TRIAL"});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_EQ(r.err,
              "vbtx annotations: document 1 (DEPO, volume 1): DEPO.E1 is not an annotation file (it lacks "
              "the \"V3.0\" tag)\n");
  }
}

TEST_F(ExchangeFormatsTest, ExportShowsAnnotationsUnderTheirLinesAndEndsPagesWithFormFeeds) {
  CommandRun r = vbtx({"export", "DEPO", "1", "--with-annotations", "--form-feeds"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string& out = r.out;
  EXPECT_NE(out.find(" 2 Q. Witness line 7-2 about lading.\n     [X] Exhibit 4, see \"bill\"\n     [I] CREDIBILITY\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" 3 Q. Witness line 8-3 about lading.\n     [N] First line\n         second, line\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" 1 Q. Witness line 8-1 about lading.\n     [M] "), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\f'), 2);
  EXPECT_EQ(out.back(), '\f');

  // Without annotations, a form-feed export imports again to the same pages and lines.
  r = vbtx({"export", "DEPO", "1", "--form-feeds"});
  ASSERT_EQ(r.status, 0) << r.err;
  write_file(dir / "again.txt", r.out);
  ASSERT_EQ(vbtx({"import", "again.txt", "--name", "AGAIN", "--volume", "1"}).status, 0);
  CommandRun again = vbtx({"export", "AGAIN", "1", "--form-feeds"});
  ASSERT_EQ(again.status, 0) << again.err;
  const auto body = [](const std::string& s) { return s.substr(s.find("Page ")); };
  EXPECT_EQ(body(again.out), body(r.out));
}

// Fields are stored in code page 437, as the screens show them; every command that prints one
// gives it back as the UTF-8 it was typed in, padded by characters, not bytes.
TEST_F(ExchangeFormatsTest, StoredLettersBeyondAsciiComeOutAsUtf8) {
  ASSERT_EQ(vbtx({"import", "depo.txt", "--name", "ACCENT", "--volume", "1", "--witness", "RAFAEL JIMÉNEZ"}).status, 0);
  ASSERT_EQ(vbtx({"case", "new", "MUNOZ", "Muñoz v. Peña"}).status, 0);
  ASSERT_EQ(vbtx({"case", "add", "MUNOZ", "ACCENT", "1"}).status, 0);

  CommandRun list = vbtx({"case", "list", "MUNOZ"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("Muñoz v. Peña"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("RAFAEL JIMÉNEZ "), std::string::npos) << list.out;

  CommandRun text = vbtx({"search", "MUNOZ", "lading"});
  ASSERT_EQ(text.status, 0) << text.err;
  // "RAFAEL JIMÉNEZ" is 14 characters: four blanks fill its column of 18, two part it from
  // the volume.
  EXPECT_NE(text.out.find("RAFAEL JIMÉNEZ       1  "), std::string::npos) << text.out;
  CommandRun tsv = vbtx({"search", "MUNOZ", "lading", "--format", "tsv"});
  EXPECT_NE(tsv.out.find("\tRAFAEL JIMÉNEZ\t"), std::string::npos) << tsv.out;

  CommandRun exported = vbtx({"export", "ACCENT", "1"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_NE(exported.out.find("Witness:        RAFAEL JIMÉNEZ\n"), std::string::npos) << exported.out;
}

}  // namespace
}  // namespace vbtx
