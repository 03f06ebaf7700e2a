#include "casefile/master_index.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/byte_order.h"
#include "platform/run_time_error.h"
#include "support/indexer_test_fixture.h"

namespace vbtx {
namespace {

using testing::ScratchDirectory;
namespace layout = master_index_layout;

TEST(MasterIndexTest, NewIndexHasExactlyOneBlockAndTwoRecords) {
  ScratchDirectory dir;
  create_master_index(dir.path(), "smith");
  const std::string dic = read_file(dir / "SMITH.DIC");
  const std::string dix = read_file(dir / "SMITH.DIX");
  EXPECT_EQ(dic, std::string(4096, ' '));
  ASSERT_EQ(dix.size(), 256u);
  std::string record_1 = std::string("\x00\x00\x40\x82", 4) + std::string("\x00\x00\x00\x81", 4) +
                         std::string(116, ' ') + std::string(4, '\0');
  EXPECT_EQ(dix.substr(0, 128), record_1);
  std::string record_2;
  for (int i = 0; i < 30; ++i) record_2 += std::string("\x01\x00", 2);
  record_2 += std::string(68, ' ');
  EXPECT_EQ(dix.substr(128), record_2);
}

TEST(MasterIndexTest, CreatingAgainEmptiesAGrownIndex) {
  ScratchDirectory dir;
  create_master_index(dir.path(), "SMITH");
  {
    RecordFile dic(dir / "SMITH.DIC", 4096);
    dic.write(3, std::vector<std::uint8_t>(4096, 'x'));
  }
  create_master_index(dir.path(), "SMITH");
  EXPECT_EQ(std::filesystem::file_size(dir / "SMITH.DIC"), 4096u);
  EXPECT_EQ(std::filesystem::file_size(dir / "SMITH.DIX"), 256u);
}

TEST(MasterIndexTest, OpenReadsTheHeaderOfANewIndex) {
  ScratchDirectory dir;
  create_master_index(dir.path(), "SMITH");
  RecordFile dic, dix;
  const MasterIndexHeader h = open_master_index(dic, dix, dir.path(), "smith");
  EXPECT_TRUE(dic.is_open());
  EXPECT_TRUE(dix.is_open());
  EXPECT_EQ(h.next_free_record, 3.0);
  EXPECT_EQ(h.blocks_in_use, 1.0);
  EXPECT_EQ(h.link, 0.0);
  for (int g = 1; g <= 30; ++g) EXPECT_EQ(h.group_entry(g), 1) << g;
}

// Record numbers are written without floating point; the bytes must be those of the real, and
// reading must agree with the real wherever the real is a whole record number.
TEST(MasterIndexTest, RecordNumbersAreCodedExactlyAsReals) {
  std::vector<long> values = {0,
                              1,
                              2,
                              3,
                              4,
                              5,
                              127,
                              128,
                              129,
                              255,
                              256,
                              4095,
                              32767,
                              32768,
                              65535,
                              65536,
                              1000003,
                              max_record_number - 1,
                              max_record_number};
  for (long v = 1; v < (1L << 24); v = v * 3 + 1) values.push_back(v);
  for (long v : values) {
    std::uint8_t ours[4], real[4];
    put_record_number(ours, v);
    put_single(real, static_cast<double>(v));
    EXPECT_EQ(std::vector<std::uint8_t>(ours, ours + 4), std::vector<std::uint8_t>(real, real + 4)) << v;
    EXPECT_EQ(get_record_number(real), std::optional<long>(v)) << v;
  }
  EXPECT_THROW(put_record_number(std::vector<std::uint8_t>(4).data(), max_record_number + 1), RunTimeError);
  EXPECT_THROW(put_record_number(std::vector<std::uint8_t>(4).data(), -1), RunTimeError);
  // Reals that name no record: fractions, negative numbers, 2^24 and more.
  for (double d : {0.5, 2.5, 3.25, 1e-3, -1.0, -3.0, 16777216.0, 1e9}) {
    std::uint8_t real[4];
    put_single(real, d);
    EXPECT_EQ(get_record_number(real), std::nullopt) << d;
  }
  // An exponent of 0 is 0 whatever the mantissa bytes hold, as get_single reads it.
  const std::uint8_t zero_exponent[4] = {0x12, 0x34, 0xD6, 0x00};
  EXPECT_EQ(get_single(zero_exponent), 0.0);
  EXPECT_EQ(get_record_number(zero_exponent), std::optional<long>(0));
}

TEST(MasterIndexTest, WordGroups) {
  const struct {
    std::string word;
    int group;
  } cases[] = {{"a", 2}, {"apple", 2}, {"z", 27}, {"0", 1},     {"9lives", 1}, {"Apple", 1},
               {"_", 1}, {"`", 1},     {"{", 28}, {"\xFF", 28}, {"", 1}};
  for (const auto& c : cases) EXPECT_EQ(word_group(c.word), c.group) << c.word;
}

// A block of entries; `cut_last` leaves the last entry without its byte 255.
std::vector<std::uint8_t> block_of(const std::vector<std::pair<std::string, double>>& entries) {
  std::vector<std::uint8_t> b(4096, ' ');
  std::size_t at = 0;
  for (const auto& [w, r] : entries) {
    b[at++] = 254;
    for (char c : w) b[at++] = static_cast<std::uint8_t>(c);
    b[at++] = 255;
    put_single(&b[at], r);
    at += 4;
  }
  return b;
}

std::vector<std::string> scanned_words(const std::vector<std::uint8_t>& block) {
  std::vector<std::string> out;
  scan_dictionary_block(block, [&](const MasterEntry& e) {
    out.push_back(std::string(e.word) + (e.complete ? "" : "!"));
    return true;
  });
  return out;
}

TEST(MasterIndexTest, BlockScanMarksEntriesWithoutTheirEnd) {
  auto block = block_of({{"able", 3}, {"baker", 4}});
  EXPECT_EQ(scanned_words(block), (std::vector<std::string>{"able", "baker"}));

  // The byte 255 of "baker" is gone: the next byte 254 starts a new entry.
  auto no_end = block_of({{"able", 3}, {"baker", 4}, {"cat", 5}});
  no_end[10 + 1 + 5] = 'x';  // the byte 255 of "baker"
  const auto words = scanned_words(no_end);
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0], "able");
  EXPECT_EQ(words[1].back(), '!');
  EXPECT_EQ(words[2], "cat");

  // An entry that runs into the end of the block, and one whose real does not fit.
  std::vector<std::uint8_t> tail(4096, ' ');
  tail[4090] = 254;
  tail[4091] = 'q';
  EXPECT_EQ(scanned_words(tail), (std::vector<std::string>{"q    !"}));
  tail[4092] = 255;
  EXPECT_EQ(scanned_words(tail), (std::vector<std::string>{"q!"}));
}

// An index of three blocks written by hand: group 1 words in block 1, "a" and "b" words in
// block 2, "m" words in block 3.
class HandMadeIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    create_master_index(dir.path(), "CASE");
    RecordFile dic(dir / "CASE.DIC", 4096);
    dic.write(1, block_of({{"1990", 3}, {"Zeta", 4}}));
    dic.write(2, block_of({{"able", 5}, {"baker", 6}}));
    auto b3 = block_of({{"mouse", 7}, {"moved", 8}});
    b3[100] = 254;  // a stray entry start with no end, behind the real entries
    dic.write(3, b3);
    header = MasterIndexHeader::make_new();
    header.blocks_in_use = 3;
    const int starts[30] = {1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    for (int g = 0; g < 30; ++g) header.group_table[g] = static_cast<std::int16_t>(starts[g]);
    RecordFile dix(dir / "CASE.DIX", 128);
    dix.write_bytes(0, encode_header_records(header));
    // Records 3 .. 8 each hold one item; record 5 (able) links on to record 9.
    for (int r = 3; r <= 8; ++r) {
      std::vector<std::uint8_t> rec(128, 0);
      put_int16(&rec[0], r);
      put_int16(&rec[2], 430 + r);
      put_int16(&rec[4], -1);
      put_int16(&rec[8], 100 + r);
      put_int16(&rec[10], 1);
      for (int i = 3; i < 31; ++i) put_int16(&rec[4 * i], -1);  // padding: the chain goes on
      if (r == 5) put_single(&rec[124], 9.0);
      dix.write(r, rec);
    }
    std::vector<std::uint8_t> nine(128, 0);
    put_int16(&nine[0], 40);
    put_int16(&nine[2], 441);
    for (int i = 1; i < 31; ++i) put_int16(&nine[4 * i], -1);
    dix.write(9, nine);
  }
  MasterIndexHeader read_header() {
    RecordFile dix(dir / "CASE.DIX", 128, RecordFile::Mode::input);
    return read_master_index_header(dix);
  }

  ScratchDirectory dir;
  MasterIndexHeader header;
};

TEST_F(HandMadeIndex, FindsEveryWordInTheBlocksOfItsGroup) {
  RecordFile dic, dix;
  const auto h = open_master_index(dic, dix, dir.path(), "CASE");
  MasterIndexReader reader(dic, dix, h);
  EXPECT_EQ(reader.blocks_in_use(), 3);
  // Group 1 is scanned from block 1 to the block of group 2.
  EXPECT_EQ(reader.word_blocks("1990").first, 1);
  EXPECT_EQ(reader.word_blocks("1990").last, 2);
  EXPECT_EQ(reader.word_blocks("mouse").first, 3);
  EXPECT_EQ(reader.word_blocks("mouse").last, 3);
  const struct {
    std::string word;
    double record;
  } found[] = {{"1990", 3}, {"Zeta", 4}, {"able", 5}, {"baker", 6}, {"mouse", 7}, {"moved", 8}};
  for (const auto& f : found) {
    auto r = reader.find_word(f.word);
    ASSERT_TRUE(r.has_value()) << f.word;
    EXPECT_EQ(*r, f.record) << f.word;
  }
  EXPECT_FALSE(reader.find_word("zebra").has_value());
  EXPECT_FALSE(reader.find_word("abl").has_value());
}

TEST_F(HandMadeIndex, WildcardScanVisitsEveryBlockInOrder) {
  RecordFile dic, dix;
  const auto h = open_master_index(dic, dix, dir.path(), "CASE");
  MasterIndexReader reader(dic, dix, h);
  std::vector<std::string> words;
  reader.for_each_entry(reader.all_blocks(), [&](std::string_view w, double) {
    words.emplace_back(w);
    return true;
  });
  EXPECT_EQ(words, (std::vector<std::string>{"1990", "Zeta", "able", "baker", "mouse", "moved"}));
}

TEST_F(HandMadeIndex, PostingsSkipPaddingAndUnselectedSerials) {
  RecordFile dic, dix;
  const auto h = open_master_index(dic, dix, dir.path(), "CASE");
  MasterIndexReader reader(dic, dix, h);
  // Record 5: (5, 435), padding, (105, 1); then record 9: (40, 441).
  EXPECT_EQ(reader.postings(5), (std::vector<Posting>{{5, 435}, {105, 1}, {40, 441}}));
  EXPECT_EQ(reader.postings(5, [](int s) { return s == 40; }), (std::vector<Posting>{{40, 441}}));
  EXPECT_TRUE(reader.postings(0).empty());
}

TEST_F(HandMadeIndex, DamagedChainsAreBadRecordNumbers) {
  RecordFile dix_w(dir / "CASE.DIX", 128);
  auto nine = dix_w.read(9);
  put_single(&nine[124], 5.0);  // record 9 leads back to record 5: a loop
  dix_w.write(9, nine);
  auto eight = dix_w.read(8);
  put_single(&eight[124], 500.0);  // beyond the file
  dix_w.write(8, eight);
  auto seven = dix_w.read(7);
  put_single(&seven[124], 3.5);  // not a record number
  dix_w.write(7, seven);
  dix_w.close();

  RecordFile dic, dix;
  const auto h = open_master_index(dic, dix, dir.path(), "CASE");
  MasterIndexReader reader(dic, dix, h);
  for (double first : {5.0, 8.0, 7.0, 2.0, 1000.0, -3.0}) {
    try {
      reader.postings(first);
      ADD_FAILURE() << "no error for " << first;
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number(), err::bad_record_number) << first;
    }
  }
}

TEST_F(HandMadeIndex, ADamagedGroupTableStillFindsEveryWord) {
  const std::vector<std::vector<int>> tables = {
      std::vector<int>(30, 900),  // beyond the blocks in use
      std::vector<int>(30, -4),   // below block 1
      {3, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},  // backwards
  };
  for (const auto& t : tables) {
    MasterIndexHeader damaged = header;
    for (int g = 0; g < 30; ++g) damaged.group_table[g] = static_cast<std::int16_t>(t[g]);
    damaged.blocks_in_use = 77;  // more blocks than the file has
    RecordFile dic(dir / "CASE.DIC", 4096, RecordFile::Mode::input);
    RecordFile dix(dir / "CASE.DIX", 128, RecordFile::Mode::input);
    MasterIndexReader reader(dic, dix, damaged);
    EXPECT_EQ(reader.blocks_in_use(), 3);
    // A table that cannot be right is not trusted: the words are looked for in every block.
    for (const char* w : {"1990", "Zeta", "able", "baker", "mouse", "moved"})
      EXPECT_TRUE(reader.find_word(w).has_value()) << w;
  }
}

}  // namespace
}  // namespace vbtx
