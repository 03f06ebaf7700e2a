// PDF transcripts made at test time from text fixtures with enscript and ps2pdf (Ghostscript),
// read back through poppler as a user's PDF would be.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "importer/transcript_test_support.h"
#include "importer/volume_import.h"
#include "platform/files.h"

namespace vbtx::importer {
namespace {

namespace fs = std::filesystem;

// Runs a program with an argument vector; true when it exits 0.
bool run(const std::vector<std::string>& argv) {
  // After the fork the child goes on with its own copy of argv, so the pointers collected from
  // c_str() stay good until execvp replaces the process.
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execvp finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp could not start the program. _exit leaves without running the test
    // process's exit handlers or flushing its buffered output a second time.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit status and counts as a failure, as does the 127 above.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class PdfImport : public ::testing::Test {
 protected:
  void SetUp() override {
    // "command -v" is built into the shell, hence sh; the && chain exits 0 only when all three
    // programs are found.
    if (!run(
            {"sh", "-c", "command -v enscript >/dev/null && command -v ps2pdf >/dev/null && command -v gs >/dev/null"}))
      GTEST_SKIP() << "enscript, ps2pdf or gs is not installed";
    // The test's name in the path keeps tests that run at the same time out of each other's files.
    dir_ = fs::temp_directory_path() /
           ("vbtx_pdf_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what a run that ended before TearDown may have left behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, and dir_ is still empty then.
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // A PDF of `text`, one PDF page per form feed; with a user password when one is given.
  fs::path make_pdf(const std::string& text, const std::string& name, const std::string& password = "") {
    // The text becomes PostScript and then PDF, three files with one stem. The steps use EXPECT
    // because ASSERT cannot return from a function that has a value to return.
    replace_file(dir_ / (name + ".txt"), text);
    const fs::path ps = dir_ / (name + ".ps"), pdf = dir_ / (name + ".pdf");
    // -B leaves out enscript's own page header, which would otherwise stand among the transcript's
    // lines. Courier's fixed pitch keeps the columns aligned.
    EXPECT_TRUE(run({"enscript", "-q", "-B", "-f", "Courier10", "-o", ps.string(), (dir_ / (name + ".txt")).string()}));
    if (password.empty()) {
      EXPECT_TRUE(run({"ps2pdf", ps.string(), pdf.string()}));
    } else {
      EXPECT_TRUE(run({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-sOwnerPassword=owner" + password,
                       "-sUserPassword=" + password, "-sOutputFile=" + pdf.string(), ps.string()}));
    }
    return pdf;
  }

  fs::path dir_;
};

// Two printed pages with a running header and the firm's footer carrying the page number.
std::string two_pages(bool side_by_side) {
  std::string text;
  auto line = [](int page, int n) {
    // Pads one-digit numbers to two columns: line(7, 3) is " 3   Q. Question 7x3 about Dvorak".
    // The "7x3" shows which page and line a text came from.
    return (n < 10 ? " " : "") + std::to_string(n) + "   " + (n % 2 ? "Q. Question " : "A. Answer ") +
           std::to_string(page) + "x" + std::to_string(n) + " about Dvorak";
  };
  if (!side_by_side) {
    for (int page : {7, 8}) {
      text += "          DEPOSITION OF MARTA DVORAK\n\n";
      for (int n = 1; n <= 25; ++n) text += line(page, n) + "\n";
      text += "\n   Whitcomb Reporting, Inc.    (555) 555-0142     Page " + std::to_string(page) + "\n\f";
    }
    return text;
  }
  // Cuts or widens to exactly 44 columns, so the right page begins at the same column on each
  // line.
  auto pad = [](std::string s) {
    s.resize(44, ' ');
    return s;
  };
  text += pad("Page 7") + "Page 8\n";
  // The cut to 40 keeps at least four blanks between the two pages; the longest line here has 34
  // characters.
  for (int n = 1; n <= 25; ++n) text += pad(line(7, n).substr(0, 40)) + line(8, n).substr(0, 40) + "\n";
  return text;
}

TEST_F(PdfImport, EachPdfPageIsATranscriptPageWithItsPrintedNumber) {
  const fs::path pdf = make_pdf(two_pages(false), "deposition");
  ImportSummary s = import_transcript_file(pdf, dir_ / "out", "DEPO", 1, {});
  EXPECT_EQ(s.first_page, 7);
  EXPECT_EQ(s.last_page, 8);
  EXPECT_EQ(s.lines_per_page, 25);
  EXPECT_EQ(s.numbered_lines, 50);
  ParsedTranscript parsed = parse_transcript_bytes(read_file(pdf), {});
  // Index 1 is printed page 8. A first entry numbered 1 and a last one numbered 25 show that the
  // header and footer stayed out.
  EXPECT_EQ(testing::page_lines(parsed.image, 1).front(), "1|Q. Question 8x1 about Dvorak");
  EXPECT_EQ(testing::page_lines(parsed.image, 1).back(), "25|Q. Question 8x25 about Dvorak");
}

TEST_F(PdfImport, APageThatCarriesTwoPagesIsSplit) {
  const fs::path pdf = make_pdf(two_pages(true), "condensed");
  ParsedTranscript parsed = parse_transcript_bytes(read_file(pdf), {});
  // Both sizes are asserted first, since the lines below index the pages.
  ASSERT_EQ(parsed.image.first_page, 7);
  ASSERT_EQ(parsed.image.pages.size(), 2u);
  EXPECT_EQ(testing::page_lines(parsed.image, 0).front(), "1|Q. Question 7x1 about Dvorak");
  EXPECT_EQ(testing::page_lines(parsed.image, 1).front(), "1|Q. Question 8x1 about Dvorak");
}

TEST_F(PdfImport, ScansAndEncryptedPdfsAreRefusedWithTheirOwnMessages) {
  const fs::path scan = dir_ / "scan.pdf";
  // Draws a single stroke and no text, which stands in for a scanned page.
  ASSERT_TRUE(run({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=pdfwrite", "-sOutputFile=" + scan.string(), "-c",
                   "newpath 100 100 moveto 300 300 lineto stroke showpage"}));
  const fs::path locked = make_pdf(two_pages(false), "locked", "secret");
  struct Case {
    fs::path pdf;
    std::string message;
  };
  const Case cases[] = {
      {scan, "This PDF has no text to import (it is a scanned image)."},
      {locked, "This PDF is encrypted"},
  };
  for (const Case& c : cases) {
    try {
      import_transcript_file(c.pdf, dir_ / "out", "REFUSED", 1, {});
      ADD_FAILURE() << c.pdf << " was imported";
    } catch (const TranscriptRefused& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // A refused import must not leave a volume file behind.
    EXPECT_FALSE(fs::exists(dir_ / "out" / "REFUSED.X1"));
  }
}

}  // namespace
}  // namespace vbtx::importer
