/*
 * Checks the memory limit for adding keywords from two sides. The first test feeds the viewer
 * invented figures through its memory probe; the second measures the real figure in a child
 * process with a lowered address space limit.
 */
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/memory_headroom.h"
#include "viewer/app/viewer_fixture.h"

namespace vbtx::testing {
namespace {

TEST(KeywordMemory, AddWrdIsRefusedWithTheToneWhenTooLittleMemoryIsLeft) {
  // The two figures are the boundary: one byte below the reserve refuses, the reserve itself is
  // enough.
  for (const std::uint64_t available : {keyword_memory_reserve - 1, keyword_memory_reserve}) {
    SCOPED_TRACE(available);
    const bool refused = available < keyword_memory_reserve;
    ViewerFixture f;
    f.write_case({make_image({{"the contract was signed"}})});
    long tones = 0;
    f.keys.press_extended(scan::shift_f1 + 1).then([&] { tones = f.screen.tone_count(); }).press_extended(scan::f1);
    // After a refusal no input field is open, so the typed letters would reach the keyword screen
    // as keys.
    if (!refused) f.keys.type("contract").press_character(keychar::enter);
    f.keys.then([&] {
      EXPECT_EQ(f.screen.tone_count(), tones + (refused ? 1 : 0));
      EXPECT_EQ(f.text(4, 5, 8), refused ? "________" : "contract");
    });
    f.quit();
    Viewer viewer(f.session);
    viewer.set_memory_probe([available] { return available; });
    EXPECT_TRUE(viewer.run().ends_system());
    EXPECT_EQ(f.block.keyword_count, refused ? 0 : 1);
  }
}

TEST(KeywordMemory, AvailableMemoryFollowsTheAddressSpaceLimit) {
  EXPECT_GE(available_memory(), keyword_memory_reserve) << "the test machine itself is short of memory";
  // In a child process whose address space may grow by only 4 MiB more, the figure drops
  // below the reserve.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm || std::fscanf(statm, "%ld", &pages) != 1) _exit(2);
    std::fclose(statm);
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
    // Current size plus 4 MiB: 50,000 pages of 4,096 bytes would give 204,800,000 + 4,194,304 =
    // 208,994,304.
    limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + 4 * 1024 * 1024;
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(4);
    const std::uint64_t left = available_memory();
    // `_exit` skips the test framework's cleanup in the child; codes 2 to 4 tell a failed setup
    // from a wrong figure, 1.
    _exit(left < keyword_memory_reserve && left <= 4u * 1024 * 1024 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace vbtx::testing
