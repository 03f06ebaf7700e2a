/*
 * Keeps annotations in a file of 16-byte records and finds, adds, changes and removes them by line
 * and type. Each type has its own chain starting in record 1, which lookups walk while comparing
 * key bytes. The public changes take the update lock through UpdateHold and pass to a locked
 * operation; an add or a longer change has write_entry() store the entry before linking it, and a
 * replaced or deleted entry goes to retire_entry() only after it is out of the chain. The open
 * file, the tag flag and the hold depth are shared by the methods.
 */
#include "viewer/annotation_file.h"

#include <algorithm>

#include <array>
#include <cstring>

#include "platform/byte_order.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/run_time_error.h"
#include "viewer/document_names.h"

namespace vbtx {

using namespace annotation_file;

namespace {

using Record = std::array<std::uint8_t, record_length>;

// A type's position here is both the number annotation_line_order() returns and its turn in
// line_annotations().
constexpr std::array<AnnotationType, 4> line_order = {AnnotationType::cross_reference, AnnotationType::issue,
                                                      AnnotationType::note, AnnotationType::marker};

// Compares four bytes, leaving out the null that ends the format_tag literal.
bool starts_with_tag(const Record& r) { return std::memcmp(r.data(), format_tag, 4) == 0; }

Record read_record(const RecordFile& f, long n) {
  Record r{};
  f.read(n, r);
  return r;
}

// Writes the six key bytes at p, which must have room for them. Entries are stored and looked up
// with keys made here, so a plain memcmp() decides a match; a change to the layout would hide the
// entries already in files.
void make_key(std::uint8_t* p, std::int16_t stored_line, AnnotationType type) {
  put_int16(p, stored_line);
  p[2] = 0xFF;
  p[3] = 0xFF;
  const auto code = annotation_type_code(type);
  p[4] = static_cast<std::uint8_t>(code[0]);
  p[5] = static_cast<std::uint8_t>(code[1]);
}

}  // namespace

std::string_view annotation_type_code(AnnotationType type) {
  switch (type) {
    case AnnotationType::note: return "N ";
    case AnnotationType::issue: return "I ";
    case AnnotationType::cross_reference: return "X ";
    case AnnotationType::marker: return "M ";
  }
  return "  ";
}

// The offsets are four bytes apart, the width of the single that holds each head.
std::size_t annotation_head_offset(AnnotationType type) {
  switch (type) {
    case AnnotationType::note: return 0;
    case AnnotationType::issue: return 4;
    case AnnotationType::cross_reference: return 8;
    case AnnotationType::marker: return 12;
  }
  return 0;
}

int annotation_line_flag(AnnotationType type) {
  switch (type) {
    case AnnotationType::note: return 4;
    case AnnotationType::issue: return 2;
    case AnnotationType::cross_reference: return 1;
    case AnnotationType::marker: return 0;
  }
  return 0;
}

int annotation_line_order(AnnotationType type) {
  return static_cast<int>(std::find(line_order.begin(), line_order.end(), type) - line_order.begin());
}

AnnotationFile::AnnotationFile(const std::filesystem::path& path, std::source_location place) {
  file_ = open_document_file(path, record_length, place);
  tagged_ = starts_with_tag(read_record(file_, 2));
}

AnnotationFile AnnotationFile::open_for_reading(const std::filesystem::path& path, std::source_location place) {
  AnnotationFile a;
  a.file_ = RecordFile(path, record_length, RecordFile::Mode::input, place);
  a.tagged_ = starts_with_tag(read_record(a.file_, 2));
  return a;
}

long AnnotationFile::record_limit() const { return file_.record_count(); }

// Calls visit(record number, key record, previous record number) for each entry of the chain
// until it returns true or the chain ends. Links outside records 3 to the end of the file end
// the chain; the walk takes at most as many steps as the file has records.
template <class Visit>
void AnnotationFile::walk_chain(AnnotationType type, Visit&& visit) const {
  // The limit is taken once, before the walk. It also bounds the steps, so a damaged chain that
  // runs in a circle, say 5 to 7 to 5 in a file of 10 records, ends after 10 visits; a visitor
  // that never returns true can then see an entry more than once.
  const long limit = record_limit();
  const Record head = read_record(file_, 1);
  long r = get_single_long(head.data() + annotation_head_offset(type));
  long previous = 0;
  for (long steps = 0; r >= 1 && steps < limit; ++steps) {
    if (r < first_entry_record || r > limit) return;
    const Record key = read_record(file_, r);
    if (visit(r, key, previous)) return;
    previous = r;
    r = get_single_long(key.data() + next_entry_offset);
  }
}

// The text lies directly behind its key record: key 5 with 2 text records means records 6 and 7,
// and 7 must not exceed the record limit. The check comes before the read, so a damaged count
// cannot ask for bytes past the end.
std::string AnnotationFile::read_text(long key_record, int text_records) const {
  if (text_records < 0 || key_record + text_records > record_limit())
    throw RunTimeError(err::input_past_end, std::source_location::current(),
                       file_.path().string() + ": annotation text past the end of the file");
  if (text_records == 0) return {};
  // Records count from 1 and bytes from 0, so key_record * 16 is the start of the record after the
  // key: 5 * 16 = 80 is where record 6 begins.
  const auto bytes = file_.read_bytes(static_cast<std::uint64_t>(key_record) * record_length,
                                      static_cast<std::size_t>(text_records) * record_length);
  std::string text(bytes.begin(), bytes.end());
  const auto end = text.find(end_of_text);
  // Drops the mark and the padding behind it. A text without a mark keeps all its bytes, padding
  // included.
  if (end != std::string::npos) text.resize(end);
  return text;
}

// Takes the first match in the chain. The text is read for that entry alone, so damaged text in
// another entry does not disturb the lookup, while damaged text in the match itself raises the
// error.
FoundAnnotation AnnotationFile::find_annotation(std::int16_t stored_line, AnnotationType type) const {
  std::uint8_t wanted[key_length];
  make_key(wanted, stored_line, type);
  FoundAnnotation found;
  walk_chain(type, [&](long r, const Record& key, long) {
    if (std::memcmp(key.data() + key_offset, wanted, key_length) != 0) return false;
    found.record = r;
    found.text_records = get_int16(key.data() + text_records_offset);
    found.text = read_text(r, found.text_records);
    return true;
  });
  return found;
}

// Takes no lock, so the answer can be outdated by the time of the add; add_locked() tests both
// conditions again under the lock.
bool AnnotationFile::can_add(std::int16_t stored_line, AnnotationType type) {
  tagged_ = starts_with_tag(read_record(file_, 2));
  return tagged_ && !find_annotation(stored_line, type).found();
}

AnnotationFile::UpdateHold::UpdateHold(AnnotationFile& file) : file_(file) {
  // Only the outermost hold takes the lock. The depth goes up afterwards, so if taking the lock
  // throws, the count is unchanged and the next hold tries again.
  if (file_.hold_depth_ == 0) file_.hold_lock_ = FileLock(file_.file_, LockRegion::update);
  ++file_.hold_depth_;
}

AnnotationFile::UpdateHold::~UpdateHold() {
  // Inner holds just count down; the outermost one releases. The file object must outlive its
  // holds, which keep a reference to it.
  if (--file_.hold_depth_ == 0) file_.hold_lock_.release();
}

AnnotationOutcome AnnotationFile::add_annotation(std::int16_t stored_line, AnnotationType type, std::string_view text) {
  const UpdateHold hold(*this);
  return add_locked(stored_line, type, text);
}

AnnotationOutcome AnnotationFile::delete_annotation(std::int16_t stored_line, AnnotationType type) {
  const UpdateHold hold(*this);
  return delete_locked(stored_line, type);
}

AnnotationOutcome AnnotationFile::change_annotation(std::int16_t stored_line, AnnotationType type,
                                                    std::string_view text) {
  const UpdateHold hold(*this);
  return change_locked(stored_line, type, text);
}

AnnotationOutcome AnnotationFile::add_locked(std::int16_t stored_line, AnnotationType type, std::string_view text) {
  // write_entry() leaves record 1 alone, so this copy is still right when it is written back below
  // with one head changed and the other three kept.
  Record heads = read_record(file_, 1);
  tagged_ = starts_with_tag(read_record(file_, 2));
  if (!tagged_) return AnnotationOutcome::refused;
  if (find_annotation(stored_line, type).found()) return AnnotationOutcome::refused;
  // The old head becomes the new entry's link, which puts the entry at the front of its chain. The
  // head of an empty chain is below 1 and, copied as the link, ends the chain.
  const long chosen = write_entry(stored_line, type, text, heads.data() + annotation_head_offset(type));
  // Link the entry in last, once the claim and the entry are durable.
  put_single(heads.data() + annotation_head_offset(type), static_cast<double>(chosen));
  file_.write(1, heads);
  file_.flush();
  return AnnotationOutcome::done;
}

long AnnotationFile::write_entry(std::int16_t stored_line, AnnotationType type, std::string_view text,
                                 const std::uint8_t* next_entry) {
  Record control = read_record(file_, 2);
  std::string data(text);
  data += end_of_text;
  // Rounds up with the end mark counted: 15 characters and the mark fit one record, 16 characters
  // need two.
  const long n = static_cast<long>((data.size() + record_length - 1) / record_length);
  long next_free = get_single_long(control.data() + next_free_offset);
  if (next_free < first_entry_record || next_free > last_record_number)
    throw RunTimeError(err::bad_record_number, std::source_location::current(),
                       file_.path().string() + ": next free record " + std::to_string(next_free));
  // Nothing lies beyond the end of the file: a next free record past it (a damaged record 2,
  // or space claimed by a program stopped before it wrote its entry) is taken as the record
  // after the last, so that no write lands far beyond the end.
  next_free = std::min(next_free, record_limit() + 1);

  // Claim the space before writing into it.
  long chosen = 0;
  const int reusable_size = get_int16(control.data() + reusable_size_offset);
  const long reusable = get_single_long(control.data() + reusable_record_offset);
  // The recorded size is a quick first test; the number must also lie in the part of the file
  // already given out. A size of -1 fails for every text, as even an empty one asks for 2.
  if (reusable_size >= static_cast<long>(text.size()) + 2 && reusable >= first_entry_record && reusable < next_free) {
    // The recorded space must still be the deleted entry it was, with room for the text.
    const Record freed = read_record(file_, reusable);
    const long freed_n = get_int16(freed.data() + text_records_offset);
    // Both deletion bytes must be there, and the whole freed block must end before the next free
    // record, or the write could run over a live entry.
    if (freed[0] == 0xFF && freed[1] == 0xFF && freed_n >= n && reusable + freed_n < next_free) {
      chosen = reusable;
      // Marking the size is enough to withdraw the space; the record number may stay. If the new
      // entry is shorter than the freed one, its own smaller count is stored and the records left
      // over are not offered again.
      put_int16(control.data() + reusable_size_offset, -1);
      file_.write(2, control);
    }
  }
  if (chosen == 0) {
    chosen = next_free;
    // An entry takes its key record and n text records. With next free 3 and 20 characters, n is
    // 2: the key goes to 3, the text to 4 and 5, and next free becomes 6. The limit keeps record
    // numbers within the whole numbers that a single holds exactly.
    if (chosen + n + 1 > last_record_number)
      throw RunTimeError(err::bad_record_number, std::source_location::current(),
                         file_.path().string() + ": annotation file is full");
    put_single(control.data() + next_free_offset, static_cast<double>(chosen + n + 1));
    file_.write(2, control);
  }

  // Filled with spaces first, so the part of the last record behind the end mark is padded.
  std::vector<std::uint8_t> pieces(static_cast<std::size_t>(n) * record_length, ' ');
  std::memcpy(pieces.data(), data.data(), data.size());
  file_.write_bytes(static_cast<std::uint64_t>(chosen) * record_length, pieces);

  Record key{};
  key[0] = ' ';
  key[1] = ' ';
  make_key(key.data() + key_offset, stored_line, type);
  std::memcpy(key.data() + next_entry_offset, next_entry, single_width);
  put_int16(key.data() + text_records_offset, static_cast<int>(n));
  put_int16(key.data() + user_offset, 0);
  file_.write(chosen, key);
  // This flush covers the claim, the text and the key together; callers may link the entry only
  // after it.
  file_.flush();
  return chosen;
}

// Gives the predecessor and the raw key, which relinking needs and find_annotation() does not
// return. It reads no text, so an entry whose text runs past the end of the file can still be
// deleted.
AnnotationFile::ChainEntry AnnotationFile::find_entry(std::int16_t stored_line, AnnotationType type) const {
  std::uint8_t wanted[key_length];
  make_key(wanted, stored_line, type);
  ChainEntry entry;
  walk_chain(type, [&](long r, const Record& k, long prev) {
    if (std::memcmp(k.data() + key_offset, wanted, key_length) != 0) return false;
    entry.record = r;
    entry.previous = prev;
    entry.key = k;
    return true;
  });
  return entry;
}

AnnotationOutcome AnnotationFile::delete_locked(std::int16_t stored_line, AnnotationType type) {
  const ChainEntry entry = find_entry(stored_line, type);
  const long found = entry.record, previous = entry.previous;
  const Record& key = entry.key;
  if (found == 0) return AnnotationOutcome::refused;

  // Unlink first, then mark: an entry is never linked while marked deleted.
  if (previous == 0) {
    Record heads = read_record(file_, 1);
    std::memcpy(heads.data() + annotation_head_offset(type), key.data() + next_entry_offset, single_width);
    file_.write(1, heads);
  } else {
    Record prev = read_record(file_, previous);
    std::memcpy(prev.data() + next_entry_offset, key.data() + next_entry_offset, single_width);
    file_.write(previous, prev);
  }
  // The unlink is durable before the entry is marked and its space offered again.
  file_.flush();
  retire_entry(found, key);
  return AnnotationOutcome::done;
}

// The key is a copy, so marking it leaves the caller's intact. Only its first two bytes change:
// the count must survive, as write_entry() checks it before reusing the space. Call this only once
// the unlinking has been flushed.
void AnnotationFile::retire_entry(long found, Record key) {
  key[0] = 0xFF;
  key[1] = 0xFF;
  file_.write(found, key);
  const long n = get_int16(key.data() + text_records_offset);
  Record control = read_record(file_, 2);
  const long size = 16 * n;
  // One freed space is remembered, the largest. Three text records give 48, which replaces a
  // recorded 32 but not another 48. The size must fit an int16: 2047 records (32752) can be
  // offered, 2048 (32768) cannot.
  if (size > get_int16(control.data() + reusable_size_offset) && size <= 32767) {
    put_single(control.data() + reusable_record_offset, static_cast<double>(found));
    put_int16(control.data() + reusable_size_offset, static_cast<int>(size));
    file_.write(2, control);
  }
  file_.flush();
}

AnnotationOutcome AnnotationFile::change_locked(std::int16_t stored_line, AnnotationType type, std::string_view text) {
  tagged_ = starts_with_tag(read_record(file_, 2));
  if (!tagged_) return AnnotationOutcome::refused;
  const FoundAnnotation old = find_annotation(stored_line, type);
  if (!old.found()) return AnnotationOutcome::refused;
  std::string data(text);
  data += end_of_text;
  // The test is against the room the entry has, not its old text: 2 records take up to 31
  // characters and the mark. The key, its count and the place in the chain then stay as they are.
  if (data.size() <= static_cast<std::size_t>(old.text_records) * record_length) {
    // Covers all the old text records, so nothing of a longer old text remains behind the new
    // mark.
    std::vector<std::uint8_t> pieces(static_cast<std::size_t>(old.text_records) * record_length, ' ');
    std::memcpy(pieces.data(), data.data(), data.size());
    file_.write_bytes(static_cast<std::uint64_t>(old.record) * record_length, pieces);
    file_.flush();
    return AnnotationOutcome::done;
  }
  // A longer text goes into a new entry, written whole and made durable, which then takes the
  // old entry's place in the chain in one write; only then is the old entry retired. A crash
  // at any point leaves the old text or the new one linked, never neither.
  const ChainEntry entry = find_entry(stored_line, type);
  const long found = entry.record, previous = entry.previous;
  const Record& key = entry.key;
  if (found == 0) return AnnotationOutcome::refused;
  // The new entry gets the old one's link, so it keeps the same place in the chain instead of
  // moving to the front as an added one does. The old entry stays linked until the write below.
  const long chosen = write_entry(stored_line, type, text, key.data() + next_entry_offset);
  if (previous == 0) {
    Record heads = read_record(file_, 1);
    put_single(heads.data() + annotation_head_offset(type), static_cast<double>(chosen));
    file_.write(1, heads);
  } else {
    Record prev = read_record(file_, previous);
    put_single(prev.data() + next_entry_offset, static_cast<double>(chosen));
    file_.write(previous, prev);
  }
  // The new link must be on disk before the old entry is marked, or a stop in between could leave
  // the chain leading to a deleted entry.
  file_.flush();
  retire_entry(found, key);
  return AnnotationOutcome::done;
}

std::vector<AnnotationEntry> AnnotationFile::list_annotations(AnnotationType type) const {
  std::vector<AnnotationEntry> entries;
  walk_chain(type, [&](long r, const Record& key, long) {
    AnnotationEntry e;
    e.stored_line = get_int16(key.data() + key_offset);
    e.type = type;
    e.record = r;
    e.text_records = get_int16(key.data() + text_records_offset);
    e.text = read_text(r, e.text_records);
    entries.push_back(std::move(e));
    // Returning false carries the walk on to the end of the chain. One entry with damaged text
    // makes the whole listing fail with the error from read_text().
    return false;
  });
  return entries;
}

std::vector<AnnotationEntry> AnnotationFile::line_annotations(std::int16_t stored_line) const {
  std::vector<AnnotationEntry> entries;
  // Walks one chain per type, so a line yields at most one annotation of each.
  for (const auto type : line_order) {
    auto found = find_annotation(stored_line, type);
    if (!found.found()) continue;
    entries.push_back(AnnotationEntry{stored_line, type, std::move(found.text), found.record, found.text_records});
  }
  return entries;
}

// Zero is below 1, so all four chain heads read as empty.
std::vector<std::uint8_t> empty_annotation_record_1() { return std::vector<std::uint8_t>(record_length, 0); }

std::vector<std::uint8_t> empty_annotation_record_2() {
  std::vector<std::uint8_t> r(record_length, 0);
  std::memcpy(r.data(), format_tag, 4);
  // The first entry goes directly behind the two control records.
  put_single(&r[next_free_offset], 3.0);
  put_single(&r[reusable_record_offset], -1.0);
  put_int16(&r[reusable_size_offset], -1);
  put_int16(&r[14], 0);
  return r;
}

bool prepare_annotation_file(const std::filesystem::path& path, std::source_location place) {
  RecordFile f(path, record_length, RecordFile::Mode::random, place);
  // The tag is tested under the lock, so when two stations prepare the same file, the second finds
  // the tag and leaves the file alone.
  const FileLock lock(f, LockRegion::update, LockKind::exclusive, lock_wait(), place);
  if (starts_with_tag(read_record(f, 2))) return false;
  // The tag goes in last, so a file cut short here is prepared again next time.
  f.write(empty_file_marker_record, std::vector<std::uint8_t>(record_length, ' '), place);
  f.write(1, empty_annotation_record_1(), place);
  f.flush(place);
  f.write(2, empty_annotation_record_2(), place);
  f.flush(place);
  return true;
}

}  // namespace vbtx
