/*
 * Keeps positions of text lines in a file of fixed 480-byte records which, outside the page
 * format, stay in key order as they are inserted. insert reads from record 1 up and either adds to
 * a matching record with room or opens a gap for a new one; groups later walks the same records
 * and joins full ones with their continuations. Both rely on next_free_, one past the last record,
 * which grows by one after each added record. Both need the same SummaryFormat, since it decides
 * the order and the joining.
 */
#include "autosummary/summary_work_file.h"

#include <algorithm>

#include "platform/byte_order.h"
#include "platform/files.h"

namespace vbtx {

namespace {

bool same_key(SummaryFormat format, const std::string& a, const std::string& b) {
  const std::size_t length = format == SummaryFormat::date ? 8 : work_file::key_length;
  return a.compare(0, length, b, 0, length) == 0;
}

// <0, 0, >0 as the byte strings compare, DATE SMRY over their first 8 characters only.
int compare_keys(SummaryFormat format, const std::string& a, const std::string& b) {
  // For dates, texts that differ only after the 8th character are equal here, so they share one
  // record under the key inserted first.
  const std::size_t length = format == SummaryFormat::date ? 8 : work_file::key_length;
  for (std::size_t i = 0; i < length; ++i) {
    // The bytes must be compared unsigned: the 255 bytes of record 1 would be -1 as signed
    // characters and sort before every text. A short string compares as if padded with spaces.
    const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
    const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace

std::string work_file_key(const std::string& sort_text) {
  std::string key = sort_text.substr(0, work_file::key_length);
  key.resize(work_file::key_length, ' ');
  return key;
}

SummaryWorkFile::SummaryWorkFile(const std::filesystem::path& path) : path_(path) {
  if (file_exists(path_)) remove_file(path_);
  file_ = RecordFile(path_, work_file::record_length);
  WorkRecord first;
  // Ends the search in insert: an ordinary key is smaller than this one, so its record goes in
  // before it and this record moves up.
  first.key = std::string(work_file::key_length, '\xFF');
  write_record(1, first);
  next_free_ = 2;
}

SummaryWorkFile::~SummaryWorkFile() {
  // An exception that leaves a destructor ends the program, so whatever remove throws stops here.
  try {
    remove();
  } catch (...) {
    // A work file that cannot be deleted is left behind; the next report replaces it.
  }
}

void SummaryWorkFile::remove() {
  if (!file_.is_open()) return;
  file_.close();
  if (file_exists(path_)) remove_file(path_);
}

void SummaryWorkFile::write_record(long n, const WorkRecord& record) {
  std::vector<std::uint8_t> bytes(work_file::record_length, 0);
  for (std::size_t i = 0; i < work_file::key_length; ++i)
    bytes[i] = static_cast<std::uint8_t>(i < record.key.size() ? record.key[i] : ' ');
  std::size_t at = work_file::key_length;
  for (const SummaryPosition& p : record.positions) {
    put_int16(&bytes[at], p.document);
    put_int16(&bytes[at + 2], p.line);
    at += work_file::position_length;
  }
  // A full list ends at byte 60 + 105 * 4 = 480, the end of the record, and leaves no room for an
  // end value. The caller must pass at most 105 positions.
  if (!record.full()) put_int16(&bytes[at], work_file::end_value);
  file_.write(n, bytes);
}

WorkRecord SummaryWorkFile::read_record(long n) const {
  const std::vector<std::uint8_t> bytes = file_.read(n);
  WorkRecord record;
  record.key.assign(reinterpret_cast<const char*>(bytes.data()), work_file::key_length);
  for (std::size_t at = work_file::key_length; at + work_file::position_length <= bytes.size();
       at += work_file::position_length) {
    // Only the document half of a position is tested, so a line value of 7FF8h does not end the
    // list.
    if (get_int16(&bytes[at]) == work_file::end_value) break;
    record.positions.push_back(SummaryPosition{get_int16(&bytes[at]), get_int16(&bytes[at + 2])});
  }
  return record;
}

void SummaryWorkFile::insert(SummaryFormat format, const std::string& sort_text, SummaryPosition position) {
  if (format == SummaryFormat::page) {
    for (long n = 1; n < next_free_; ++n) {
      WorkRecord record = read_record(n);
      // Positions 1 to 105 go into record 1 in spite of its 255 key; number 106 creates record 2.
      if (record.full()) continue;
      record.positions.push_back(position);
      write_record(n, record);
      return;
    }
    WorkRecord record;
    record.key = work_file_key(work_file::page_summary_key);
    record.positions.push_back(position);
    write_record(next_free_, record);
    ++next_free_;
    return;
  }
  const std::string key = work_file_key(sort_text);
  long n = 1;
  for (; n < next_free_; ++n) {
    WorkRecord record = read_record(n);
    const int order = compare_keys(format, key, record.key);
    if (order > 0) continue;
    if (order == 0) {
      // The next record is either a continuation of this key or has a larger key, in which case
      // the new record lands directly behind the full one.
      if (record.full()) continue;
      record.positions.push_back(position);
      write_record(n, record);
      return;
    }
    break;  // the new key is smaller: it goes in here
  }
  // Every record from n on moves one place up, starting from the last.
  for (long r = next_free_ - 1; r >= n; --r) write_record(r + 1, read_record(r));
  WorkRecord record;
  record.key = key;
  record.positions.push_back(position);
  // Record n has already been copied to n + 1. With three records and n = 2, record 3 went to 4
  // first and then 2 to 3, so nothing was overwritten before it was copied.
  write_record(n, record);
  ++next_free_;
}

std::vector<SummaryGroup> SummaryWorkFile::groups(SummaryFormat format) const {
  std::vector<SummaryGroup> out;
  const auto by_place = [](const SummaryPosition& a, const SummaryPosition& b) {
    return a.document != b.document ? a.document < b.document : a.line < b.line;
  };
  if (format == SummaryFormat::page) {
    SummaryGroup group;
    for (long n = 1; n < next_free_; ++n) {
      WorkRecord record = read_record(n);
      if (n == 1) group.key = record.key;
      group.positions.insert(group.positions.end(), record.positions.begin(), record.positions.end());
    }
    std::stable_sort(group.positions.begin(), group.positions.end(), by_place);
    out.push_back(std::move(group));
    return out;
  }
  for (long n = 1; n < next_free_; ++n) {
    WorkRecord record = read_record(n);
    SummaryGroup group;
    group.key = record.key;
    group.positions = record.positions;
    // Advancing n here keeps joined records from starting groups of their own: 106 positions of
    // one key, stored as 105 and 1, come out as one group.
    while (record.full() && n + 1 < next_free_) {
      WorkRecord next = read_record(n + 1);
      if (!same_key(format, next.key, group.key)) break;
      group.positions.insert(group.positions.end(), next.positions.begin(), next.positions.end());
      record = std::move(next);
      ++n;
    }
    std::stable_sort(group.positions.begin(), group.positions.end(), by_place);
    out.push_back(std::move(group));
  }
  return out;
}

}  // namespace vbtx
