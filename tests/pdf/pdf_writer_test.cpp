/*
 * Writes real PDF files with PdfWriter into a scratch folder and judges them by reading them back,
 * so the checks see the text, fonts and page widths on disk. The fixture gives a test its own
 * folder, and others() lists whatever lies there besides the expected file, which is how a
 * leftover temporary is caught. Besides a finished document and the text measurements, the tests
 * cover a writer destroyed without finish(), a missing folder and a write that runs out of room.
 * That last case runs in a forked child, which hands its error to the parent through a text file.
 */
#include "pdf/pdf_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "platform/run_time_error.h"
#include "support/pdf_readback.h"

namespace vbtx::pdf {
namespace {

namespace fs = std::filesystem;
using vbtx::testing::read_pdf;

class PdfWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent runs apart, and the test name keeps the tests of one run
    // apart.
    folder_ = fs::temp_directory_path() / ("vbtx-pdf-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Every entry of the folder other than `keep`: temporaries left behind show up here.
  std::vector<std::string> others(const std::string& keep = {}) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_))
      if (e.path().filename() != keep) names.push_back(e.path().filename().string());
    return names;
  }
  fs::path folder_;
};

TEST_F(PdfWriterTest, PagesCarryTheirTextInBothFacesEmbedded) {
  const fs::path target = folder_ / "REPORT.PDF";
  {
    // The inner block destroys the writer before the file is read back, so the checks below see
    // its final state.
    PdfWriter w(target);
    EXPECT_EQ(w.page_number(), 1);
    w.text(72, 72, "KEYWORD INDEX REPORT", 10, Face::bold);
    w.text(72, 90, "Smith deposition page 12", 10);
    w.new_page();
    EXPECT_EQ(w.page_number(), 2);
    // Code page 437: e acute (130), a box corner (201) and the section sign (21).
    w.text(72, 72, std::string("Caf\x82 \xC9\xCD \x15", 9), 10);
    w.rectangle(60, 60, 200, 100);
    w.line(60, 80, 260, 80);
    w.new_page();
    w.new_page();
    w.text(72, 72, "after a blank page", 10);
    w.new_page();  // nothing is drawn on this one: it is not added
    w.finish();
  }
  const auto pdf = read_pdf(target);
  ASSERT_TRUE(pdf.loaded);
  // Four pages: two with text, the blank page 3, and page 4. The fifth was begun by the last
  // new_page() but never drawn on.
  ASSERT_EQ(pdf.pages, 4);
  EXPECT_NE(pdf.page_text[0].find("KEYWORD INDEX REPORT"), std::string::npos);
  EXPECT_NE(pdf.page_text[0].find("Smith deposition page 12"), std::string::npos);
  EXPECT_NE(pdf.page_text[1].find("Café ╔═ §"), std::string::npos) << pdf.page_text[1];
  // Text extraction may give blanks or a form feed even for an empty page, so only other
  // characters count as content.
  EXPECT_EQ(pdf.page_text[2].find_first_not_of(" \n\f"), std::string::npos);
  EXPECT_NE(pdf.page_text[3].find("after a blank page"), std::string::npos);
  EXPECT_DOUBLE_EQ(pdf.page_width[0], 612);
  std::vector<std::string> names;
  for (const auto& f : pdf.fonts) {
    EXPECT_TRUE(f.embedded) << f.name;
    names.push_back(f.name);
  }
  // Cairo may embed a face in more than one subset.
  std::sort(names.begin(), names.end());
  // unique() drops equal neighbours only, so it depends on the sort before it.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DejaVuSansMono", "DejaVuSansMono-Bold"}));
  EXPECT_TRUE(others("REPORT.PDF").empty());
}

TEST_F(PdfWriterTest, MonospacedWidthsGrowWithLengthAndSize) {
  PdfWriter w(folder_ / "W.PDF", a4);
  const double one = w.character_width(10);
  // DejaVu Sans Mono advances by about 0.6 of the font size, so roughly 6 points at size 10.
  EXPECT_GT(one, 5.5);
  EXPECT_LT(one, 6.5);
  EXPECT_DOUBLE_EQ(w.text_width("iiii", 10), 4 * one);
  EXPECT_DOUBLE_EQ(w.text_width("WWWW", 10, Face::bold), 4 * one);
  EXPECT_DOUBLE_EQ(w.text_width("WWWW", 20), 8 * one);
  // Two code page bytes count as two columns, however many bytes they take in UTF-8.
  EXPECT_DOUBLE_EQ(w.text_width(std::string("\xC9\xCD", 2), 10), 2 * one);
  EXPECT_DOUBLE_EQ(w.page_size().width, a4.width);
}

TEST_F(PdfWriterTest, AnUnfinishedWriterLeavesNothingAndKeepsTheOldFile) {
  const fs::path target = folder_ / "OLD.PDF";
  std::ofstream(target) << "old";
  {
    PdfWriter w(target);
    w.text(72, 72, "never finished", 10);
  }
  // The writer went out of scope without finish(), so its temporary must be gone and the old file
  // untouched.
  EXPECT_EQ(others("OLD.PDF"), std::vector<std::string>{});
  std::ifstream in(target);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "old");
}

TEST_F(PdfWriterTest, AFolderThatIsMissingIsTheErrorOfTheCreate) {
  try {
    PdfWriter w(folder_ / "NOSUCH" / "R.PDF");
    FAIL() << "no error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), err::file_not_found);
    EXPECT_NE(std::string(e.what()).find("NOSUCH"), std::string::npos);
  }
}

// The disk fills up while the file is written: a file size limit makes every write beyond
// it fail as a full disk does. It runs in a child process so the limit binds nothing else.
TEST_F(PdfWriterTest, AFullDiskRemovesThePartialFileAndSaysSo) {
  const fs::path target = folder_ / "BIG.PDF";
  const fs::path message = folder_ / "message";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, so it neither runs the remaining tests nor reaches TearDown,
  // which would delete the folder the parent still has to read.
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    std::string what;
    // Stays 0 if nothing is thrown, which the parent then sees as a mismatch with err::disk_full.
    int number = 0;
    try {
      PdfWriter w(target);
      // Writes past 4096 bytes now fail with an error. Without the ignored SIGXFSZ above, the
      // signal's default action would end the child instead. The 40 pages of 60 lines below need
      // far more room than that.
      rlimit limit{4096, 4096};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      for (int page = 0; page < 40; ++page) {
        for (int row = 0; row < 60; ++row)
          w.text(36, 20 + row * 12, "line " + std::to_string(page * 100 + row) + " of a long report", 9);
        w.new_page();
      }
      w.finish();
    } catch (const RunTimeError& e) {
      number = e.number();
      what = e.what();
    }
    rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &none);
    std::ofstream(message) << number << "\n" << what;
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Fails if a signal ended the child, in which case the message file could not be relied on.
  ASSERT_TRUE(WIFEXITED(status));
  std::ifstream in(message);
  int number = 0;
  in >> number;
  std::string what;
  // std::ws skips the line end left behind by the number; without it getline would return an empty
  // string.
  std::getline(in >> std::ws, what);
  EXPECT_EQ(number, err::disk_full);
  EXPECT_NE(what.find("Disk full"), std::string::npos) << what;
  EXPECT_NE(what.find("BIG.PDF"), std::string::npos) << what;
  EXPECT_NE(what.find("partial file was removed"), std::string::npos) << what;
  EXPECT_EQ(others("message"), std::vector<std::string>{});
}

}  // namespace
}  // namespace vbtx::pdf
