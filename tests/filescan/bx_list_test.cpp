/*
 * Feeds made-up listings straight to the parser as vectors of lines, and has one missing file read
 * by path. Entry counts and the first and last base names show which lines were kept.
 */
#include "filescan/bx_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/run_time_error.h"

namespace vbtx {
namespace {

// Four blank lines come first, then F1 to Fn, then one blank trailer unless `trailer` is false, so
// listing(3) has 8 lines.
std::vector<std::string> listing(int files, bool trailer = true) {
  std::vector<std::string> lines(4, std::string(49, ' '));
  for (int i = 1; i <= files; ++i) lines.push_back("F" + std::to_string(i) + "       X        1 01-01-91   1:00a");
  if (trailer) lines.push_back(std::string(49, ' '));
  return lines;
}

TEST(BxList, CountsEntriesAsThePickListsDo) {
  struct Case {
    int files;
    std::size_t entries;
  };
  // 100 and 150 files both stop at 99 entries ending in F99: the cap drops the tail.
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{98, 98}, Case{99, 99}, Case{100, 99}, Case{150, 99}}) {
    const auto entries = bx_list_entries(listing(c.files));
    ASSERT_EQ(entries.size(), c.entries) << c.files << " files";
    if (c.entries > 0) {
      EXPECT_EQ(entry_base_name(entries.front()), "F1");
      EXPECT_EQ(entry_base_name(entries.back()), "F" + std::to_string(c.entries));
    }
  }
}

TEST(BxList, TruncatedListingsGiveWhatTheyHoldLessTheLastLine) {
  EXPECT_TRUE(bx_list_entries({}).empty());
  EXPECT_TRUE(bx_list_entries({"", ""}).empty());
  EXPECT_TRUE(bx_list_entries(listing(0, false)).empty());
  // Cut before its trailer, the listing loses its last file as well.
  const auto entries = bx_list_entries(listing(3, false));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entry_base_name(entries[1]), "F2");
}

TEST(BxList, MissingListingIsFileNotFound) {
  try {
    read_bx_list("/nonexistent/BX.LST");
    // Reached only if nothing was thrown, so a silent empty result fails too.
    FAIL();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), 53);
  }
}

}  // namespace
}  // namespace vbtx
