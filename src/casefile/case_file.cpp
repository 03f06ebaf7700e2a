#include "casefile/case_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/byte_order.h"
#include "platform/files.h"
#include "platform/run_time_error.h"

namespace vbtx {

namespace H = case_layout::header;
namespace D = case_layout::document;

namespace {

void copy_record(CaseRecordBytes& to, std::span<const std::uint8_t> from) {
  to.fill(0);
  std::memcpy(to.data(), from.data(), std::min(from.size(), to.size()));
}

// A text field padded (or cut) to its width, as it is stored.
std::string padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

int byte_compare(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Number of document records the file holds behind the header.
long records_behind_header(const RecordFile& file) { return std::max(0L, file.record_count() - 1); }

std::string switch_text(bool on) { return on ? "ON " : "OFF"; }

}  // namespace

// ---- CaseHeader ----

CaseHeader::CaseHeader(std::span<const std::uint8_t> bytes) { copy_record(bytes_, bytes); }

CaseHeader CaseHeader::make_new(std::string_view title) {
  CaseHeader h;
  h.set_document_count(0);
  h.set_qa_context_flag(case_layout::new_qa_context_flag);
  put_text(h.bytes_.data() + H::format_stamp, H::format_stamp_width, case_layout::format_stamp_text);
  h.set_line_limit(case_layout::new_line_limit);
  h.set_case_title(title);
  h.set_window_switches(case_layout::new_window_switches);
  h.set_next_serial(1);
  put_int16(h.bytes_.data() + H::format_marker, case_layout::format_marker_value);
  return h;
}

int CaseHeader::document_count() const { return get_int16(bytes_.data() + H::document_count); }
void CaseHeader::set_document_count(int n) { put_int16(bytes_.data() + H::document_count, n); }
int CaseHeader::qa_context_flag() const { return get_int16(bytes_.data() + H::qa_context_flag); }
void CaseHeader::set_qa_context_flag(int flag) { put_int16(bytes_.data() + H::qa_context_flag, flag); }
std::string CaseHeader::format_stamp() const {
  return get_trimmed_text(bytes_.data() + H::format_stamp, H::format_stamp_width);
}
int CaseHeader::line_limit() const { return get_int16(bytes_.data() + H::line_limit); }
void CaseHeader::set_line_limit(int limit) { put_int16(bytes_.data() + H::line_limit, limit); }
std::string CaseHeader::case_title() const {
  std::string title = get_text(bytes_.data() + H::case_title, H::case_title_width);
  title.erase(title.find_last_not_of(std::string_view(" \0", 2)) + 1);
  return title;
}
void CaseHeader::set_case_title(std::string_view title) {
  put_text(bytes_.data() + H::case_title, H::case_title_width, title);
}
std::string CaseHeader::window_switches() const {
  return get_text(bytes_.data() + H::window_switches, H::window_switches_width);
}
void CaseHeader::set_window_switches(std::string_view switches) {
  put_text(bytes_.data() + H::window_switches, H::window_switches_width, switches);
}
std::string CaseHeader::keyword_window_switch() const { return window_switches().substr(0, 3); }
std::string CaseHeader::concordance_window_switch() const { return window_switches().substr(3, 3); }
void CaseHeader::set_keyword_window_switch(bool on) {
  set_window_switches(switch_text(on) + concordance_window_switch());
}
void CaseHeader::set_concordance_window_switch(bool on) {
  set_window_switches(keyword_window_switch() + switch_text(on));
}
int CaseHeader::next_serial() const { return get_int16(bytes_.data() + H::next_serial); }
void CaseHeader::set_next_serial(int serial) { put_int16(bytes_.data() + H::next_serial, serial); }
int CaseHeader::format_marker() const { return get_int16(bytes_.data() + H::format_marker); }

// ---- DocumentRecord ----

DocumentRecord::DocumentRecord(std::span<const std::uint8_t> bytes) { copy_record(bytes_, bytes); }

DocumentRecord DocumentRecord::make_new(const Fields& f) {
  DocumentRecord r;
  r.set_drive(f.drive);
  r.set_name(f.name);
  r.set_volume(f.volume);
  r.set_witness(f.witness);
  r.set_date(f.date);
  r.set_page_texts(f.first_page_text, f.last_page_text);
  r.set_reporter(f.reporter);
  r.set_firm(f.firm);
  r.set_pages(f.first_page, f.last_page);
  r.bytes_[D::space] = ' ';
  r.bytes_[D::availability] = case_layout::availability_marker;
  r.set_master_index_flag(0);
  return r;
}

int DocumentRecord::insert_position() const { return get_int16(bytes_.data() + D::insert_position); }
void DocumentRecord::set_insert_position(int n) { put_int16(bytes_.data() + D::insert_position, n); }
std::string DocumentRecord::drive() const { return get_text(bytes_.data() + D::drive, D::drive_width); }
void DocumentRecord::set_drive(std::string_view drive) { put_text(bytes_.data() + D::drive, D::drive_width, drive); }
std::string DocumentRecord::name() const { return get_trimmed_text(bytes_.data() + D::name, D::name_width); }
void DocumentRecord::set_name(std::string_view name) { put_text(bytes_.data() + D::name, D::name_width, name); }
std::string DocumentRecord::volume_text() const {
  return get_trimmed_text(bytes_.data() + D::volume, D::volume_width);
}
int DocumentRecord::volume() const {
  return static_cast<int>(text_value(get_text(bytes_.data() + D::volume, D::volume_width)));
}
void DocumentRecord::set_volume(int volume) {
  put_text(bytes_.data() + D::volume, D::volume_width, std::to_string(volume));
}
std::string DocumentRecord::witness() const { return get_text(bytes_.data() + D::witness, D::witness_width); }
void DocumentRecord::set_witness(std::string_view witness) {
  put_text(bytes_.data() + D::witness, D::witness_width, witness);
}
std::string DocumentRecord::date() const { return get_text(bytes_.data() + D::date, D::date_width); }
void DocumentRecord::set_date(std::string_view date) { put_text(bytes_.data() + D::date, D::date_width, date); }
std::string DocumentRecord::first_page_text() const {
  return get_text(bytes_.data() + D::first_page_text, D::first_page_text_width);
}
std::string DocumentRecord::last_page_text() const {
  return get_text(bytes_.data() + D::last_page_text, D::last_page_text_width);
}
void DocumentRecord::set_page_texts(std::string_view first, std::string_view last) {
  put_text(bytes_.data() + D::first_page_text, D::first_page_text_width, first);
  put_text(bytes_.data() + D::last_page_text, D::last_page_text_width, last);
}
std::string DocumentRecord::reporter() const { return get_text(bytes_.data() + D::reporter, D::reporter_width); }
void DocumentRecord::set_reporter(std::string_view reporter) {
  put_text(bytes_.data() + D::reporter, D::reporter_width, reporter);
}
std::string DocumentRecord::firm() const { return get_text(bytes_.data() + D::firm, D::firm_width); }
void DocumentRecord::set_firm(std::string_view firm) { put_text(bytes_.data() + D::firm, D::firm_width, firm); }
int DocumentRecord::first_page() const { return get_int16(bytes_.data() + D::first_page); }
int DocumentRecord::last_page() const { return get_int16(bytes_.data() + D::last_page); }
void DocumentRecord::set_pages(int first, int last) {
  put_int16(bytes_.data() + D::first_page, first);
  put_int16(bytes_.data() + D::last_page, last);
}
bool DocumentRecord::is_available() const { return bytes_[D::availability] == case_layout::availability_marker; }
int DocumentRecord::serial() const { return get_int16(bytes_.data() + D::serial); }
void DocumentRecord::set_serial(int serial) { put_int16(bytes_.data() + D::serial, serial); }
int DocumentRecord::master_index_flag() const { return get_int16(bytes_.data() + D::master_index_flag); }
void DocumentRecord::set_master_index_flag(int flag) { put_int16(bytes_.data() + D::master_index_flag, flag); }

std::string DocumentRecord::display_first_page() const {
  if (text_value(last_page_text()) != 0) return first_page_text();
  return std::to_string(first_page());
}
std::string DocumentRecord::display_last_page() const {
  if (text_value(last_page_text()) != 0) return last_page_text();
  return std::to_string(last_page());
}

std::string DocumentRecord::file_drive() const {
  const std::string d = drive();
  return d[1] == ':' ? d : std::string();
}

std::string DocumentRecord::base_name() const {
  const std::string n = get_text(bytes_.data() + D::name, D::name_width);
  return file_drive() + n.substr(0, n.find(' '));
}

std::string DocumentRecord::volume_digits() const { return std::to_string(volume()); }

std::string DocumentRecord::document_file(char kind) const {
  return base_name() + "." + std::string(1, kind) + volume_digits();
}

// ---- operations on the file ----

void create_case_file(RecordFile& file, std::string_view title) {
  write_case_header(file, CaseHeader::make_new(title));
}

CaseHeader read_case_header(const RecordFile& file) {
  CaseHeader header(file.read(1));
  const long present = records_behind_header(file);
  const int count = header.document_count();
  if (count < 0) header.set_document_count(0);
  else if (count > present) header.set_document_count(static_cast<int>(present));
  return header;
}

void write_case_header(RecordFile& file, const CaseHeader& header) { file.write(1, header.bytes()); }

DocumentRecord read_document(const RecordFile& file, int n) {
  const int count = read_case_header(file).document_count();
  if (n < 1 || n > count) throw RunTimeError(err::bad_record_number, std::source_location::current(),
                                             file.path().string() + ": document " + std::to_string(n));
  return DocumentRecord(file.read(n + 1));
}

void write_document(RecordFile& file, int n, const DocumentRecord& record) {
  const int count = read_case_header(file).document_count();
  if (n < 1 || n > count) throw RunTimeError(err::bad_record_number, std::source_location::current(),
                                             file.path().string() + ": document " + std::to_string(n));
  file.write(n + 1, record.bytes());
}

int find_insertion_point(const RecordFile& file, std::string_view witness, int volume) {
  const int count = read_case_header(file).document_count();
  const std::string key = padded(witness, D::witness_width);
  for (int i = 1; i <= count; ++i) {
    const DocumentRecord r(file.read(i + 1));
    const int order = byte_compare(key, r.witness());
    if (order < 0 || (order == 0 && volume < r.volume())) return i;
  }
  return count + 1;
}

int find_document(const RecordFile& file, const DocumentRecord& record) {
  const int count = read_case_header(file).document_count();
  const std::string wanted = record.document_file('X');
  for (int i = 1; i <= count; ++i) {
    if (DocumentRecord(file.read(i + 1)).document_file('X') == wanted) return i;
  }
  return 0;
}

namespace {

// The whole file as records, for a rewrite through a temporary file.
std::vector<CaseRecordBytes> read_all_records(const RecordFile& file) {
  std::vector<CaseRecordBytes> records(static_cast<std::size_t>(std::max(1L, file.record_count())));
  for (std::size_t i = 0; i < records.size(); ++i) file.read(static_cast<long>(i + 1), records[i]);
  return records;
}

void replace_records(RecordFile& file, const std::vector<CaseRecordBytes>& records) {
  std::string content;
  content.reserve(records.size() * case_layout::record_length);
  for (const auto& r : records) content.append(reinterpret_cast<const char*>(r.data()), r.size());
  const std::filesystem::path path = file.path();
  const std::size_t length = file.record_length();
  file.close();
  try {
    replace_file(path, content);
  } catch (...) {
    file = RecordFile(path, length);
    throw;
  }
  file = RecordFile(path, length);
}

}  // namespace

int add_document(RecordFile& file, DocumentRecord record, std::string_view title) {
  CaseHeader header = read_case_header(file);
  const int count = header.document_count();
  const int position = find_insertion_point(file, record.witness(), record.volume());
  record.set_insert_position(position);
  record.set_serial(header.next_serial());

  // Document d is at index d of the records; the documents from the insertion point on move
  // one place toward the end, over the first left-over record or onto a new one.
  std::vector<CaseRecordBytes> records = read_all_records(file);
  if (records.size() < static_cast<std::size_t>(count) + 2) records.resize(static_cast<std::size_t>(count) + 2);
  for (int d = count; d >= position; --d) records[d + 1] = records[d];
  records[position] = record.bytes();
  header.set_document_count(count + 1);
  header.set_case_title(title);
  header.set_next_serial(header.next_serial() + 1);
  records[0] = header.bytes();
  replace_records(file, records);
  return position;
}

std::vector<int> add_documents(RecordFile& file, std::vector<DocumentRecord>& records, std::string_view title) {
  CaseHeader header = read_case_header(file);
  const int count = header.document_count();
  std::vector<CaseRecordBytes> all = read_all_records(file);
  if (all.size() < static_cast<std::size_t>(count) + 1) all.resize(static_cast<std::size_t>(count) + 1);
  // The documents, and the left-over records behind them that each added document covers in
  // turn, as add_document moves the documents over the first left-over record.
  std::vector<CaseRecordBytes> documents(all.begin() + 1, all.begin() + 1 + count);
  const std::vector<CaseRecordBytes> left_over(all.begin() + 1 + count, all.end());
  struct Key {
    std::string witness;
    int volume;
  };
  std::vector<Key> keys;
  keys.reserve(documents.size() + records.size());
  for (const auto& bytes : documents) {
    const DocumentRecord r(bytes);
    keys.push_back({r.witness(), r.volume()});
  }
  std::vector<int> positions;
  for (DocumentRecord& record : records) {
    // find_insertion_point over the documents in memory.
    const std::string key = padded(record.witness(), D::witness_width);
    std::size_t at = 0;
    while (at < keys.size()) {
      const int order = byte_compare(key, keys[at].witness);
      if (order < 0 || (order == 0 && record.volume() < keys[at].volume)) break;
      ++at;
    }
    const int position = static_cast<int>(at) + 1;
    record.set_insert_position(position);
    record.set_serial(header.next_serial());
    header.set_next_serial(header.next_serial() + 1);
    documents.insert(documents.begin() + static_cast<std::ptrdiff_t>(at), record.bytes());
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), Key{record.witness(), record.volume()});
    positions.push_back(position);
  }
  header.set_document_count(count + static_cast<int>(records.size()));
  header.set_case_title(title);
  std::vector<CaseRecordBytes> out;
  out.reserve(1 + documents.size() + left_over.size());
  out.push_back(header.bytes());
  out.insert(out.end(), documents.begin(), documents.end());
  for (std::size_t i = records.size(); i < left_over.size(); ++i) out.push_back(left_over[i]);
  replace_records(file, out);
  return positions;
}

void remove_document(RecordFile& file, int n) {
  CaseHeader header = read_case_header(file);
  const int count = header.document_count();
  if (n < 1 || n > count) throw RunTimeError(err::bad_record_number, std::source_location::current(),
                                             file.path().string() + ": document " + std::to_string(n));
  std::vector<CaseRecordBytes> records = read_all_records(file);
  // Documents n + 1 .. count move one place toward the front; record count + 1 stays as it is.
  for (int i = n; i < count; ++i) records[i] = records[i + 1];
  header.set_document_count(count - 1);
  records[0] = header.bytes();
  replace_records(file, records);
}

void mark_indexed(RecordFile& file, int n) {
  DocumentRecord r = read_document(file, n);
  r.set_master_index_flag(1);
  file.write(n + 1, r.bytes());
}

void clear_master_index_flags(RecordFile& file) {
  const long records = file.record_count();
  for (long i = 2; i <= records; ++i) {
    DocumentRecord r(file.read(i));
    if (r.master_index_flag() == 0) continue;
    r.set_master_index_flag(0);
    file.write(i, r.bytes());
  }
}

}  // namespace vbtx
