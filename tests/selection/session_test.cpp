/*
 * Tests how programs hand control to one another. run_chain() asks a lookup function for a program
 * by name, runs it over the shared session and goes on with the Chain it returns, until that ends
 * the system or the lookup yields null.
 */
#include "selection/session.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "selection/hand_over_block.h"
#include "selection/program.h"

namespace vbtx {
namespace {

// A program that records its runs and chains as its script says.
class ScriptedProgram final : public Program {
 public:
  // The log is held by reference because every lookup makes a new program object; the caller's
  // vector must outlive them all.
  ScriptedProgram(std::string name, std::vector<std::string>& log, std::function<Chain(Session&)> step)
      : name_(std::move(name)), log_(log), step_(std::move(step)) {}
  std::string_view name() const override { return name_; }
  Chain run(Session& s) override {
    log_.push_back(name_);
    return step_(s);
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
  std::function<Chain(Session&)> step_;
};

// The session is built from the members above it, and members are initialised in declaration
// order, so it has to stay last.
struct ChainFixture {
  Screen screen;
  ScriptedKeyboard keys;
  DosPath dos;
  HandOverBlock block = start_up_block();
  Channels channels;
  Session session{block, channels, screen, keys, dos};
};

TEST(Chain, NamesAreUpperCaseWithoutExe) {
  EXPECT_EQ(Chain::to("vbtx008.exe").program(), "VBTX008");
  EXPECT_EQ(Chain::to("VBTX-KQ"), Chain::to("vbtx-kq"));
  EXPECT_TRUE(Chain::operating_system().ends_system());
  EXPECT_FALSE(Chain::to("VBTX002").ends_system());
}

TEST(RunChain, TheBlockTravelsUnchangedAndAProgramRestartsByChainingToItself) {
  ChainFixture f;
  std::vector<std::string> log;
  int restarts = 0;
  auto lookup = [&](std::string_view name) -> std::unique_ptr<Program> {
    if (name == "VBTX008")
      return std::make_unique<ScriptedProgram>("VBTX008", log, [&](Session& s) {
        // VBTX002 puts the marker back to 12 and the report type stays 248, so only the log tells
        // the visits apart: run() adds the name before the step, giving size 1 on the first visit
        // and 4 on the second.
        if (s.block.start_marker == 12 && s.block.report_type == 248 && log.size() == 1) {
          s.block.start_marker = 117;
          s.block.case_id = "SMITH";
          return Chain::to("VBTX002.EXE");
        }
        return Chain::operating_system();
      });
    if (name == "VBTX002")
      return std::make_unique<ScriptedProgram>("VBTX002", log, [&](Session& s) {
        EXPECT_EQ(s.block.case_id, "SMITH");
        EXPECT_EQ(s.block.report_type, 248);
        // The first run chains to itself, the second goes back to VBTX008, which makes two entries
        // in the log.
        if (restarts++ == 0) return Chain::to("VBTX002");
        s.block.start_marker = 12;
        return Chain::to("VBTX008");
      });
    return nullptr;
  };
  EXPECT_EQ(run_chain(f.session, lookup, "VBTX008"), 4);
  EXPECT_EQ(log, (std::vector<std::string>{"VBTX008", "VBTX002", "VBTX002", "VBTX008"}));
  EXPECT_EQ(f.block.case_id, "SMITH");
}

TEST(RunChain, AnUnknownProgramEndsTheChainAndIsNamed) {
  ChainFixture f;
  std::vector<std::string> log;
  auto lookup = [&](std::string_view name) -> std::unique_ptr<Program> {
    if (name == "VBTX008")
      return std::make_unique<ScriptedProgram>("VBTX008", log, [](Session&) { return Chain::to("NOSUCH"); });
    return nullptr;
  };
  std::string missing;
  // A program that is not found does not count as run: only VBTX008 did, hence 1.
  EXPECT_EQ(run_chain(f.session, lookup, "VBTX008", &missing), 1);
  EXPECT_EQ(missing, "NOSUCH");
}

}  // namespace
}  // namespace vbtx
