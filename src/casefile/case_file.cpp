/*
 * Keeps a case file of fixed-length records: record 1 is the header with the document count and
 * the next serial, and document n stands in record n + 1, inserted by witness and then volume.
 * CaseHeader and DocumentRecord hold the raw bytes of one record and decode or encode fields in
 * place, so a setter changes nothing on disk until the record is written. Positions shift with
 * additions and removals, while a serial stays with its document. The functions that add, remove
 * or change documents take the update lock first and then read the header and records afresh; the
 * reading functions take no lock, so they can be called under it.
 */
#include "casefile/case_file.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "platform/byte_order.h"
#include "platform/file_lock.h"
#include "platform/run_time_error.h"

namespace vbtx {

namespace H = case_layout::header;
namespace D = case_layout::document;

namespace {

// Input shorter than a record leaves zeros behind it, and longer input is cut, so the fields can
// be read at their fixed offsets whatever length came in.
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

// Orders by unsigned byte value, so characters above 127 sort behind the ASCII ones whether or not
// char is signed. When one text begins the other, the shorter comes first.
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

// The whole document records behind the header. A record cut short at the end of the file
// (a copy broken off, a disk error) holds no serial, no marker and no flag, so it is no
// document; every program writes whole records.
long records_behind_header(const RecordFile& file) {
  // The division drops a record cut short, and the header is taken off after it. A header, three
  // whole documents and half of a fourth give 4 whole records and so 3 documents; an empty file
  // gives 0, not -1.
  const auto whole_records = static_cast<long>(file.size_bytes() / case_layout::record_length);
  return std::max(0L, whole_records - 1);
}

// Both texts are three characters wide, because the two switches share one field and are cut out
// of it at offsets 0 and 3.
std::string switch_text(bool on) { return on ? "ON " : "OFF"; }

}  // namespace

// ---- CaseHeader ----

CaseHeader::CaseHeader(std::span<const std::uint8_t> bytes) { copy_record(bytes_, bytes); }

// The header of an empty case. Serials start at 1, which leaves 0 free for "no document", as the
// list screen uses it for an empty row.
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
  // Trailing blanks and zero bytes both go; the length 2 is needed to get the zero byte into the
  // set. With nothing else in the field the search gives npos, npos + 1 is 0, and the whole title
  // is erased.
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
// The field is stored as a whole, so each of these two setters reads the other switch back and
// writes it again beside the new one.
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

// Insert position and serial are not set here: add_document and add_documents give them under the
// lock, when the place and the next free serial are known. The index flag 0 means not yet in the
// master index.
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
std::string DocumentRecord::volume_text() const { return get_trimmed_text(bytes_.data() + D::volume, D::volume_width); }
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

// The value of the last page text decides for both ends of the range, so first and last page come
// from the same source. With the texts "12" and "0" both functions take the page numbers stored as
// integers, not the "12".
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
  // Only a field with a colon in second place counts as a drive: "C:" is returned as it is, and a
  // blank field gives an empty string, so that no blanks get in front of the file name.
  return d[1] == ':' ? d : std::string();
}

std::string DocumentRecord::base_name() const {
  const std::string n = get_text(bytes_.data() + D::name, D::name_width);
  // The name ends at its first blank. A name that fills the field has none, and substr with npos
  // then takes all of it.
  return file_drive() + n.substr(0, n.find(' '));
}

std::string DocumentRecord::volume_digits() const { return std::to_string(volume()); }

// Drive "C:", name "SMITH", volume 2 and kind 'X' give "C:SMITH.X2". The 'X' form is also what
// tells documents apart when no other test is passed to find_document or add_documents.
std::string DocumentRecord::document_file(char kind) const {
  return base_name() + "." + std::string(1, kind) + volume_digits();
}

// ---- operations on the file ----

void create_case_file(RecordFile& file, std::string_view title) {
  write_case_header(file, CaseHeader::make_new(title));
}

// The count returned is held between 0 and the whole document records present, so loops up to it
// stay inside the file: a stored 12 with 9 records behind the header is returned as 9. Only the
// copy in memory is corrected. Records beyond the count are left-overs and are not documents.
CaseHeader read_case_header(const RecordFile& file) {
  CaseHeader header(file.read(1));
  const long present = records_behind_header(file);
  const int count = header.document_count();
  if (count < 0)
    header.set_document_count(0);
  else if (count > present)
    header.set_document_count(static_cast<int>(present));
  return header;
}

void write_case_header(RecordFile& file, const CaseHeader& header) { file.write(1, header.bytes()); }

// The lock spans both the read and the write, so a change made by another station can't fall
// between them and be overwritten. If `change` throws, nothing is written.
void update_case_header(RecordFile& file, const std::function<void(CaseHeader&)>& change) {
  const FileLock lock(file, LockRegion::update);
  // Read raw, not through read_case_header, so an unrelated change doesn't store a corrected count
  // as a side effect.
  CaseHeader header(file.read(1));
  change(header);
  file.write(1, header.bytes());
}

namespace {

// The default argument is evaluated at the call, so the error names the place of the calling
// function.
[[noreturn]] void no_such_document(const RecordFile& file, int n,
                                   std::source_location place = std::source_location::current()) {
  throw RunTimeError(err::bad_record_number, place, file.path().string() + ": document " + std::to_string(n));
}

// Records first .. last (inclusive) as one block of bytes.
std::vector<std::uint8_t> read_records(const RecordFile& file, long first, long last) {
  // An empty range is a normal case: it arises when the last document is removed, or when a new
  // one goes directly before the last.
  if (last < first) return {};
  return file.read_bytes(static_cast<std::uint64_t>(first - 1) * case_layout::record_length,
                         static_cast<std::size_t>(last - first + 1) * case_layout::record_length);
}

void write_records(RecordFile& file, long first, const std::vector<std::uint8_t>& bytes) {
  if (!bytes.empty()) file.write_bytes(static_cast<std::uint64_t>(first - 1) * case_layout::record_length, bytes);
}

// Document n moves out of the case: the documents behind it move one record toward the front
// in one write, made durable, then the header is written with the count - 1. A program
// stopped between the two leaves the last document twice in a row, which
// drop_repeated_records mends. Called under the lock.
void remove_at(RecordFile& file, CaseHeader header, int n) {
  const int count = header.document_count();
  // With 4 documents and n = 2, records 4 and 5 move to records 3 and 4. Record 5 keeps its old
  // bytes and falls out of the case when the count becomes 3. For the last document the range is
  // empty and only the header changes.
  write_records(file, n + 1, read_records(file, n + 2, count + 1));
  make_durable(file);
  header.set_document_count(count - 1);
  write_case_header(file, header);
  make_durable(file);
}

// A document record that stands twice in a row (the same bytes, so the same serial, which no
// two documents share) is what an add or a removal stopped half-way leaves behind: the second
// one goes. Called under the lock before an add or a removal.
void drop_repeated_records(RecordFile& file) {
  // The count is read again on each round because remove_at lowers it. Documents i and i + 1 stand
  // in records i + 1 and i + 2.
  for (int i = 1; i < read_case_header(file).document_count(); ++i) {
    if (read_records(file, i + 1, i + 1) != read_records(file, i + 2, i + 2)) continue;
    remove_at(file, read_case_header(file), i + 1);
    // Stays on the same document, so a third copy behind it is found too.
    --i;
  }
}

}  // namespace

// Takes no lock, and the count is read apart from the record; a caller that needs several reads to
// agree holds the lock itself, as the list screen does for a page.
DocumentRecord read_document(const RecordFile& file, int n) {
  const int count = read_case_header(file).document_count();
  if (n < 1 || n > count) no_such_document(file, n);
  return DocumentRecord(file.read(n + 1));
}

// `n` is only where the document was last seen; the serial decides. If document 5 has become
// document 4 through a removal elsewhere, it is found and written there. When the serial is gone
// from the case, the error is thrown and nothing is overwritten.
void write_document(RecordFile& file, int n, const DocumentRecord& record) {
  const FileLock lock(file, LockRegion::update);
  const int count = read_case_header(file).document_count();
  int at = n;
  // The range test stands first, so a record is read only for an `n` inside the case.
  if (n < 1 || n > count || DocumentRecord(file.read(n + 1)).serial() != record.serial())
    at = find_serial(file, record.serial());
  if (at == 0) no_such_document(file, n);
  file.write(at + 1, record.bytes());
}

// Gives the place of the first document that sorts behind the new one, or count + 1. With SMITH
// volumes 1 and 3 in the case, volume 2 gets place 2, and another volume 3 gets place 3, behind
// its equal. Volumes compare as numbers, so 10 follows 9.
int find_insertion_point(const RecordFile& file, std::string_view witness, int volume) {
  const int count = read_case_header(file).document_count();
  // Padded to the width of the stored field. An unpadded "SMITH" would compare as shorter than the
  // same witness in the file and land before all of that witness's volumes.
  const std::string key = padded(witness, D::witness_width);
  for (int i = 1; i <= count; ++i) {
    const DocumentRecord r(file.read(i + 1));
    const int order = byte_compare(key, r.witness());
    if (order < 0 || (order == 0 && volume < r.volume())) return i;
  }
  return count + 1;
}

// Without `same`, two documents are the same when drive, name and volume agree; witness and date
// play no part. Returns 0 when there is none.
int find_document(const RecordFile& file, const DocumentRecord& record, const SameDocument& same) {
  const int count = read_case_header(file).document_count();
  const std::string wanted = record.document_file('X');
  for (int i = 1; i <= count; ++i) {
    const DocumentRecord existing(file.read(i + 1));
    if (same ? same(existing, record) : existing.document_file('X') == wanted) return i;
  }
  return 0;
}

int find_serial(const RecordFile& file, int serial) {
  const int count = read_case_header(file).document_count();
  for (int i = 1; i <= count; ++i)
    if (DocumentRecord(file.read(i + 1)).serial() == serial) return i;
  return 0;
}

// Returns the place of the new document, or 0 when the case already has it; then no serial is used
// and the title stays as it was.
int add_document(RecordFile& file, DocumentRecord record, std::string_view title, const SameDocument& same) {
  const FileLock lock(file, LockRegion::update);
  // Comes before the header is read, since mending lowers the count that the place and the record
  // numbers below are worked out from.
  drop_repeated_records(file);
  CaseHeader header = read_case_header(file);
  if (find_document(file, record, same) != 0) return 0;
  const int count = header.document_count();
  const int position = find_insertion_point(file, record.witness(), record.volume());
  record.set_insert_position(position);
  record.set_serial(header.next_serial());
  header.set_document_count(count + 1);
  header.set_case_title(title);
  header.set_next_serial(header.next_serial() + 1);

  // Document d is record d + 1. The writes are ordered so that a program stopped between any
  // two of them, or a power cut, loses no document: at worst one document stands twice in a
  // row, which the next add or removal mends (drop_repeated_records), and the serial is taken
  // before any record carries it.
  if (position > count) {
    // Behind the last document the record goes first. Stopped before the header is written, the
    // old count still hides it, whereas a count raised first would take in a record not yet
    // written.
    file.write(position + 1, record.bytes());
    make_durable(file);
    write_case_header(file, header);
    make_durable(file);
    return position;
  }
  // The last document is copied onto the record behind it and the count raised; then the
  // documents from the insertion point on move one record toward the end, and the new record
  // takes the first of the two copies of the document at the insertion point.
  write_records(file, count + 2, read_records(file, count + 1, count + 1));
  make_durable(file);
  write_case_header(file, header);
  make_durable(file);
  // Ends at record `count`, not count + 1, because the last document has its new place already.
  // For a new document directly before the last one nothing is left to move.
  write_records(file, position + 2, read_records(file, position + 1, count));
  make_durable(file);
  file.write(position + 1, record.bytes());
  make_durable(file);
  return position;
}

// Works the whole batch out in memory and writes once. The result runs in step with `records`, 0
// for a document already known; the others also get their place and serial set in `records`. A
// place is the one at the moment of insertion: BAKER and then ADAMS added to an empty case both
// give 1, though BAKER ends up second.
std::vector<int> add_documents(RecordFile& file, std::vector<DocumentRecord>& records, std::string_view title,
                               const DocumentKeys& keys_of) {
  const FileLock lock(file, LockRegion::update);
  CaseHeader header = read_case_header(file);
  const int count = header.document_count();
  // A document may go by several names, and one name already known is enough to refuse it.
  auto keys = [&](const DocumentRecord& r) {
    return keys_of ? keys_of(r) : std::vector<std::string>{r.document_file('X')};
  };
  // The documents in one read, and what names them.
  const std::vector<std::uint8_t> bytes = read_records(file, 2, count + 1);
  std::vector<CaseRecordBytes> documents(static_cast<std::size_t>(count));
  std::set<std::string> known;
  struct Order {
    std::string witness;
    int volume;
  };
  // Runs parallel to `documents`, with the sort fields already decoded. Both must get each
  // insertion at the same index, or later places come out wrong.
  std::vector<Order> order;
  order.reserve(documents.size() + records.size());
  for (std::size_t i = 0; i < documents.size(); ++i) {
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * case_layout::record_length), case_layout::record_length,
                documents[i].begin());
    const DocumentRecord r(documents[i]);
    order.push_back({r.witness(), r.volume()});
    for (auto& k : keys(r)) known.insert(std::move(k));
  }
  std::vector<int> positions;
  int added = 0;
  for (DocumentRecord& record : records) {
    std::vector<std::string> names = keys(record);
    if (std::any_of(names.begin(), names.end(), [&](const std::string& k) { return known.count(k) != 0; })) {
      positions.push_back(0);
      continue;
    }
    // Adds the names at once, so a second copy within the same batch is refused as well.
    known.insert(names.begin(), names.end());
    // find_insertion_point over the documents in memory.
    const std::string key = padded(record.witness(), D::witness_width);
    std::size_t at = 0;
    while (at < order.size()) {
      const int compared = byte_compare(key, order[at].witness);
      if (compared < 0 || (compared == 0 && record.volume() < order[at].volume)) break;
      ++at;
    }
    const int position = static_cast<int>(at) + 1;
    record.set_insert_position(position);
    // Serials are counted up in the header in memory and reach the file with the single header
    // write at the end.
    record.set_serial(header.next_serial());
    header.set_next_serial(header.next_serial() + 1);
    documents.insert(documents.begin() + static_cast<std::ptrdiff_t>(at), record.bytes());
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), Order{record.witness(), record.volume()});
    positions.push_back(position);
    ++added;
  }
  // With every document refused the file stays untouched, the title included.
  if (added == 0) return positions;
  // As add_document does for each: the documents in their records from record 2 (over the
  // first left-over records or onto new ones), then the header.
  std::vector<std::uint8_t> out;
  out.reserve(documents.size() * case_layout::record_length);
  for (const auto& d : documents) out.insert(out.end(), d.begin(), d.end());
  write_records(file, 2, out);
  header.set_document_count(count + added);
  header.set_case_title(title);
  write_case_header(file, header);
  return positions;
}

// `n` is a place in the list as it stands after the mending. A caller whose list may be out of
// date uses remove_document_with_serial instead.
void remove_document(RecordFile& file, int n) {
  const FileLock lock(file, LockRegion::update);
  drop_repeated_records(file);
  const CaseHeader header = read_case_header(file);
  if (n < 1 || n > header.document_count()) no_such_document(file, n);
  remove_at(file, header, n);
}

// Returns the place the document had, or 0 when it is gone already, which is no error. The serial
// is looked up after the mending, so the place fits the header read for the removal.
int remove_document_with_serial(RecordFile& file, int serial) {
  const FileLock lock(file, LockRegion::update);
  drop_repeated_records(file);
  const int n = find_serial(file, serial);
  if (n != 0) remove_at(file, read_case_header(file), n);
  return n;
}

// Goes by place alone, so the caller must know that `n` is still the same document; read_document
// throws when it is out of range.
void mark_indexed(RecordFile& file, int n) {
  const FileLock lock(file, LockRegion::update);
  DocumentRecord r = read_document(file, n);
  r.set_master_index_flag(1);
  file.write(n + 1, r.bytes());
}

// For a caller that has worked on the document while others could change the case: the serial is
// looked up under the lock, and false says that the document has been removed.
bool mark_indexed_with_serial(RecordFile& file, int serial) {
  const FileLock lock(file, LockRegion::update);
  const int n = find_serial(file, serial);
  if (n == 0) return false;
  DocumentRecord r(file.read(n + 1));
  r.set_master_index_flag(1);
  file.write(n + 1, r.bytes());
  return true;
}

void clear_master_index_flags(RecordFile& file) {
  const FileLock lock(file, LockRegion::update);
  // Runs over the record count of the file, not the document count, so left-over records behind
  // the last document are cleared too.
  const long records = file.record_count();
  for (long i = 2; i <= records; ++i) {
    DocumentRecord r(file.read(i));
    // Records already at 0 are not written again.
    if (r.master_index_flag() == 0) continue;
    r.set_master_index_flag(0);
    file.write(i, r.bytes());
  }
}

}  // namespace vbtx
