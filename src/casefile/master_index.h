#pragma once
// The master case index of a case: creating it empty, opening it, and reading it.
//
// Every reader takes the files as possibly damaged. The number of blocks in use is limited to
// the blocks the .DIC holds. A group table whose entries 1 .. 29 do not rise from group to
// group within 1 .. blocks in use is damaged and not used: every lookup then scans all blocks,
// which finds the same words at a higher cost. An entry whose byte 255 or real does not follow in the same
// block is ignored. A postings link or a first record outside the .DIX, a link that is not a
// whole record number, and a chain longer than the file has records (a loop) are the run-time
// error 63, bad record number.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "casefile/master_index_layout.h"
#include "platform/byte_order.h"
#include "platform/record_file.h"

namespace vbtx {

// The group of a word: the code of its first character - 95, limited to 1 .. 28 ("a" is group
// 2, "z" group 27, digits and capitals group 1, codes above "z" group 28). An empty word is
// group 1.
int word_group(std::string_view word);

// Record numbers (the first record of a chain, a chain's link, record 1's next free record)
// are whole numbers stored as 4-byte reals: put_record_number and get_record_number
// (platform/byte_order.h).

// The host paths of the two files of case `case_id` in `directory`. An existing file is found
// without regard to case; a new one gets the upper-case name.
std::filesystem::path master_dictionary_path(const std::filesystem::path& directory, std::string_view case_id);
std::filesystem::path master_index_path(const std::filesystem::path& directory, std::string_view case_id);

// Records 1 and 2 of the .DIX, as the hand-over block copies them.
struct MasterIndexHeader {
  double next_free_record = master_index_layout::new_next_free_record;  // bytes 1-4
  double blocks_in_use = master_index_layout::new_blocks_in_use;        // bytes 5-8
  double link = 0.0;                                                    // bytes 125-128
  // group_table[g - 1] is entry g (1 .. 30): the block in which the words of group g begin.
  std::array<std::int16_t, master_index_layout::groups::table_entries> group_table{};

  // The header of a new index: 3.0, 1.0, 0.0 and every group in block 1.
  static MasterIndexHeader make_new();
  // Entry g (1 .. 30) as stored; 0 for any other g.
  int group_entry(int g) const;
};

std::array<std::uint8_t, master_index_layout::record_length> encode_header_record(const MasterIndexHeader& header);
std::array<std::uint8_t, master_index_layout::record_length> encode_group_record(const MasterIndexHeader& header);
// Both records as the first 256 bytes of the file, so that they are written in one write.
std::array<std::uint8_t, 2 * master_index_layout::record_length> encode_header_records(const MasterIndexHeader& header);
MasterIndexHeader decode_header_records(std::span<const std::uint8_t> record_1, std::span<const std::uint8_t> record_2);

// Empties an open .DIC and .DIX and writes the contents of a new index: the .DIC becomes one
// block of 4096 spaces, the .DIX records 1 and 2 of a new index (256 bytes in all).
void write_new_master_index(RecordFile& dictionary, RecordFile& index,
                            std::source_location place = std::source_location::current());

// Creates (or empties) the .DIC and .DIX of case `case_id` in `directory` as a new index.
void create_master_index(const std::filesystem::path& directory, std::string_view case_id,
                         std::source_location place = std::source_location::current());

// Reads records 1 and 2 of an open .DIX.
MasterIndexHeader read_master_index_header(const RecordFile& index,
                                           std::source_location place = std::source_location::current());
// Records 1 and 2 from the bytes of a .DIX; bytes missing at the end read as zero bytes.
MasterIndexHeader master_index_header_of(std::span<const std::uint8_t> index);

// open_master_index: closes both channels, opens case_id + ".DIC" (4096-byte records) and
// case_id + ".DIX" (128-byte records) of `directory` on them for random access and returns the
// header read from records 1 and 2.
MasterIndexHeader open_master_index(RecordFile& dictionary_channel, RecordFile& index_channel,
                                    const std::filesystem::path& directory, std::string_view case_id,
                                    std::source_location place = std::source_location::current());

// One dictionary entry as a block holds it.
struct MasterEntry {
  std::string_view word;  // points into the block that was scanned
  double first_record = 0;
  // False when the entry's byte 255, or the real behind it, does not follow in the block.
  bool complete = true;
};

// Calls `visit` for each entry of one dictionary block in order; stops when it returns false.
// Incomplete entries are given too (with `complete` false) so that a strict reader can refuse
// them; a lenient one skips them. Returns false when stopped.
bool scan_dictionary_block(std::span<const std::uint8_t> block, const std::function<bool(const MasterEntry&)>& visit);

// A run of dictionary blocks, first .. last inclusive; empty when last < first.
struct BlockRange {
  long first = 1;
  long last = 0;
  bool empty() const { return last < first; }
};

// One item of a postings chain.
struct Posting {
  int serial = 0;       // the document's serial number in the case
  int word_number = 0;  // the word's number in that document's dictionary
  friend bool operator==(const Posting&, const Posting&) = default;
};

// Reads an open master index through its two channels.
class MasterIndexReader {
 public:
  MasterIndexReader(const RecordFile& dictionary, const RecordFile& index, const MasterIndexHeader& header);
  // Over the bytes of the two files (mapped read-only, say), which must outlive the reader.
  // Records past the end of the bytes read as zero bytes, as a RecordFile reads them.
  MasterIndexReader(std::span<const std::uint8_t> dictionary, std::span<const std::uint8_t> index,
                    const MasterIndexHeader& header);

  // The blocks in use: the header's count limited to 1 .. the blocks the .DIC holds (0 when
  // the file is empty).
  long blocks_in_use() const { return blocks_in_use_; }

  // The blocks in which a word of the group of `word` lies: from the table entry of group
  // g - 1 to the entry of group g + 1, limited to 1 .. blocks in use.
  BlockRange word_blocks(std::string_view word) const;
  // Blocks 1 .. blocks in use, for a pattern that begins with a wildcard.
  BlockRange all_blocks() const { return {1, blocks_in_use_}; }

  // Calls `visit(word, first record)` for every complete entry in the blocks of `range`, in
  // order; stops when `visit` returns false.
  void for_each_entry(BlockRange range, const std::function<bool(std::string_view word, double first_record)>& visit,
                      std::source_location place = std::source_location::current()) const;

  // The first .DIX record of `word`'s postings chain, looked up in the blocks of its group.
  std::optional<double> find_word(std::string_view word,
                                  std::source_location place = std::source_location::current()) const;

  // Calls `visit` for every item of the chain that starts at `first_record` (padding items of
  // serial -1 left out). A first record of 0 is an empty chain. Damage is error 63 (above).
  void for_each_posting(double first_record, const std::function<void(const Posting&)>& visit,
                        std::source_location place = std::source_location::current()) const;

  // The items of a chain whose serial `selected` accepts (every item when it is empty).
  std::vector<Posting> postings(double first_record, const std::function<bool(int serial)>& selected = {},
                                std::source_location place = std::source_location::current()) const;

 private:
  void check_header();
  std::uint64_t dictionary_size() const;
  long index_records(std::source_location place) const;
  void read_block(long b, std::span<std::uint8_t> out, std::source_location place) const;
  void read_index_record(long r, std::span<std::uint8_t> out, std::source_location place) const;

  const RecordFile* dictionary_file_ = nullptr;  // the channels, or
  const RecordFile* index_file_ = nullptr;
  std::span<const std::uint8_t> dictionary_bytes_;  // the bytes of the files
  std::span<const std::uint8_t> index_bytes_;
  MasterIndexHeader header_;
  long blocks_in_use_ = 0;
  bool table_trusted_ = true;
};

}  // namespace vbtx
