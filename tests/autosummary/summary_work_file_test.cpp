/*
 * Checks the temporary file on disk that collects summary entries under sorted keys. Entries are
 * inserted out of order, and the tests then look at single records, at the groups joined from
 * them, or at both. Positions within a group come back sorted by document and then by line,
 * however many records they were spread over. The file lives only as long as its object, so the
 * checks run while the object still exists, except the one for its removal.
 */
#include "autosummary/summary_work_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/record_file.h"

namespace vbtx {
namespace {

class WorkFileTest : public ::testing::Test {
 protected:
  WorkFileTest() {
    // mkdtemp writes the generated name over the X characters, so the pattern has to be a writable
    // array and not a string literal.
    char pattern[] = "/tmp/vbtx-work-XXXXXX";
    directory = mkdtemp(pattern);
    path = directory / work_file::name;
  }
  ~WorkFileTest() override { std::filesystem::remove_all(directory); }
  std::filesystem::path directory;
  std::filesystem::path path;
};

TEST_F(WorkFileTest, RecordOneIsTheSentinelAndTheFileGoesWithTheObject) {
  {
    SummaryWorkFile work(path);
    EXPECT_EQ(work.last_record(), 1);
    // A second, read-only view of the file while the work file still has it open. The key of 60
    // bytes of 0xFF compares above any text key, which keeps this record last.
    RecordFile raw(path, work_file::record_length, RecordFile::Mode::input);
    const auto bytes = raw.read(1);
    for (std::size_t i = 0; i < 60; ++i) EXPECT_EQ(bytes[i], 0xFF);
    EXPECT_EQ(bytes[60], 0xF8);
    EXPECT_EQ(bytes[61], 0x7F);
  }
  EXPECT_FALSE(file_exists(path));
}

TEST_F(WorkFileTest, AnOldWorkFileIsReplaced) {
  replace_file(path, std::string(4800, 'x'));
  SummaryWorkFile work(path);
  EXPECT_EQ(std::filesystem::file_size(path), work_file::record_length);
}

TEST_F(WorkFileTest, AlphaKeysStayInOrderAndEqualKeysShareARecord) {
  SummaryWorkFile work(path);
  work.insert(SummaryFormat::alpha, "MEETING", {1, -31990});
  work.insert(SummaryFormat::alpha, "DAMAGES", {2, -31000});
  work.insert(SummaryFormat::alpha, "MEETING", {1, -31995});
  work.insert(SummaryFormat::alpha, "ZEBRA", {1, -31000});
  ASSERT_EQ(work.last_record(), 4);
  EXPECT_EQ(work.read_record(1).key, work_file_key("DAMAGES"));
  EXPECT_EQ(work.read_record(2).key, work_file_key("MEETING"));
  EXPECT_EQ(work.read_record(3).key, work_file_key("ZEBRA"));
  EXPECT_EQ(work.read_record(4).key, std::string(60, '\xFF'));
  const auto groups = work.groups(SummaryFormat::alpha);
  ASSERT_EQ(groups.size(), 4u);
  // Line -31995 was inserted after -31990 but sorts before it. The sentinel makes up the fourth
  // group and has no positions.
  EXPECT_EQ(groups[1].positions, (std::vector<SummaryPosition>{{1, -31995}, {1, -31990}}));
  EXPECT_TRUE(groups[3].positions.empty());
}

TEST_F(WorkFileTest, DateKeysCompareOnlyTheirFirstEightCharacters) {
  SummaryWorkFile work(path);
  work.insert(SummaryFormat::date, "^^910305 MEETING ", {1, -31990});
  work.insert(SummaryFormat::date, "^^910305 CALL ", {2, -31990});
  work.insert(SummaryFormat::date, "UNDATED ONE", {1, -31000});
  work.insert(SummaryFormat::date, "UNDATED TWO", {2, -31000});
  const auto groups = work.groups(SummaryFormat::date);
  ASSERT_EQ(groups.size(), 3u);
  // Both undated keys begin with the same eight characters, "UNDATED ", so they form one group
  // under the key inserted first. U comes before ^ in ASCII, which puts them ahead of the dated
  // entries.
  EXPECT_EQ(groups[0].key, work_file_key("UNDATED ONE"));
  EXPECT_EQ(groups[0].positions.size(), 2u);
  EXPECT_EQ(groups[1].key, work_file_key("^^910305 MEETING "));
  EXPECT_EQ(groups[1].positions, (std::vector<SummaryPosition>{{1, -31990}, {2, -31990}}));
}

TEST_F(WorkFileTest, AFullRecordContinuesInTheNextAndPrintsAsOneSortedGroup) {
  SummaryWorkFile work(path);
  // Documents run 3, 2, 1, 3 and so on while lines fall from -31000 to -31229, so the order
  // checked below cannot come from the order of insertion.
  for (int i = 0; i < 230; ++i)
    work.insert(SummaryFormat::alpha, "SAME",
                {static_cast<std::int16_t>(3 - i % 3), static_cast<std::int16_t>(-31000 - i)});
  work.insert(SummaryFormat::alpha, "AAA", {1, -31000});
  EXPECT_EQ(work.last_record(), 5);  // AAA, three of SAME, the sentinel
  EXPECT_TRUE(work.read_record(2).full());
  const auto groups = work.groups(SummaryFormat::alpha);
  ASSERT_EQ(groups.size(), 3u);
  ASSERT_EQ(groups[1].positions.size(), 230u);
  for (std::size_t i = 1; i < groups[1].positions.size(); ++i) {
    const auto& a = groups[1].positions[i - 1];
    const auto& b = groups[1].positions[i];
    EXPECT_TRUE(a.document < b.document || (a.document == b.document && a.line < b.line));
  }
}

TEST_F(WorkFileTest, PageSummaryFillsRecordsInOrderAndJoinsThemAll) {
  SummaryWorkFile work(path);
  for (int i = 0; i < 106; ++i) work.insert(SummaryFormat::page, "", {1, static_cast<std::int16_t>(-30000 - i)});
  // Entry 106 no longer fits into record 1 and opens record 2, which takes the same key.
  ASSERT_EQ(work.last_record(), 2);
  EXPECT_EQ(work.read_record(2).key, work_file_key("PAGE SUMMARY"));
  EXPECT_TRUE(work.read_record(1).full());
  const auto groups = work.groups(SummaryFormat::page);
  ASSERT_EQ(groups.size(), 1u);
  ASSERT_EQ(groups[0].positions.size(), 106u);
  EXPECT_EQ(groups[0].positions.front().line, -30105);
}

}  // namespace
}  // namespace vbtx
