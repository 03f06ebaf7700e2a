/*
 * Runs the purge dialogue against a scripted terminal and real case files in a scratch directory.
 * The script supplies the typed names, and the terminal records each screen action in order, so a
 * test can compare both what the user saw and what happened to the files. The cases cover a
 * successful purge, leaving at the prompt, an overlong name, a name with no case, and an index
 * held by another process. Where the purge must not go ahead, the files are compared byte for byte
 * with copies read beforehand.
 */
#include "idxpurge/idxpurge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "casefile/master_index.h"
#include "casefile/master_index_lock.h"
#include "platform/byte_order.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "support/child_process.h"

namespace vbtx {
namespace {

namespace fs = std::filesystem;

// Stands in for the screen and keyboard. Actions without text of their own are recorded as tags
// such as "<clear>", in one sequence with the printed lines, so their order can be checked. Once
// the script is used up, read_line returns nullopt, which keeps a dialogue that asks again from
// waiting forever.
class ScriptedPurgeTerminal : public PurgeTerminal {
 public:
  explicit ScriptedPurgeTerminal(std::deque<std::string> lines) : input(std::move(lines)) {}
  void clear_screen() override { output.push_back("<clear>"); }
  void set_colour(int f, int b) override {
    output.push_back("<colour " + std::to_string(f) + "/" + std::to_string(b) + ">");
  }
  void print_line(std::string_view text) override { output.emplace_back(text); }
  std::optional<std::string> read_line(std::string_view prompt) override {
    output.push_back(std::string(prompt) + "<read>");
    if (input.empty()) return std::nullopt;
    std::string l = input.front();
    input.pop_front();
    return l;
  }
  void wait_key() override { output.push_back("<key>"); }

  std::deque<std::string> input;
  std::vector<std::string> output;
};

class IdxpurgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The counter separates the fixtures of one process and the process id separates processes, so
    // no two running tests share a directory.
    static std::atomic<int> n{0};
    dir = fs::temp_directory_path() / ("vbtx-idxpurge-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A case of `records` records (header included) whose every record carries flag 1, and a
  // grown master index.
  void make_case(const std::string& id, int records) {
    RecordFile cas(dir / (id + ".CAS"), 128);
    for (int r = 1; r <= records; ++r) {
      std::vector<std::uint8_t> rec(128, 'r');
      // Record 1 begins with the count 3 whatever `records` is; the others begin with their own
      // number. The flag that a purge clears is the two bytes at offset 110.
      put_int16(&rec[0], r == 1 ? 3 : r);
      put_int16(&rec[110], 1);
      cas.write(r, rec);
    }
    // Both index files start larger than a purged pair, 12288 and 6400 bytes against 4096 and 256,
    // so a purge that failed to shrink them would show.
    replace_file(dir / (id + ".DIC"), std::string(3 * 4096, 'd'));
    replace_file(dir / (id + ".DIX"), std::string(50 * 128, 'x'));
  }

  fs::path dir;
};

TEST_F(IdxpurgeTest, PurgesTheIndexAndClearsEveryFlag) {
  make_case("SMITH", 5);  // the count says 3, but records 2 to 5 are all cleared
  const std::string before = read_file(dir / "SMITH.CAS");
  ScriptedPurgeTerminal t({"smith"});
  EXPECT_EQ(run_idxpurge(t, dir), PurgeOutcome::purged);
  EXPECT_EQ(fs::file_size(dir / "SMITH.DIC"), 4096u);
  EXPECT_EQ(fs::file_size(dir / "SMITH.DIX"), 256u);
  EXPECT_EQ(read_file(dir / "SMITH.DIC"), std::string(4096, ' '));
  RecordFile dix(dir / "SMITH.DIX", 128, RecordFile::Mode::input);
  const MasterIndexHeader h = read_master_index_header(dix);
  // The 256 bytes left are two records of 128, so the next free record is number 3.
  EXPECT_EQ(h.next_free_record, 3.0);
  EXPECT_EQ(h.blocks_in_use, 1.0);
  const std::string after = read_file(dir / "SMITH.CAS");
  ASSERT_EQ(after.size(), before.size());
  // r counts from 0 at the header, so r * 128 is where record r + 1 starts and the loop covers
  // records 2 to 5. The two flag bytes must be zero and the 110 bytes before them unchanged.
  for (int r = 1; r < 5; ++r) {
    EXPECT_EQ(after.substr(r * 128 + 110, 2), std::string(2, '\0')) << r + 1;
    EXPECT_EQ(after.substr(r * 128, 110), before.substr(r * 128, 110)) << r + 1;
  }
  EXPECT_EQ(after.substr(0, 128), before.substr(0, 128));  // the header keeps its bytes
  const std::vector<std::string> tail(t.output.end() - 4, t.output.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"", "PROGRAM SUCCESSFULLY COMPLETED.", "",
                                            "Invoke MASTER INDEX command to re-index the documents."}));
}

TEST_F(IdxpurgeTest, ScreenBeforeThePrompt) {
  // An empty line is the user's way out, so the output ends with the first prompt.
  ScriptedPurgeTerminal t({""});
  EXPECT_EQ(run_idxpurge(t, dir), PurgeOutcome::ended);
  EXPECT_EQ(t.output, (std::vector<std::string>{
                          "<clear>", "", "", "", "", "This utility will purge the Master Index files.", "",
                          "After invoking this utility, all your documents will be un-indexed.",
                          "The Master Index files will be compressed to its default sizes.", "", "<colour 15/0>",
                          "To exit from this utility, Press <ENTER> without entering Filename", "<colour 7/0>", "",
                          "Enter the case file name (maximum 8 characters without extension): <read>"}));
  // Leaving at the prompt must not create any file in the case directory.
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(IdxpurgeTest, ALongNameIsTruncatedToEightCharacters) {
  // The case is stored under the first eight letters of the name typed below, so the purge
  // succeeds only if the shortened name is the one used.
  make_case("SMITHFIE", 2);
  ScriptedPurgeTerminal t({"SMITHFIELD"});
  EXPECT_EQ(run_idxpurge(t, dir), PurgeOutcome::purged);
  EXPECT_NE(std::find(t.output.begin(), t.output.end(), "File name truncated to 8 characters"), t.output.end());
  EXPECT_EQ(fs::file_size(dir / "SMITHFIE.DIX"), 256u);
}

TEST_F(IdxpurgeTest, AMissingCaseChangesNothingAndAsksAgain) {
  make_case("SMITH", 3);
  const std::string dic = read_file(dir / "SMITH.DIC");
  // "../SMITH" is turned down just as the unknown JONES is. Each of the two waits for a key, and
  // the screen is cleared once for each of the three prompts.
  ScriptedPurgeTerminal t({"JONES", "../SMITH", ""});
  EXPECT_EQ(run_idxpurge(t, dir), PurgeOutcome::ended);
  EXPECT_EQ(std::count(t.output.begin(), t.output.end(), "<key>"), 2);
  EXPECT_EQ(std::count(t.output.begin(), t.output.end(), "<clear>"), 3);
  EXPECT_EQ(read_file(dir / "SMITH.DIC"), dic);
  EXPECT_FALSE(file_exists(dir / "JONES.DIC"));
}

}  // namespace
}  // namespace vbtx

namespace vbtx {
namespace {

TEST_F(IdxpurgeTest, APurgeWhileAnIndexingRunHoldsTheIndexIsRefusedAndChangesNothing) {
  make_case("SMITH", 5);
  const std::string cas = read_file(dir / "SMITH.CAS"), dic = read_file(dir / "SMITH.DIC"),
                    dix = read_file(dir / "SMITH.DIX");
  // The hold is taken in a child process so that the purge meets it from outside its own process.
  // `hold` lives until the lambda returns, which keeps the index taken from the ready signal until
  // resume() is called.
  testing::ChildProcess run([&](const auto& ready_then_wait) {
    const auto hold = MasterIndexHold::try_take(dir / "SMITH.DIX");  // another station's run
    if (!hold) return 1;
    ready_then_wait();
    return 0;
  });
  // Without this wait the purge could run before the child has the hold, and would then succeed.
  ASSERT_TRUE(run.wait_ready());
  ScriptedPurgeTerminal t({"smith"});
  // The script has a single name, so a further prompt after the refusal finds the input ended.
  EXPECT_EQ(run_idxpurge(t, dir), PurgeOutcome::ended);
  EXPECT_NE(std::find(t.output.begin(), t.output.end(),
                      "The master index of SMITH is being updated at another station.  Press any key to continue."),
            t.output.end());
  EXPECT_EQ(read_file(dir / "SMITH.CAS"), cas);
  EXPECT_EQ(read_file(dir / "SMITH.DIC"), dic);
  EXPECT_EQ(read_file(dir / "SMITH.DIX"), dix);
  run.resume();
  // The child must have ended, and its hold with it, before the second purge can be expected to
  // succeed.
  EXPECT_EQ(run.wait(), 0);
  ScriptedPurgeTerminal again({"smith"});
  EXPECT_EQ(run_idxpurge(again, dir), PurgeOutcome::purged);
}

}  // namespace
}  // namespace vbtx
