/*
 * Converts the .X header between its stored bytes and an XHeader, and collects the lines where a
 * word occurs by following linked records. XFile works on a record file and can also overwrite
 * header texts in place; ReadOnlyXFile reads from the file or, after load, from a copy in memory.
 * Both hand their bytes to decode_x_header, so the same checks apply, and both pass walk_chain a
 * small record reader, so the chain rules stand in one place. Calling load is optional and only
 * changes where later reads find their bytes.
 */
#include "viewer/x_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/byte_order.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "viewer/document_names.h"

namespace vbtx {

using namespace x_file;

namespace {

// Right-aligns the number, so 42 in width 4 becomes two blanks and 42. A number too wide for the
// field gives all blanks, because cut digits would read back as another page.
std::string page_digits(long value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() > width) return std::string(width, ' ');
  return std::string(width - digits.size(), ' ') + digits;
}

// `text` cut or padded with blanks to `width`.
std::string field_text(std::string_view text, std::size_t width) {
  std::string field(text.substr(0, std::min(text.size(), width)));
  field.resize(width, ' ');
  return field;
}

}  // namespace

XHeader decode_x_header(const std::uint8_t* bytes, std::size_t length, std::source_location place) {
  // Checked first because the fixed offsets below are read without further bounds checks.
  if (length < header_length) throw RunTimeError(err::input_past_end, place, "document header is truncated");
  XHeader h;
  h.reporting_firm = get_trimmed_text(bytes + firm_offset, firm_width);
  h.case_name = get_trimmed_text(bytes + case_name_offset, case_name_width);
  h.witness = get_trimmed_text(bytes + witness_offset, witness_width);
  h.date = get_trimmed_text(bytes + date_offset, date_width);
  h.lines_per_page = get_int16(bytes + lines_per_page_offset);
  h.reporter = get_trimmed_text(bytes + reporter_offset, reporter_width);
  // Kept untrimmed: these two texts show the short fields as stored, even when the numbers come
  // from the longer ones.
  h.first_page_text = get_text(bytes + first_page_offset, page_text_width);
  h.last_page_text = get_text(bytes + last_page_offset, page_text_width);
  h.first_page = text_value(h.first_page_text);
  h.last_page = text_value(h.last_page_text);
  // Both numbers switch together. For pages 9990 to 10020 encode_x_header leaves both short fields
  // blank, and the range comes from the five-digit fields.
  if (h.first_page == 0) {
    h.first_page = text_value(get_text(bytes + long_first_page_offset, long_page_text_width));
    h.last_page = text_value(get_text(bytes + long_last_page_offset, long_page_text_width));
  }
  h.last_text_record = get_int16(bytes + last_text_record_offset);
  for (int i = 0; i < page_table_entries; ++i) h.page_table[i] = get_int16(bytes + page_table_offset + 2 * i);

  // page_line_of divides by this value, so a zero must not get through.
  if (h.lines_per_page < 1 || h.lines_per_page > max_lines_per_page)
    throw InvalidDocumentHeader("lines per page " + std::to_string(h.lines_per_page) + " is not 1 to 32", place);
  // Pages 1 to 500 just fit, 1 to 501 do not, and 10 to 9 counts as 0 pages and is refused too.
  // Every page index of an accepted header therefore has a slot in page_table.
  if (h.page_count() < 1 || h.page_count() > page_table_entries)
    throw InvalidDocumentHeader("page range " + std::to_string(h.first_page) + "-" + std::to_string(h.last_page) +
                                    " does not fit the page table",
                                place);
  return h;
}

// Nothing is validated here, so a range that decode_x_header refuses is still encoded. The buffer
// starts as zeros, and bytes 1140 to 1679 behind the page table stay that way.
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
  // Covers bytes 122 to 139, the gap between the last page field and the page table.
  put_text(&b[long_last_page_offset + long_page_text_width], page_table_offset - 122, "");
  for (int i = 0; i < page_table_entries; ++i) put_int16(&b[page_table_offset + 2 * i], h.page_table[i]);
  return b;
}

XFile::XFile(const std::filesystem::path& path, std::source_location place) {
  file_ = open_document_file(path, record_length, place);
}

void XFile::write_header_bytes(std::size_t offset, std::string_view bytes, std::source_location place) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // Offset 84 gives record 84 / 28 + 1 = 4 with start 0. Text that crosses a record end
    // continues at start 0 of the next record.
    const long record = static_cast<long>((offset + done) / record_length) + 1;
    const std::size_t start = (offset + done) % record_length;
    const std::size_t count = std::min(bytes.size() - done, record_length - start);
    std::vector<std::uint8_t> image = file_.read(record, place);
    std::memcpy(image.data() + start, bytes.data() + done, count);
    file_.write(record, image, place);
    done += count;
  }
}

void XFile::write_reporting_firm(std::string_view firm, std::source_location place) {
  // Stops the build if text and blanks no longer fill record 1 exactly.
  static_assert(firm_offset + firm_width + 2 == record_length);
  write_header_bytes(firm_offset, field_text(firm, firm_width) + "  ", place);
}

void XFile::write_case_name(std::string_view case_name, std::source_location place) {
  static_assert(case_name_offset + case_name_width + 2 == witness_offset);
  write_header_bytes(case_name_offset, field_text(case_name, case_name_width) + "  ", place);
}

void XFile::write_witness_and_date(std::string_view witness, std::string_view date, std::source_location place) {
  // The 26 bytes run from 56 to 81 and end just before the lines per page at 82.
  write_header_bytes(witness_offset, field_text(witness, witness_width) + field_text(date, date_width), place);
}

void XFile::write_reporter_and_page_texts(std::string_view reporter, std::string_view first_page_text,
                                          std::string_view last_page_text, std::source_location place) {
  // Covers bytes 84 to 109. The five-digit page fields are not updated; decode_x_header turns to
  // them only when the first page text reads as 0.
  write_header_bytes(reporter_offset,
                     field_text(reporter, reporter_width) + field_text(first_page_text, page_text_width) +
                         field_text(last_page_text, page_text_width),
                     place);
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
  // Word 431 has its head in record 61, word 432 in record 62. Passing the next test also means
  // that the file has at least one chain record.
  const long head_record = word_number - head_word_bias;
  if (head_record > records) return false;
  std::uint8_t rec[record_length];
  read(head_record, rec);
  // Copied out now because the loop reuses `rec` for the chain records.
  long link = get_int16(rec + head_offset);
  // Every step visits a chain record; a sound chain never visits one twice, so more steps
  // than there are chain records means a loop.
  const long max_steps = records - (first_chain_record - 1);
  bool first = true;
  for (long step = 0; link > 0; ++step) {
    // A link of 5 leads to record 65. Only links above 0 get here, so r is at least 61 and cannot
    // fall inside the header.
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
      // A zero pair ends the whole walk, not just this record; the next link is followed only when
      // all 11 slots are filled.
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
  // A default-constructed XFile has no open file and gives an empty, unbroken list.
  if (word_number < first_chained_word || !file_.is_open()) return result;
  result.broken = walk_chain(
      word_number, file_.record_count(),
      [&](long r, std::uint8_t* rec) {
        file_.read(r, {rec, record_length});
      },
      result.lines);
  return result;
}

ReadOnlyXFile::ReadOnlyXFile(const std::filesystem::path& path, std::source_location place)
    : file_(path, place), size_(file_.size()) {}

void ReadOnlyXFile::read_at(std::uint64_t offset, std::uint8_t* out, std::size_t length,
                            std::source_location place) const {
  if (!loaded_) {
    file_.read_at(offset, out, length, place);
    return;
  }
  // Zeroing first supplies the bytes past the end. With 100 bytes loaded, a 28-byte read at 84
  // copies 16 and leaves 12 zeros.
  std::memset(out, 0, length);
  // Also keeps the unsigned subtraction below from wrapping around.
  if (offset >= size_) return;
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
  std::memcpy(out, bytes_.data() + offset, wanted);  // bytes_ holds size_ bytes
}

void ReadOnlyXFile::load(std::source_location place) {
  if (loaded_) return;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size_));
  // `loaded_` is still false, so this reads from the file. The members are set only afterwards, so
  // a read that throws leaves the object working from the file as before.
  read_at(0, bytes.data(), bytes.size(), place);
  bytes_ = std::move(bytes);
  loaded_ = true;
}

XHeader ReadOnlyXFile::read_header(std::source_location place) const {
  // Needed before read_at, which would fill a short header with zeros instead of failing.
  if (size_ < header_length)
    throw RunTimeError(err::input_past_end, place, file_.path().string() + ": header is truncated");
  std::uint8_t bytes[header_length];
  read_at(0, bytes, header_length, place);
  return decode_x_header(bytes, header_length, place);
}

// Existing contents of `lines` are kept, so one vector can gather several words. Lines read before
// a break stay in it.
bool ReadOnlyXFile::append_occurrences(int word_number, std::vector<std::int16_t>& lines) const {
  // A partial last record counts as a record and reads as zero bytes past the end, as a
  // RecordFile reads it.
  const long records = static_cast<long>((size_ + record_length - 1) / record_length);
  return walk_chain(
      word_number, records,
      [&](long r, std::uint8_t* rec) {
        // Record 61 starts at byte 60 * 28 = 1680, right behind the header.
        read_at(static_cast<std::uint64_t>(r - 1) * record_length, rec, record_length, std::source_location::current());
      },
      lines);
}

}  // namespace vbtx
