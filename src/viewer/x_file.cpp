#include "viewer/x_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/byte_order.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "viewer/document_names.h"

namespace vbtx {

using namespace x_file;

namespace {

std::string page_digits(long value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() > width) return std::string(width, ' ');
  return std::string(width - digits.size(), ' ') + digits;
}

}  // namespace

XHeader decode_x_header(const std::uint8_t* bytes, std::size_t length, std::source_location place) {
  if (length < header_length) throw RunTimeError(err::input_past_end, place, "document header is truncated");
  XHeader h;
  h.reporting_firm = get_trimmed_text(bytes + firm_offset, firm_width);
  h.case_name = get_trimmed_text(bytes + case_name_offset, case_name_width);
  h.witness = get_trimmed_text(bytes + witness_offset, witness_width);
  h.date = get_trimmed_text(bytes + date_offset, date_width);
  h.lines_per_page = get_int16(bytes + lines_per_page_offset);
  h.reporter = get_trimmed_text(bytes + reporter_offset, reporter_width);
  h.first_page_text = get_text(bytes + first_page_offset, page_text_width);
  h.last_page_text = get_text(bytes + last_page_offset, page_text_width);
  h.first_page = text_value(h.first_page_text);
  h.last_page = text_value(h.last_page_text);
  if (h.first_page == 0) {
    h.first_page = text_value(get_text(bytes + long_first_page_offset, long_page_text_width));
    h.last_page = text_value(get_text(bytes + long_last_page_offset, long_page_text_width));
  }
  h.last_text_record = get_int16(bytes + last_text_record_offset);
  for (int i = 0; i < page_table_entries; ++i) h.page_table[i] = get_int16(bytes + page_table_offset + 2 * i);

  if (h.lines_per_page < 1 || h.lines_per_page > max_lines_per_page)
    throw InvalidDocumentHeader("lines per page " + std::to_string(h.lines_per_page) + " is not 1 to 32", place);
  if (h.page_count() < 1 || h.page_count() > page_table_entries)
    throw InvalidDocumentHeader("page range " + std::to_string(h.first_page) + "-" + std::to_string(h.last_page) +
                                    " does not fit the page table", place);
  return h;
}

std::vector<std::uint8_t> encode_x_header(const XHeader& h) {
  std::vector<std::uint8_t> b(header_length, 0);
  put_text(&b[firm_offset], firm_width, h.reporting_firm);
  put_text(&b[firm_offset + firm_width], 2, "");
  put_text(&b[case_name_offset], case_name_width, h.case_name);
  put_text(&b[case_name_offset + case_name_width], 2, "");
  put_text(&b[witness_offset], witness_width, h.witness);
  put_text(&b[date_offset], date_width, h.date);
  put_int16(&b[lines_per_page_offset], h.lines_per_page);
  put_text(&b[reporter_offset], reporter_width, h.reporter);
  const bool short_fields = h.first_page > 0 && h.first_page <= 9999 && h.last_page >= 0 && h.last_page <= 9999;
  put_text(&b[first_page_offset], page_text_width, short_fields ? page_digits(h.first_page, 4) : "");
  put_text(&b[last_page_offset], page_text_width, short_fields ? page_digits(h.last_page, 4) : "");
  put_int16(&b[last_text_record_offset], h.last_text_record);
  put_text(&b[long_first_page_offset], long_page_text_width, page_digits(h.first_page, 5));
  put_text(&b[long_last_page_offset], long_page_text_width, page_digits(h.last_page, 5));
  put_text(&b[long_last_page_offset + long_page_text_width], page_table_offset - 122, "");
  for (int i = 0; i < page_table_entries; ++i) put_int16(&b[page_table_offset + 2 * i], h.page_table[i]);
  return b;
}

XFile::XFile(const std::filesystem::path& path, std::source_location place) {
  file_ = open_document_file(path, record_length, place);
}

XHeader XFile::read_header(std::source_location place) const {
  if (file_.size_bytes(place) < header_length)
    throw RunTimeError(err::input_past_end, place, file_.path().string() + ": header is truncated");
  const auto bytes = file_.read_bytes(0, header_length, place);
  return decode_x_header(bytes.data(), bytes.size(), place);
}

namespace {

// Walks the chain of `word_number` in a file of `records` records, reading record r through
// `read(r, buffer)`, and appends its lines; returns true when the chain is broken.
template <class Read>
bool walk_chain(int word_number, long records, Read&& read, std::vector<std::int16_t>& lines) {
  if (word_number < first_chained_word) return false;
  const long head_record = word_number - head_word_bias;
  if (head_record > records) return false;
  std::uint8_t rec[record_length];
  read(head_record, rec);
  long link = get_int16(rec + head_offset);
  // Every step visits a chain record; a sound chain never visits one twice, so more steps
  // than there are chain records means a loop.
  const long max_steps = records - (first_chain_record - 1);
  bool first = true;
  for (long step = 0; link > 0; ++step) {
    const long r = link + chain_link_bias;
    if (r > records || step >= max_steps) return true;
    read(r, rec);
    if (get_int16(rec + owner_offset) != word_number) {
      // At the head this means the word has no occurrences; later it is a damaged link.
      return !first;
    }
    first = false;
    for (int i = 0; i < occurrences_per_record; ++i) {
      const std::uint8_t* p = rec + occurrences_offset + 2 * i;
      if (p[0] == 0 && p[1] == 0) return false;
      lines.push_back(get_int16(p));
    }
    link = get_int16(rec + next_offset);
  }
  return false;
}

}  // namespace

OccurrenceList XFile::read_occurrences(int word_number) const {
  OccurrenceList result;
  if (word_number < first_chained_word || !file_.is_open()) return result;
  result.broken = walk_chain(
      word_number, file_.record_count(), [&](long r, std::uint8_t* rec) { file_.read(r, {rec, record_length}); },
      result.lines);
  return result;
}

ReadOnlyXFile::ReadOnlyXFile(const std::filesystem::path& path, std::source_location place) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw_errno(errno, place, path.string());
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw RunTimeError(err::path_file_access, place, path.string());
  }
  // A shared lock, as a shared open of a RecordFile takes: refused while the file is held
  // exclusively.
  if (!try_lock_region(fd_, LockRegion::open_mode, LockKind::shared)) {
    ::close(fd_);
    fd_ = -1;
    throw RunTimeError(err::path_file_access, place, path.string() + " is in use");
  }
  size_ = static_cast<std::uint64_t>(st.st_size);
}

ReadOnlyXFile::ReadOnlyXFile(ReadOnlyXFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), path_(std::move(other.path_)),
      bytes_(std::move(other.bytes_)), loaded_(other.loaded_) {}

ReadOnlyXFile::~ReadOnlyXFile() {
  if (fd_ >= 0) ::close(fd_);
}

void ReadOnlyXFile::read_at(std::uint64_t offset, std::uint8_t* out, std::size_t length,
                            std::source_location place) const {
  std::memset(out, 0, length);
  if (offset >= size_) return;
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
  if (loaded_) {
    std::memcpy(out, bytes_.data() + offset, wanted);  // bytes_ holds size_ bytes
    return;
  }
  std::size_t done = 0;
  while (done < wanted) {
    const ssize_t n = ::pread(fd_, out + done, wanted - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw_errno(errno, place, path_.string());
    if (n == 0) break;  // the file was shortened meanwhile: the rest reads as zero bytes
    done += static_cast<std::size_t>(n);
  }
}

void ReadOnlyXFile::load(std::source_location place) {
  if (loaded_) return;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size_));
  read_at(0, bytes.data(), bytes.size(), place);
  bytes_ = std::move(bytes);
  loaded_ = true;
}

XHeader ReadOnlyXFile::read_header(std::source_location place) const {
  if (size_ < header_length)
    throw RunTimeError(err::input_past_end, place, path_.string() + ": header is truncated");
  std::uint8_t bytes[header_length];
  read_at(0, bytes, header_length, place);
  return decode_x_header(bytes, header_length, place);
}

bool ReadOnlyXFile::append_occurrences(int word_number, std::vector<std::int16_t>& lines) const {
  // A partial last record counts as a record and reads as zero bytes past the end, as a
  // RecordFile reads it.
  const long records = static_cast<long>((size_ + record_length - 1) / record_length);
  return walk_chain(
      word_number, records,
      [&](long r, std::uint8_t* rec) {
        read_at(static_cast<std::uint64_t>(r - 1) * record_length, rec, record_length, std::source_location::current());
      },
      lines);
}

}  // namespace vbtx
