// The record locks of shared files, between two processes.

#include "platform/file_lock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/run_time_error.h"
#include "support/child_process.h"

namespace vbtx {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;

// Gives each test a folder with one shared file. The child processes open path_ for themselves and
// never use a RecordFile of the parent.
class FileLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("file_lock_test_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    path_ = dir_ / "SHARED.DAT";
    // The RecordFile is a temporary, gone at the end of the statement, so the fixture itself holds
    // no open file during a test.
    RecordFile(path_, 16).write(1, std::vector<std::uint8_t>(16, 1));
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_, path_;
};

TEST_F(FileLockTest, SharedLocksGoTogetherAndAnExclusiveOneExcludesEveryOther) {
  const struct {
    LockRegion region;
    LockKind held, wanted;
    bool granted;
  } cases[] = {
      {LockRegion::update, LockKind::shared, LockKind::shared, true},
      {LockRegion::update, LockKind::shared, LockKind::exclusive, false},
      {LockRegion::update, LockKind::exclusive, LockKind::shared, false},
      {LockRegion::update, LockKind::exclusive, LockKind::exclusive, false},
      {LockRegion::index_run, LockKind::exclusive, LockKind::exclusive, false},
  };
  for (const auto& c : cases) {
    // The child stays in ready_then_wait until resume(), so its lock is held for as long as the
    // parent tries its own.
    ChildProcess other([&](const auto& ready_then_wait) {
      RecordFile file(path_, 16);
      const FileLock lock(file, c.region, c.held);
      ready_then_wait();
      return 0;
    });
    // Until the child reports ready it may not hold the lock yet, and a result from try_lock would
    // prove nothing.
    ASSERT_TRUE(other.wait_ready());
    RecordFile file(path_, 16);
    // A granted lock lives only to the end of this statement, so it cannot disturb the next check.
    EXPECT_EQ(FileLock::try_lock(file, c.region, c.wanted).has_value(), c.granted)
        << static_cast<int>(c.held) << " " << static_cast<int>(c.wanted);
    // Another region of the same file is free whatever this one holds.
    EXPECT_TRUE(FileLock::try_lock(file, LockRegion::index_publish, LockKind::exclusive).has_value());
    other.resume();
    EXPECT_EQ(other.wait(), 0);
  }
}

TEST_F(FileLockTest, AWaitEndsWhenTheHolderLetsGoAndOtherwiseGivesError75NamingTheFile) {
  ChildProcess other([&](const auto& ready_then_wait) {
    RecordFile file(path_, 16);
    const FileLock lock(file, LockRegion::update);
    ready_then_wait();
    ::usleep(200 * 1000);  // a change that takes a while
    return 0;
  });
  ASSERT_TRUE(other.wait_ready());
  RecordFile file(path_, 16);
  const auto start = std::chrono::steady_clock::now();
  try {
    // The child is still paused here, so the 50 ms must run out.
    const FileLock lock(file, LockRegion::update, LockKind::exclusive, std::chrono::milliseconds(50));
    ADD_FAILURE() << "the lock was granted while held";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), err::path_file_access);
    EXPECT_EQ(e.detail(), path_.string() + " is in use");
  }
  // Two seconds leave room for a slow machine but still catch a wait of the default five.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  other.resume();
  // After resume() the child keeps the lock for another 200 ms, well within the five seconds
  // allowed here.
  const FileLock lock(file, LockRegion::update, LockKind::exclusive, std::chrono::seconds(5));
  EXPECT_TRUE(lock.held());
  EXPECT_EQ(other.wait(), 0);
}

TEST_F(FileLockTest, AnExclusiveOpenIsRefusedWhileAnotherProgramHasTheFileOpenAndFreeAfterItDies) {
  ChildProcess other([&](const auto& ready_then_wait) {
    // Opening for input alone is enough to refuse an exclusive open elsewhere.
    RecordFile file(path_, 16, RecordFile::Mode::input);
    ready_then_wait();
    return 0;
  });
  ASSERT_TRUE(other.wait_ready());
  EXPECT_THROW(RecordFile(path_, 16, RecordFile::Mode::exclusive), RunTimeError);
  other.kill();
  // Reaping the child makes sure it has ended before the file is opened again. A killed process
  // runs no destructors, so its hold on the file must end with the process itself.
  other.wait();
  EXPECT_NO_THROW(RecordFile(path_, 16, RecordFile::Mode::exclusive));
}

TEST(LockWaitTest, TheSettingGivesTheWaitInSecondsAndFiveSecondsOtherwise) {
  const struct {
    const char* value;
    // A null value means the variable is unset. Text that is no number and a negative number both
    // fall back to 5000 ms.
    long milliseconds;
  } cases[] = {{nullptr, 5000}, {"0.25", 250}, {"2", 2000}, {"x", 5000}, {"-1", 5000}};
  for (const auto& c : cases) {
    if (c.value)
      ::setenv("VBTX_LOCK_WAIT", c.value, 1);
    else
      ::unsetenv("VBTX_LOCK_WAIT");
    EXPECT_EQ(lock_wait().count(), c.milliseconds) << (c.value ? c.value : "unset");
  }
  ::unsetenv("VBTX_LOCK_WAIT");
}

}  // namespace
}  // namespace vbtx
