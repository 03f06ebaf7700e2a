/*
 * Creates, opens and searches a word index split over two files: a dictionary of fixed-length
 * blocks that pairs words with a starting record number, and an index file whose first two records
 * form a header and whose later records chain the postings. A lookup runs from word_blocks, which
 * narrows the search through the header's group table, to for_each_entry and find_word, and the
 * number found there is what for_each_posting or postings expects. MasterIndexReader works on open
 * files or on bytes in memory, and it checks the header during construction because the block
 * ranges depend on that result.
 */
#include "casefile/master_index.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/byte_order.h"
#include "platform/dos_path.h"
#include "platform/run_time_error.h"

namespace vbtx {

namespace fs = std::filesystem;
namespace layout = master_index_layout;

// Takes the group from the first byte alone, without folding case: 'c' is 99, so "cat" falls in
// group 4. Bytes up to 96, digits and capitals among them, give 1 or less and are clamped into
// group 1, which the empty word shares; high bytes end up in the last group.
int word_group(std::string_view word) {
  if (word.empty()) return 1;
  const int g = static_cast<unsigned char>(word[0]) - 95;
  return std::clamp(g, 1, layout::groups::word_groups);
}

namespace {

// Prefers a file already in the directory whose name differs only in case. Without a match it
// returns the upper-case name, so the result may be a path that does not exist yet.
fs::path case_file_path(const fs::path& directory, std::string_view case_id, const char* extension) {
  const std::string name = upper_case(case_id) + extension;
  if (auto found = find_case_blind(directory, name)) return *found;
  return directory / name;
}

// A real that names a record: a whole number within 1 .. `last`, or nothing.
std::optional<long> record_number(double value, long last) {
  // The negated comparison also turns away NaN, and the cast is reached only after the range
  // check, so it cannot overflow.
  if (!(value >= 1.0) || value > static_cast<double>(last) || std::floor(value) != value) return std::nullopt;
  return static_cast<long>(value);
}

}  // namespace

fs::path master_dictionary_path(const fs::path& directory, std::string_view case_id) {
  return case_file_path(directory, case_id, layout::dictionary_extension);
}

fs::path master_index_path(const fs::path& directory, std::string_view case_id) {
  return case_file_path(directory, case_id, layout::index_extension);
}

// With every group pointing at block 1, the table passes check_header for a dictionary of one
// block, and any word is then looked up in block 1.
MasterIndexHeader MasterIndexHeader::make_new() {
  MasterIndexHeader h;
  h.group_table.fill(1);
  return h;
}

// Groups count from 1. A number outside the table yields 0, which is below any valid block number,
// so check_header rejects a table that gives it.
int MasterIndexHeader::group_entry(int g) const {
  if (g < 1 || g > layout::groups::table_entries) return 0;
  return group_table[static_cast<std::size_t>(g - 1)];
}

std::array<std::uint8_t, layout::record_length> encode_header_record(const MasterIndexHeader& header) {
  std::array<std::uint8_t, layout::record_length> r;
  // Bytes that no field covers are written as spaces, so the record never carries uninitialised
  // memory to disk.
  r.fill(' ');
  put_single(r.data() + layout::header::next_free_record, header.next_free_record);
  put_single(r.data() + layout::header::blocks_in_use, header.blocks_in_use);
  put_single(r.data() + layout::header::link, header.link);
  return r;
}

std::array<std::uint8_t, layout::record_length> encode_group_record(const MasterIndexHeader& header) {
  std::array<std::uint8_t, layout::record_length> r;
  r.fill(' ');
  for (int g = 0; g < layout::groups::table_entries; ++g)
    put_int16(r.data() + layout::groups::table + 2 * g, header.group_table[static_cast<std::size_t>(g)]);
  return r;
}

std::array<std::uint8_t, 2 * layout::record_length> encode_header_records(const MasterIndexHeader& header) {
  std::array<std::uint8_t, 2 * layout::record_length> both;
  const auto r1 = encode_header_record(header);
  const auto r2 = encode_group_record(header);
  std::copy(r1.begin(), r1.end(), both.begin());
  std::copy(r2.begin(), r2.end(), both.begin() + layout::record_length);
  return both;
}

MasterIndexHeader decode_header_records(std::span<const std::uint8_t> record_1,
                                        std::span<const std::uint8_t> record_2) {
  MasterIndexHeader h;
  // Both sizes are checked before any field is read, since the reads below work on raw pointers
  // without bounds.
  if (record_1.size() < layout::record_length || record_2.size() < layout::record_length)
    throw RunTimeError(err::bad_record_length);
  h.next_free_record = get_single(record_1.data() + layout::header::next_free_record);
  h.blocks_in_use = get_single(record_1.data() + layout::header::blocks_in_use);
  h.link = get_single(record_1.data() + layout::header::link);
  for (int g = 0; g < layout::groups::table_entries; ++g)
    h.group_table[static_cast<std::size_t>(g)] = get_int16(record_2.data() + layout::groups::table + 2 * g);
  return h;
}

// Empties both files and lays down the smallest usable index: one filler block in the dictionary
// and the two header records in the index. Whatever the files held is gone from the truncations
// on, even if a later write throws.
void write_new_master_index(RecordFile& dictionary, RecordFile& index, std::source_location place) {
  dictionary.truncate(0, place);
  const std::vector<std::uint8_t> block(layout::block_length, layout::filler);
  dictionary.write(1, block, place);
  index.truncate(0, place);
  const auto header = MasterIndexHeader::make_new();
  index.write(1, encode_header_record(header), place);
  index.write(2, encode_group_record(header), place);
  dictionary.flush(place);
  index.flush(place);
}

void create_master_index(const fs::path& directory, std::string_view case_id, std::source_location place) {
  RecordFile dictionary(master_dictionary_path(directory, case_id), layout::block_length, RecordFile::Mode::random,
                        place);
  RecordFile index(master_index_path(directory, case_id), layout::record_length, RecordFile::Mode::random, place);
  write_new_master_index(dictionary, index, place);
}

MasterIndexHeader read_master_index_header(const RecordFile& index, std::source_location place) {
  const auto r1 = index.read(1, place);
  const auto r2 = index.read(2, place);
  return decode_header_records(r1, r2);
}

// Points both channels at the files of a case and returns the header. Each channel is closed first
// because the right side of an assignment is evaluated before the old object is replaced;
// otherwise the new file would be opened while the old one was still held, and the two may be the
// same file.
MasterIndexHeader open_master_index(RecordFile& dictionary_channel, RecordFile& index_channel,
                                    const fs::path& directory, std::string_view case_id, std::source_location place) {
  dictionary_channel.close();
  dictionary_channel =
      RecordFile(master_dictionary_path(directory, case_id), layout::block_length, RecordFile::Mode::random, place);
  index_channel.close();
  index_channel =
      RecordFile(master_index_path(directory, case_id), layout::record_length, RecordFile::Mode::random, place);
  return read_master_index_header(index_channel, place);
}

// Walks the entries of one block: a start byte, the word, an end byte, then the number of the
// first postings record. Entries cut short are still reported, with complete set to false. The
// result is false only when the visitor asked to stop. The words are views into the block and last
// no longer than its buffer.
bool scan_dictionary_block(std::span<const std::uint8_t> block, const std::function<bool(const MasterEntry&)>& visit) {
  const std::size_t n = block.size();
  std::size_t i = 0;
  while (i < n) {
    // Bytes ahead of the next start byte, such as filler, are skipped.
    const auto* start = static_cast<const std::uint8_t*>(std::memchr(block.data() + i, layout::entry_start, n - i));
    if (start == nullptr) break;
    const std::size_t text = static_cast<std::size_t>(start - block.data()) + 1;
    const auto* end =
        text < n ? static_cast<const std::uint8_t*>(std::memchr(block.data() + text, layout::text_end, n - text))
                 : nullptr;
    MasterEntry entry;
    if (end == nullptr) {
      entry.word = std::string_view(reinterpret_cast<const char*>(block.data() + text), n - text);
      entry.complete = false;
      return visit(entry);  // nothing of the block follows an entry that runs to its end
    }
    const std::size_t text_end = static_cast<std::size_t>(end - block.data());
    // A second byte 254 before the byte 255 starts a new entry: the first one has no end.
    const auto* restart =
        static_cast<const std::uint8_t*>(std::memchr(block.data() + text, layout::entry_start, text_end - text));
    if (restart != nullptr) {
      entry.word = std::string_view(reinterpret_cast<const char*>(block.data() + text),
                                    static_cast<std::size_t>(restart - (block.data() + text)));
      entry.complete = false;
      if (!visit(entry)) return false;
      // Resumes on the second start byte itself, not after it, so that the next pass finds it as
      // the start of its own entry.
      i = static_cast<std::size_t>(restart - block.data());
      continue;
    }
    entry.word = std::string_view(reinterpret_cast<const char*>(block.data() + text), text_end - text);
    // The word has its end byte, but the block has too few bytes left for the number. A number
    // that ends exactly at the block's end still counts as complete.
    if (text_end + 1 + single_width > n) {
      entry.complete = false;
      return visit(entry);
    }
    entry.first_record = get_single(block.data() + text_end + 1);
    if (!visit(entry)) return false;
    // Steps over the number as a unit, because its bytes may equal a start or end byte. For a
    // start byte at 0 and "cat" at 1 to 3, the end byte is at 4, the number begins at 5 and the
    // scan goes on at 5 + single_width.
    i = text_end + 1 + single_width;
  }
  return true;
}

// Keeps the addresses of the two files, not the files themselves, so both must outlive the reader.
MasterIndexReader::MasterIndexReader(const RecordFile& dictionary, const RecordFile& index,
                                     const MasterIndexHeader& header)
    : dictionary_file_(&dictionary), index_file_(&index), header_(header) {
  check_header();
}

// Leaves the file pointers unset, which is how the read methods know to use the bytes. The caller
// keeps those bytes alive as long as the reader.
MasterIndexReader::MasterIndexReader(std::span<const std::uint8_t> dictionary, std::span<const std::uint8_t> index,
                                     const MasterIndexHeader& header)
    : dictionary_bytes_(dictionary), index_bytes_(index), header_(header) {
  check_header();
}

void MasterIndexReader::check_header() {
  // Rounds up, so a partial block at the end of the file counts as a block.
  const long file_blocks = static_cast<long>((dictionary_size() + layout::block_length - 1) / layout::block_length);
  const double stated = header_.blocks_in_use;
  long blocks = file_blocks;
  // The header's count is used only when it is at least 1 and below the file's own count; a zero,
  // a NaN or too large a number leaves the file's count in force. A stated 2.7 in a file of 5
  // blocks gives 2.
  if (stated >= 1.0 && stated < static_cast<double>(file_blocks)) blocks = static_cast<long>(stated);
  blocks_in_use_ = blocks;
  // The table of a sound index rises from group to group within the blocks in use.
  table_trusted_ = true;
  // Starting from 1 also sets the lower bound. With 5 blocks, entries 1, 1, 3, 5 pass, while 1, 3,
  // 2 fails because it falls and a 6 fails because it lies past the end. The loop goes one past
  // the last group because word_blocks reads entry g + 1.
  int previous = 1;
  for (int g = 1; g <= layout::groups::word_groups + 1; ++g) {
    const int v = header_.group_entry(g);
    if (v < previous || v > blocks_in_use_) table_trusted_ = false;
    previous = v;
  }
}

namespace {

// Record n of `length` bytes from the bytes of a file, zero bytes past its end.
void copy_record(std::span<const std::uint8_t> bytes, long n, std::span<std::uint8_t> out) {
  const std::uint64_t from = static_cast<std::uint64_t>(n - 1) * out.size();
  // Zeroing first pads a short last record. With 10 bytes and records of 4, record 3 starts at 8,
  // takes 2 bytes and keeps 2 zeros.
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  if (from >= bytes.size()) return;
  const std::size_t available = std::min<std::size_t>(out.size(), bytes.size() - static_cast<std::size_t>(from));
  std::memcpy(out.data(), bytes.data() + from, available);
}

}  // namespace

std::uint64_t MasterIndexReader::dictionary_size() const {
  return dictionary_file_ ? dictionary_file_->size_bytes() : dictionary_bytes_.size();
}

long MasterIndexReader::index_records(std::source_location place) const {
  if (index_file_) return index_file_->record_count(place);
  return static_cast<long>((index_bytes_.size() + layout::record_length - 1) / layout::record_length);
}

void MasterIndexReader::read_block(long b, std::span<std::uint8_t> out, std::source_location place) const {
  if (dictionary_file_) return dictionary_file_->read(b, out, place);
  copy_record(dictionary_bytes_, b, out);
}

void MasterIndexReader::read_index_record(long r, std::span<std::uint8_t> out, std::source_location place) const {
  if (index_file_) return index_file_->read(r, out, place);
  copy_record(index_bytes_, r, out);
}

// Bytes too short for two records do not throw here: the gaps read as zeros, and a zero group
// entry makes check_header drop the table.
MasterIndexHeader master_index_header_of(std::span<const std::uint8_t> index) {
  std::array<std::uint8_t, layout::record_length> record_1{}, record_2{};
  copy_record(index, 1, record_1);
  copy_record(index, 2, record_2);
  return decode_header_records(record_1, record_2);
}

// Gives the blocks to search for a word, from the entry of the group before to that of the group
// after. For "cat", group 4, with entry 3 at 2 and entry 5 at 4, that is blocks 2 to 4. When the
// table failed its check, the search falls back to all_blocks().
BlockRange MasterIndexReader::word_blocks(std::string_view word) const {
  // An empty range, its first above its last, so the loop in for_each_entry does not run.
  if (blocks_in_use_ < 1) return {1, 0};
  if (!table_trusted_) return all_blocks();
  const int g = word_group(word);
  auto entry = [&](int k) -> long {
    const long v = k < 1 ? 1 : header_.group_entry(k);
    return std::clamp<long>(v, 1, blocks_in_use_);
  };
  return BlockRange{entry(g - 1), entry(g + 1)};
}

// Visits the complete entries of a range of blocks, trimmed to the blocks in use. One buffer
// serves each block in turn, so a visitor must copy a word it wants to keep. Returning false ends
// the whole walk, not just the current block.
void MasterIndexReader::for_each_entry(BlockRange range, const std::function<bool(std::string_view, double)>& visit,
                                       std::source_location place) const {
  const long first = std::max<long>(range.first, 1);
  const long last = std::min(range.last, blocks_in_use_);
  std::vector<std::uint8_t> block(layout::block_length);
  for (long b = first; b <= last; ++b) {
    read_block(b, block, place);
    const bool go_on = scan_dictionary_block(block, [&](const MasterEntry& e) {
      if (!e.complete) return true;
      return visit(e.word, e.first_record);
    });
    if (!go_on) return;
  }
}

// Compares bytes exactly and stops at the first match, so a later duplicate is not seen. An empty
// result means the word is absent; a result of 0 means it is present but for_each_posting will
// find no chain.
std::optional<double> MasterIndexReader::find_word(std::string_view word, std::source_location place) const {
  std::optional<double> found;
  for_each_entry(
      word_blocks(word),
      [&](std::string_view w, double first) {
        if (w != word) return true;
        found = first;
        return false;
      },
      place);
  return found;
}

// Follows a chain of records through their links, handing over postings in stored order. Those met
// before a bad link have already been visited when the error is thrown.
void MasterIndexReader::for_each_posting(double first_record, const std::function<void(const Posting&)>& visit,
                                         std::source_location place) const {
  if (first_record == 0.0) return;
  const long records = index_records(place);
  // Applied to the starting number and to every link, so neither a fraction, a number past the
  // file nor one of the records before the postings area is ever read as postings.
  auto checked = [&](double value) {
    auto r = record_number(value, records);
    if (!r || *r < layout::postings::first_record)
      throw RunTimeError(err::bad_record_number, place, "master case index: postings record out of the file");
    return *r;
  };
  long r = checked(first_record);
  std::array<std::uint8_t, layout::record_length> record;
  for (long visited = 0;; ++visited) {
    // A chain without repeats cannot hold more records than the file. With 10 records, an eleventh
    // step proves a loop.
    if (visited >= records)
      throw RunTimeError(err::bad_record_number, place, "master case index: postings chain loops");
    read_index_record(r, record, place);
    for (int i = 0; i < layout::postings::items_per_record; ++i) {
      const std::uint8_t* item = record.data() + i * layout::postings::item_width;
      // Four zero bytes end the whole chain, not just this record, so the link is not read. Unused
      // slots ahead of further postings have to carry padding_serial instead.
      if (item[0] == 0 && item[1] == 0 && item[2] == 0 && item[3] == 0) return;
      const int serial = get_int16(item);
      if (serial == layout::postings::padding_serial) continue;
      visit(Posting{serial, get_int16(item + 2)});
    }
    const double link = get_single(record.data() + layout::postings::link);
    if (link == 0.0) return;
    r = checked(link);
  }
}

// Collects the chain in order, duplicates included. An empty `selected` function keeps every
// posting.
std::vector<Posting> MasterIndexReader::postings(double first_record, const std::function<bool(int)>& selected,
                                                 std::source_location place) const {
  std::vector<Posting> out;
  for_each_posting(
      first_record,
      [&](const Posting& p) {
        if (!selected || selected(p.serial)) out.push_back(p);
      },
      place);
  return out;
}

}  // namespace vbtx
