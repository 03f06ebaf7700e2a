/*
 * Drives PrintQueue against a private CUPS scheduler and checks its status codes, the names it
 * lists and the bytes that arrive. A test first calls start() for the scheduler and two report
 * files, then queue() for a client that reads its settings from the fixture's map. Jobs in the
 * held queue stay listed until they are cancelled, which makes the list predictable; the capture
 * queue lets a job through so that its content can be compared.
 */
#include "platform/print_queue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <thread>

#include "support/cups_scheduler.h"

namespace vbtx {
namespace {

using testing::CupsScheduler;

// The spooler's functions against a private cupsd whose default queue is stopped, so that
// queued jobs wait and can be listed and taken out.
struct PrintQueueTest : ::testing::Test {
  // Called by the tests instead of a SetUp, so that each can choose its own queues and job limit.
  void start(std::vector<CupsScheduler::Queue> queues = {CupsScheduler::Queue{"held", CupsScheduler::held}},
             int max_jobs = 0) {
    cups = std::make_unique<CupsScheduler>(std::move(queues), max_jobs);
    if (!cups->running()) GTEST_SKIP() << cups->why_not();
    dir = cups->folder() / "reports";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "SMITH.R12") << "report twelve\r\n";
    std::ofstream(dir / "SMITH.R3") << "report three\r\n";
  }
  PrintQueue queue() {
    // The lambda looks in the fixture's own map at each call, so a PrintQueue must not outlive the
    // fixture.
    return PrintQueue([this](const std::string& n) -> std::optional<std::string> {
      auto it = settings.find(n);
      if (it == settings.end()) return std::nullopt;
      return it->second;
    });
  }
  std::unique_ptr<CupsScheduler> cups;
  std::filesystem::path dir;
  std::map<std::string, std::string> settings;
};

TEST_F(PrintQueueTest, PresenceFollowsTheSchedulerAndTheDestination) {
  start();
  EXPECT_EQ(queue().installed(), print_queue_status::present);
  settings["VBTX_PRINT_DESTINATION"] = "nosuch";
  // Kept in a variable because last_reason() tells about the installed() call made on the same
  // object.
  PrintQueue missing = queue();
  EXPECT_EQ(missing.installed(), 0);
  EXPECT_FALSE(missing.last_reason().empty());
  // With the bad destination gone, the 0 below can come only from the stopped scheduler.
  settings.erase("VBTX_PRINT_DESTINATION");
  cups.reset();  // the scheduler stops
  EXPECT_EQ(queue().installed(), 0);
}

TEST_F(PrintQueueTest, QueuedFilesAreListedByTheirNamesInQueueOrder) {
  start();
  PrintQueue q = queue();
  EXPECT_EQ(q.submit("SMITH.R12", dir / "SMITH.R12"), print_queue_status::done);
  EXPECT_EQ(q.submit("SMITH.R3", dir / "SMITH.R3"), print_queue_status::done);
  // R12 went in first, so a list sorted by report number would fail here.
  EXPECT_EQ(q.waiting_names(), (std::vector<std::string>{"SMITH.R12", "SMITH.R3"}));
}

TEST_F(PrintQueueTest, AFullQueueAndAMissingFileAreRefused) {
  // With a limit of one job, the held first job fills the scheduler.
  start({CupsScheduler::Queue{"held", CupsScheduler::held}}, 1);
  PrintQueue q = queue();
  EXPECT_EQ(q.submit("SMITH.R12", dir / "SMITH.R12"), print_queue_status::done);
  EXPECT_EQ(q.submit("SMITH.R3", dir / "SMITH.R3"), print_queue_status::queue_full);
  EXPECT_EQ(q.waiting_names(), (std::vector<std::string>{"SMITH.R12"}));
  // The queue is still full here, yet the answer is file_not_found, so a missing file takes
  // precedence over a full queue.
  EXPECT_EQ(q.submit("NONE.R1", dir / "NONE.R1"), print_queue_status::file_not_found);
}

TEST_F(PrintQueueTest, CancelTakesTheJobOfThatNameAndCancelAllTheRest) {
  start();
  PrintQueue q = queue();
  q.submit("SMITH.R12", dir / "SMITH.R12");
  q.submit("SMITH.R3", dir / "SMITH.R3");
  // The name is matched without regard to case: smith.r3 takes out SMITH.R3 and leaves SMITH.R12
  // alone.
  EXPECT_EQ(q.cancel("smith.r3"), print_queue_status::done);
  EXPECT_EQ(q.waiting_names(), (std::vector<std::string>{"SMITH.R12"}));
  // The job has already been taken out, so the same name is now unknown.
  EXPECT_EQ(q.cancel("SMITH.R3"), print_queue_status::file_not_found);
  q.submit("SMITH.R3", dir / "SMITH.R3");
  EXPECT_EQ(q.cancel_all(), print_queue_status::done);
  EXPECT_TRUE(q.waiting_names().empty());
}

TEST_F(PrintQueueTest, NamesThatLookLikeOptionsOrHoldQuotesStayOneName) {
  start();
  std::ofstream(dir / "-x y'z") << "r\r\n";
  PrintQueue q = queue();
  // The listed name and the file name are separate arguments. The first holds a semicolon and
  // blanks, the second begins with a dash and holds a quote; neither may be split or read as an
  // option.
  EXPECT_EQ(q.submit("A; rm -rf .R1", dir / "-x y'z"), print_queue_status::done);
  EXPECT_EQ(q.waiting_names(), (std::vector<std::string>{"A; rm -rf .R1"}));
  EXPECT_TRUE(std::filesystem::exists(dir / "SMITH.R3"));
}

TEST_F(PrintQueueTest, AQueuedFileArrivesAsItIsUnderItsName) {
  start({CupsScheduler::Queue{"capture"}});
  // Line ends, escape sequences and a form feed would show up any filter that rewrites text on its
  // way to the printer.
  const std::string report = "Page   1\r\n\x1B(s3Bbold\x1B(s0B text\r\n\x0C";
  std::ofstream(dir / "JONES.R1", std::ios::binary) << report;
  EXPECT_EQ(queue().submit("JONES.R1", dir / "JONES.R1"), print_queue_status::done);
  const auto jobs = cups->wait_for_jobs(1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].title, "JONES.R1");
  EXPECT_EQ(jobs[0].bytes, report);
}

// Under German messages the scheduler answers in German; the spooler reads only the status
// codes and the job records, so every function works the same. libcups keeps its language
// per thread, so the German client runs on a thread of its own.
TEST_F(PrintQueueTest, EveryFunctionWorksUnderAGermanLocale) {
  // The scheduler is started before the two language variables are set, so they are not in its
  // environment at the start.
  start();
  ::setenv("LANG", "de_DE.UTF-8", 1);
  ::setenv("LC_ALL", "de_DE.UTF-8", 1);
  // The thread only fills these in, and the checks follow after it ends. The -1 marks a call that
  // was never made.
  int present = -1, queued = -1, cancelled = -1;
  std::vector<std::string> names;
  std::string reason;
  std::thread german([&] {
    PrintQueue q = queue();
    present = q.installed();
    queued = q.submit("SMITH.R12", dir / "SMITH.R12");
    q.submit("SMITH.R3", dir / "SMITH.R3");
    names = q.waiting_names();
    cancelled = q.cancel("SMITH.R12");
    settings["VBTX_PRINT_DESTINATION"] = "nosuch";
    PrintQueue missing = queue();
    missing.installed();
    reason = missing.last_reason();
  });
  // The thread writes to the locals and to settings by reference, so it must end before they are
  // read, and before the language variables are removed.
  german.join();
  ::unsetenv("LANG");
  ::unsetenv("LC_ALL");
  EXPECT_EQ(present, print_queue_status::present);
  EXPECT_EQ(queued, print_queue_status::done);
  EXPECT_EQ(names, (std::vector<std::string>{"SMITH.R12", "SMITH.R3"}));
  EXPECT_EQ(cancelled, print_queue_status::done);
  // The scheduler's own German reason reaches the message line.
  EXPECT_NE(reason.find("Drucker"), std::string::npos) << reason;
}

}  // namespace
}  // namespace vbtx
