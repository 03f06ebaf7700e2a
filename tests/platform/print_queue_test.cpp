#include "platform/print_queue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include "printing/fake_print_queue.h"

namespace vbtx {
namespace {

struct PrintQueueTest : ::testing::Test {
  PrintQueueTest() {
    char pattern[] = "/tmp/vbtx-queue-XXXXXX";
    dir = mkdtemp(pattern);
    fake = std::make_unique<testing::FakePrintQueue>(dir / "bin");
    settings["VBTX_PRINT_QUEUE_BIN"] = (dir / "bin").string();
    std::ofstream(dir / "SMITH.R12") << "report\r\n";
    std::ofstream(dir / "SMITH.R3") << "report\r\n";
  }
  ~PrintQueueTest() override { std::filesystem::remove_all(dir); }
  PrintQueue queue() {
    return PrintQueue([this](const std::string& n) -> std::optional<std::string> {
      auto it = settings.find(n);
      if (it == settings.end()) return std::nullopt;
      return it->second;
    }, dir / "VBTXPRQ.DAT");
  }
  std::filesystem::path dir;
  std::unique_ptr<testing::FakePrintQueue> fake;
  std::map<std::string, std::string> settings;
};

TEST_F(PrintQueueTest, PresenceFollowsTheScheduler) {
  EXPECT_EQ(queue().installed(), print_queue_status::present);
  fake->set_down(true);
  EXPECT_EQ(queue().installed(), 0);
  settings["VBTX_PRINT_QUEUE_BIN"] = (dir / "nowhere").string();
  EXPECT_EQ(queue().installed(), 0);
}

TEST_F(PrintQueueTest, QueuedFilesAreListedByTheirNamesInQueueOrder) {
  PrintQueue q = queue();
  EXPECT_EQ(q.submit("SMITH.R12", dir / "SMITH.R12"), print_queue_status::done);
  EXPECT_EQ(q.submit("SMITH.R3", dir / "SMITH.R3"), print_queue_status::done);
  fake->add_foreign_job("other-9", "x");
  EXPECT_EQ(q.waiting_names(), (std::vector<std::string>{"SMITH.R12", "SMITH.R3", "other-9"}));
  // The name and the file go to lp as separate arguments after the title option.
  ASSERT_EQ(fake->arguments("lp").size(), 2u);
  EXPECT_EQ(fake->arguments("lp")[0], "-t SMITH.R12 -- " + (dir / "SMITH.R12").string());
}

TEST_F(PrintQueueTest, AFullQueueAndAMissingFileAreRefused) {
  PrintQueue q = queue();
  fake->set_full(true);
  EXPECT_EQ(q.submit("SMITH.R12", dir / "SMITH.R12"), print_queue_status::queue_full);
  EXPECT_TRUE(fake->queue().empty());
  fake->set_full(false);
  EXPECT_EQ(q.submit("NONE.R1", dir / "NONE.R1"), print_queue_status::file_not_found);
}

TEST_F(PrintQueueTest, CancelTakesTheJobOfThatNameAndCancelAllTheSuitesJobs) {
  PrintQueue q = queue();
  q.submit("SMITH.R12", dir / "SMITH.R12");
  q.submit("SMITH.R3", dir / "SMITH.R3");
  fake->add_foreign_job("other-9", "x");
  EXPECT_EQ(q.cancel("smith.r3"), print_queue_status::done);
  EXPECT_EQ(fake->arguments("cancel").back(), "fake-2");
  EXPECT_EQ(q.cancel("SMITH.R3"), print_queue_status::file_not_found);
  q.submit("SMITH.R3", dir / "SMITH.R3");
  EXPECT_EQ(q.cancel_all(), print_queue_status::done);
  EXPECT_EQ(fake->queue(), (std::vector<std::string>{"other-9 x"}));
}

TEST_F(PrintQueueTest, NamesThatLookLikeOptionsOrHoldQuotesStayOneArgument) {
  std::ofstream(dir / "-x y'z") << "r\r\n";
  PrintQueue q = queue();
  EXPECT_EQ(q.submit("A; rm -rf .R1", dir / "-x y'z"), print_queue_status::done);
  EXPECT_EQ(q.waiting_names(), (std::vector<std::string>{"A; rm -rf .R1"}));
  EXPECT_TRUE(std::filesystem::exists(dir / "SMITH.R3"));
}

}  // namespace
}  // namespace vbtx
