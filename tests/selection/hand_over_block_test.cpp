/*
 * Pins what a program can rely on at a hand-over: the contents of the start-up block, and the five
 * channels with their fixed numbers and record lengths.
 */
#include "selection/hand_over_block.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/run_time_error.h"

namespace vbtx {
namespace {

namespace fs = std::filesystem;

TEST(HandOverBlock, StartUpBlockSendsTheUserToTheSelectionMenu) {
  const HandOverBlock b = start_up_block();
  EXPECT_EQ(b.start_marker, 12);
  EXPECT_EQ(b.report_type, 248);
  EXPECT_EQ(b.keyword_count, 0);
  EXPECT_EQ(b.document_count, 0);
  EXPECT_TRUE(b.case_id.empty());
  EXPECT_TRUE(b.version.empty());
  EXPECT_EQ(b.selection_list.count(), 0);
  EXPECT_EQ(b.colour_pairs, ColourTable{});
}

TEST(HandOverBlock, ChannelsCarryTheirRecordLengthsAndNumbers) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // files.
  const fs::path dir = fs::temp_directory_path() / ("hand_over_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  Channels ch;
  ch.control_file = RecordFile(dir / "VBTX.CTL", control_channel_record_length);
  ch.case_file = RecordFile(dir / "SMITH.CAS", case_channel_record_length);
  ch.selection_file = RecordFile(dir / "VBTX.SEL", selection_channel_record_length);
  ch.master_dictionary = RecordFile(dir / "SMITH.DIC", master_dictionary_channel_record_length);
  ch.master_index = RecordFile(dir / "SMITH.DIX", master_index_channel_record_length);
  // Indexed by channel number less one: channel 3, the selection file, is lengths[2], records of 2
  // bytes.
  const std::size_t lengths[] = {38, 128, 2, 4096, 128};
  for (int n = 1; n <= 5; ++n) {
    EXPECT_TRUE(ch.channel(n).is_open()) << n;
    EXPECT_EQ(ch.channel(n).record_length(), lengths[n - 1]) << n;
  }
  EXPECT_EQ(ch.channel(3).path().filename(), "VBTX.SEL");
  // Both neighbours of the range 1 to 5 and a negative number must throw; a call that returns
  // reaches ADD_FAILURE instead.
  for (int n : {0, 6, -1}) {
    try {
      ch.channel(n);
      ADD_FAILURE() << n;
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number(), err::bad_file_number);
    }
  }
  ch.close_all();
  for (int n = 1; n <= 5; ++n) EXPECT_FALSE(ch.channel(n).is_open()) << n;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vbtx
