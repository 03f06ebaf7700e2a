#include "platform/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "platform/file_calls.h"
#include "platform/file_faults.h"
#include "platform/record_file.h"
#include "platform/run_time_error.h"
#include "support/run_time_error_number.h"

namespace vbtx {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vbtx-files-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path file(const char* name) const { return dir_ / name; }
  std::vector<std::string> names() const {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(dir_)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
  }

  fs::path dir_;
};

using testing::error_of;

TEST_F(FilesTest, ReplaceFileLeavesOnlyTheTargetAndKeepsItsPermissions) {
  replace_file(file("A.TXT"), "old");
  ::chmod(file("A.TXT").c_str(), 0640);
  replace_file(file("A.TXT"), "new content");
  EXPECT_EQ(read_file(file("A.TXT")), "new content");
  EXPECT_EQ(names(), std::vector<std::string>{"A.TXT"});
  struct stat st {};
  ASSERT_EQ(::stat(file("A.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(FilesTest, NoWriteGoesThroughALinkPlantedAtTheTarget) {
  replace_file(file("VICTIM"), "precious");
  fs::create_symlink(file("VICTIM"), file("REPORT.TXT"));
  fs::create_symlink(file("VICTIM"), file("CASE.CAS"));
  fs::create_symlink(file("VICTIM"), file("NEW.DIC"));

  // Opening for output or for records refuses the link; a replacement replaces the link itself.
  EXPECT_EQ(error_of([&] { open_for_output(file("REPORT.TXT")); }), err::path_file_access);
  EXPECT_EQ(error_of([&] { RecordFile(file("CASE.CAS"), 16); }), err::path_file_access);
  replace_file(file("NEW.DIC"), "dictionary");

  EXPECT_EQ(read_file(file("VICTIM")), "precious");
  EXPECT_FALSE(fs::is_symlink(file("NEW.DIC")));
  EXPECT_EQ(read_file(file("NEW.DIC")), "dictionary");
  // Reading through a link is still allowed.
  EXPECT_NO_THROW(RecordFile(file("CASE.CAS"), 16, RecordFile::Mode::input));
}

TEST_F(FilesTest, AnUncommittedNewFileRemovesItsTemporaryAndLeavesTheTarget) {
  replace_file(file("T.X1"), "old");
  {
    NewFile f(file("T.X1"));
    EXPECT_EQ(f.temporary().parent_path(), dir_);
    f.write(std::string_view("half a new"));
    EXPECT_EQ(names().size(), 2u);
  }
  EXPECT_EQ(names(), std::vector<std::string>{"T.X1"});
  EXPECT_EQ(read_file(file("T.X1")), "old");
}

TEST_F(FilesTest, TwoNewFilesForOneTargetHaveTheirOwnTemporaries) {
  NewFile a(file("T.D1"));
  NewFile b(file("T.D1"));
  EXPECT_NE(a.temporary(), b.temporary());
  a.write(std::string_view("a"));
  b.write(std::string_view("b"));
  a.commit();
  EXPECT_EQ(read_file(file("T.D1")), "a");
  b.commit();
  EXPECT_EQ(read_file(file("T.D1")), "b");
}

TEST_F(FilesTest, ACommitMakesTheDataDurableThenTheNameThenTheFolder) {
  int calls = 0;
  {
    auto counting = FaultInjection::count_calls();
    replace_file(file("A"), "x");
    calls = static_cast<int>(counting.calls());  // create, write, fdatasync, rename, folder sync
  }
  EXPECT_EQ(calls, 5);
}

// Every call of a replacement fails once in turn: the old file is whole and no temporary is
// left, or (at the folder sync, after the rename) the new file is whole.
TEST_F(FilesTest, AFailingCallNeverLeavesAPartFile) {
  for (int k = 1; k <= 5; ++k) {
    replace_file(file("A"), "old");
    int error = 0;
    {
      auto fault = FaultInjection::fail_at(k, ENOSPC);
      error = error_of([&] { replace_file(file("A"), "new bytes"); });
      EXPECT_TRUE(fault.fired()) << k;
    }
    EXPECT_EQ(error, err::disk_full) << k;
    const std::string now = read_file(file("A"));
    EXPECT_TRUE(now == "old" || (k == 5 && now == "new bytes")) << k << ": " << now;
    EXPECT_EQ(names(), std::vector<std::string>{"A"}) << k;
  }
}

// A crash at each call, and the loss of what was not durable: the file is the old one or the
// new one, never empty or part of one.
TEST_F(FilesTest, ACrashAtAnyCallLeavesTheOldOrTheNewFile) {
  for (int k = 1; k <= 5; ++k) {
    replace_file(file("A"), "old");
    {
      auto crash = FaultInjection::crash_at(k);
      EXPECT_THROW(replace_file(file("A"), "new bytes"), InjectedCrash) << k;
      crash.lose_unsynced_data();
    }
    const std::string now = read_file(file("A"));
    EXPECT_TRUE(now == "old" || now == "new bytes") << k << ": " << now;
    // The folder sync is the last call: a crash before it may lose the rename.
    if (k == 5) {
      EXPECT_EQ(now, "old");
    }
    for (const auto& n : names())
      if (n != "A") fs::remove(file(n.c_str()));  // a temporary a real crash would leave
  }
}

// The loss model itself: what is flushed stays, what is not goes, and a name is durable only
// once its folder is synced.
TEST_F(FilesTest, ACrashLosesWhatWasNotMadeDurable) {
  struct Case {
    const char* what;
    bool flush_data;
    bool sync_names;
    bool sync_file_system;
    const char* expect_a;  // nullptr: A is missing
  };
  const Case cases[] = {
      {"nothing synced", false, false, false, nullptr},       {"data synced, name not", true, false, false, nullptr},
      {"name synced, data not", false, true, false, ""},      {"both synced", true, true, false, "abcd"},
      {"the file system synced", false, false, true, "abcd"},
  };
  for (const auto& c : cases) {
    fs::remove(file("A"));
    {
      auto crash = FaultInjection::crash_at(1000);
      const FileSystemSync file_system(dir_);
      RecordFile a(file("A"), 4);
      a.write(1, std::vector<std::uint8_t>{'a', 'b', 'c', 'd'});
      if (c.flush_data) a.flush();
      if (c.sync_names) sync_folder(dir_);
      if (c.sync_file_system) file_system.sync();
      a.close();
      crash.lose_unsynced_data();
    }
    if (c.expect_a) {
      ASSERT_TRUE(fs::exists(file("A"))) << c.what;
      EXPECT_EQ(read_file(file("A")), c.expect_a) << c.what;
    } else {
      EXPECT_FALSE(fs::exists(file("A"))) << c.what;
    }
  }
}

// A folder's name changes that were not synced may reach the disk out of order: the latest
// alone can land.
TEST_F(FilesTest, ACrashCanKeepTheLatestNameChangeOfAFolderAlone) {
  replace_file(file("A.TMP"), "a");
  replace_file(file("B.TMP"), "b");
  {
    auto crash = FaultInjection::crash_at(1000);
    ASSERT_EQ(file_calls::rename(file("A.TMP"), file("A")), 0);
    ASSERT_EQ(file_calls::rename(file("B.TMP"), file("B")), 0);
    crash.lose_unsynced_data_but_the_latest_names();
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"A.TMP", "B"}));
}

TEST_F(FilesTest, ACrashPutsBackInPlaceWritesRenamesAndRemovalsThatWereNotDurable) {
  replace_file(file("IN"), "1111");
  replace_file(file("GONE"), "gone");
  replace_file(file("FROM"), "from");
  replace_file(file("OVER"), "over");
  {
    auto crash = FaultInjection::crash_at(1000);
    RecordFile in(file("IN"), 4);
    in.write(1, std::vector<std::uint8_t>{'2', '2', '2', '2'});
    in.close();
    remove_file(file("GONE"));
    ASSERT_EQ(file_calls::rename(file("FROM"), file("OVER")), 0);
    crash.lose_unsynced_data();
  }
  EXPECT_EQ(read_file(file("IN")), "1111");
  EXPECT_EQ(read_file(file("GONE")), "gone");
  EXPECT_EQ(read_file(file("FROM")), "from");
  EXPECT_EQ(read_file(file("OVER")), "over");
}

TEST_F(FilesTest, AfterACrashNothingMoreIsWritten) {
  replace_file(file("A"), "old");
  auto crash = FaultInjection::crash_at(1);
  EXPECT_THROW(replace_file(file("B"), "b"), InjectedCrash);
  // The program's handlers may go on; their writes no longer reach the disk.
  EXPECT_EQ(error_of([&] { replace_file(file("A"), "new"); }), err::device_io_error);
  EXPECT_EQ(read_file(file("A")), "old");
  EXPECT_FALSE(fs::exists(file("B")));
}

TEST_F(FilesTest, CommitTogetherPutsEveryFileInPlace) {
  NewFile x(file("S.X1"));
  NewFile t(file("S.T1"));
  x.write(std::string_view("x"));
  t.write_at(2, std::vector<std::uint8_t>{'t'});
  EXPECT_EQ(t.size(), 3u);
  commit_together({&x, &t});
  EXPECT_EQ(names(), (std::vector<std::string>{"S.T1", "S.X1"}));
  EXPECT_EQ(read_file(file("S.T1")), std::string("\0\0t", 3));
}

TEST_F(FilesTest, StaleTemporariesOfATargetAreRemovedAndNothingElse) {
  replace_file(file("C.DIC"), "dictionary");
  replace_file(file("C.DIC.AB12CD.TMP~"), "left by a crash");
  replace_file(file("C.DIX.AB12CD.TMP~"), "another target's");
  replace_file(file("C.DIC.NOTE"), "the user's");
  EXPECT_EQ(remove_stale_temporaries(file("C.DIC")), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"C.DIC", "C.DIC.NOTE", "C.DIX.AB12CD.TMP~"}));
}

}  // namespace
}  // namespace vbtx
