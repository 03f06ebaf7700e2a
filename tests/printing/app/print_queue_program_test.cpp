/*
 * Drives the background print menu with scripted keys and checks the outcome on the screen and in
 * a real scheduler. Tests queue their whole key script first and only then call run(); the `then`
 * callbacks copy screen text at their place in the script, because later keys change the screen.
 * Jobs are read back from the scheduler itself, with waiting() on a held queue and wait_for_jobs()
 * on a printing one. SetUp() starts a held queue; a test that needs another state or a job limit
 * calls start() again.
 */
#include "printing/app/print_queue_program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/print_queue.h"
#include "printing/printing_fixture.h"
#include "support/cups_scheduler.h"
#include "support/pdf_readback.h"

namespace vbtx {
namespace {

TEST(QueueListEntries, NamesAreListedLikeThePickListOfReportFiles) {
  // An entry is 12 columns: the name padded to 8, two blanks, and the number left-aligned in 2, so
  // SMITH.R3 ends in "3 ". The name with a path, the one without a dot and the one with a letter
  // after the R give no entry; the rest keep their order.
  const auto entries =
      queue_list_entries({"SMITH.R12", "SMITH.R3", "C:\\REPORTS\\LONGPATH.R1", "NODOT", "A.RX1", "ABCDEFGH.R5"});
  EXPECT_EQ(entries, (std::vector<std::string>{"SMITH     12", "SMITH     3 ", "ABCDEFGH  5 "}));
}

// Background printing against a private cupsd whose default queue is stopped, so that the
// queued files wait in it.
struct PrintQueueProgramTest : ::testing::Test {
  void start(testing::CupsQueueState state = testing::CupsQueueState::held, int max_jobs = 0) {
    cups.reset();  // one scheduler at a time: the last one leaves libcups pointing nowhere
    cups = std::make_unique<testing::CupsScheduler>(std::vector<testing::CupsQueue>{{"office", state}}, max_jobs);
    if (!cups->running()) GTEST_SKIP() << cups->why_not();
    f.settings_map.erase("VBTX_PRINTER");
    f.settings_map["VBTX_PRINT_FORMAT"] = "text";
  }
  void SetUp() override { start(); }
  Chain run() { return make_print_queue_program()->run(f.session); }
  // Function key codes are consecutive, so key(1) sends scan::f1 and key(10) sends scan::f1 + 9.
  ScriptedKeyboard& key(int function_key) { return f.keys.press_extended(scan::f1 + function_key - 1); }
  // The titles of the jobs waiting in the scheduler, in job order.
  static std::vector<std::string> waiting() {
    cups_job_t* jobs = nullptr;
    // The null name asks for every destination and the 0 for the jobs of all users. A failed call
    // returns -1, which leaves the list empty.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
    std::vector<std::string> titles;
    for (int i = 0; i < count; ++i) titles.push_back(jobs[i].title);
    cupsFreeJobs(count, jobs);
    return titles;
  }
  testing::PrintingFixture f;
  std::unique_ptr<testing::CupsScheduler> cups;
};

TEST_F(PrintQueueProgramTest, WithoutTheSchedulerOnlyTheNotInstalledScreenIsShownWithItsReason) {
  cups.reset();
  const std::string missing = "/tmp/vbtx-no-scheduler-" + std::to_string(::getpid()) + ".sock";
  cupsSetServer(missing.c_str());
  std::string shown, reason;
  f.keys
      .then([&] {
        // Row 3, column 15 is where the menu title starts, so ten blanks there show that the menu
        // was not drawn.
        shown = f.at(12, 20, 26) + "|" + f.at(14, 20, 35) + "|" + f.at(3, 15, 10);
        reason = f.at(25, 1, 80);
      })
      .type("x");
  EXPECT_EQ(run(), Chain::to(program_name::report_menu));
  EXPECT_EQ(shown, "       PRINT NOT INSTALLED|EXIT VERBATRIX KQ TO INSTALL PRINT |          ");
  cupsSetServer(nullptr);
  std::string expected = "The print scheduler (" + missing + ") is not running.";
  expected.resize(80, ' ');
  EXPECT_EQ(reason, expected);
}

TEST_F(PrintQueueProgramTest, QueuesAReportFileOfTheCurrentDirectory) {
  f.write_text("SMITH.R12", "report\r\n");
  std::string title;
  f.keys.then([&] { title = f.at(3, 15, 42); });
  key(1).press_character(keychar::enter);
  key(10);
  EXPECT_EQ(run(), Chain::to(program_name::report_menu));
  EXPECT_EQ(title, "BACKGROUND PRINT OF REPORT FILES FROM DISK");
  EXPECT_EQ(waiting(), (std::vector<std::string>{"SMITH.R12"}));
  EXPECT_EQ(f.block.version, "REV 3.1 - KQ");
}

// On a queue that prints PDF the report file goes as its PDF: the same text, in pages.
TEST_F(PrintQueueProgramTest, APdfQueueGetsTheReportFileDrawnAsAPdf) {
  start(testing::CupsQueueState::idle);
  // Must follow start(), which sets the format to text.
  f.settings_map["VBTX_PRINT_FORMAT"] = "pdf";
  // The hex escape ends at the S, which is no hex digit. Two form feeds give two pages, not three,
  // because the one at the end starts no new page.
  f.write_text("SMITH.R12", "KEYWORD INDEX REPORT\r\n\x0CSECOND PAGE\r\n\x0C");
  key(1).press_character(keychar::enter);
  key(10);
  run();
  const auto jobs = cups->wait_for_jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].title, "SMITH.R12");
  const auto pdf_path = f.directory / "job.pdf";
  std::ofstream(pdf_path, std::ios::binary) << jobs[0].bytes;
  const auto pdf = testing::read_pdf(pdf_path);
  ASSERT_EQ(pdf.pages, 2);
  EXPECT_NE(pdf.page_text[0].find("KEYWORD INDEX REPORT"), std::string::npos);
  EXPECT_NE(pdf.page_text[1].find("SECOND PAGE"), std::string::npos);
}

TEST_F(PrintQueueProgramTest, AFullQueueShowsItsMessageAndQueuesNothing) {
  start(testing::CupsQueueState::held, 1);
  f.write_text("OTHER.R1", "report\r\n");
  // Takes the only place the limit of 1 allows, so the program's own submit is the one refused.
  ASSERT_EQ(PrintQueue(f.session.settings).submit("OTHER.R1", f.directory / "OTHER.R1"), print_queue_status::done);
  f.write_text("SMITH.R12", "report\r\n");
  std::string message, after;
  key(1).press_character(keychar::enter).then([&] { message = f.at(24, 5, 63); }).type("x");
  f.keys.then([&] { after = f.at(24, 5, 72); });
  key(10);
  run();
  EXPECT_EQ(message, "Print queue is full. Try again later. Press any key to continue");
  EXPECT_EQ(after, std::string(72, ' '));
  EXPECT_EQ(waiting(), (std::vector<std::string>{"OTHER.R1"}));
}

TEST_F(PrintQueueProgramTest, StatusListsTheQueueAndDeleteTakesTheChosenFileOut) {
  f.write_text("SMITH.R12", "report\r\n");
  f.write_text("SMITH.R3", "report\r\n");
  std::string box;
  key(1).press_character(keychar::enter);
  // The pick list has SMITH.R12 before SMITH.R3, so Down reaches the second file. The delete list
  // keeps job order, so its second entry is SMITH.R3 again.
  key(1).press_extended(scan::down).press_character(keychar::enter);
  key(4).then([&] { box = testing::screen_dump(f.screen); }).press_character(keychar::esc);
  key(2).press_extended(scan::down).press_character(keychar::enter);
  key(10);
  run();
  EXPECT_NE(box.find("SMITH     12"), std::string::npos) << box;
  EXPECT_NE(box.find("SMITH     3 "), std::string::npos) << box;
  EXPECT_EQ(waiting(), (std::vector<std::string>{"SMITH.R12"}));
}

TEST_F(PrintQueueProgramTest, StatusOfAnEmptyQueueClosesOnEnter) {
  key(4).press_character(keychar::enter);
  key(10);
  EXPECT_EQ(run(), Chain::to(program_name::report_menu));
}

TEST_F(PrintQueueProgramTest, DeleteAllAsksFirst) {
  f.write_text("SMITH.R12", "report\r\n");
  std::string question, after;
  key(1).press_character(keychar::enter);
  // The question fills columns 22 to 63; the stretch read after the n runs from 10 to 74, so
  // blanks there show that all of it was cleared.
  key(3).then([&] { question = f.at(24, 22, 42); }).type("n").then([&] { after = f.at(24, 10, 65); });
  key(3).type("Y");
  key(10);
  run();
  EXPECT_EQ(question, "Delete all entries in print queue <Y/N> ? ");
  EXPECT_EQ(after, std::string(65, ' '));
  EXPECT_TRUE(waiting().empty());
}

}  // namespace
}  // namespace vbtx
