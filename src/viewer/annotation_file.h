#pragma once
// The .E file of a document: annotations in 16-byte records numbered from 1, record numbers
// carried as singles.
//
// Record 1: the chain heads of the types "N " (bytes 0-3), "I " (4-7), "X " (8-11) and "M "
// (12-15); below 1 means empty. Record 2: "V3.0" (0-3), next free record (4-7), first record
// of the largest freed entry (8-11), its size in bytes int16 (12-13, 16 * its text records, -1
// once taken). An entry is a key record and n text records. Key record: two spaces (0xFF 0xFF
// once deleted), the key G - 32000 int16 + 0xFF 0xFF + the type (2-7), the next entry of the
// chain as a single (8-11, below 1 ends it), n int16 (12-13), the user number 0 (14-15). The
// text records hold the text and the end mark 3, cut into 16-byte pieces (padded with spaces);
// a character 3 inside a text therefore ends it when it is read back.
//
// Writes keep the file usable if the program is stopped between two of them or the power
// fails: space is claimed (the next free record advanced, or the freed space marked taken)
// before it is written, a new entry is linked in last and only once it is durable, and a
// deleted entry is unlinked, durably, before it is marked and its space offered again. Every
// change is durable when the call returns.
//
// Several viewers, at one station or at several, may hold one document's file open at once:
// each add, delete and change is done under the file's update lock (platform/file_lock.h),
// from records 1 and 2 and the chains as they are on disk under that lock, and the lock is
// released before the call returns. A lock that cannot be had within the lock wait is error 75.
//
// Damaged files: a chain link outside records 3 to the end of the file ends the chain, and
// every chain walk stops after as many steps as the file has records; an entry whose text
// records run past the end of the file is error 62 (input past end); a next free record below
// 3 or beyond 16,777,215 is error 63 (bad record number), so nothing is ever written over
// records 1 and 2 or outside the file's reach.

#include <array>
#include <cstdint>
#include <filesystem>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_lock.h"
#include "platform/record_file.h"

namespace vbtx {

namespace annotation_file {
inline constexpr std::size_t record_length = 16;
inline constexpr char format_tag[] = "V3.0";
inline constexpr long first_entry_record = 3;
inline constexpr long last_record_number = 16777215;
inline constexpr std::size_t next_free_offset = 4;
inline constexpr std::size_t reusable_record_offset = 8;
inline constexpr std::size_t reusable_size_offset = 12;
inline constexpr std::size_t key_offset = 2;
inline constexpr std::size_t key_length = 6;
inline constexpr std::size_t next_entry_offset = 8;
inline constexpr std::size_t text_records_offset = 12;
inline constexpr std::size_t user_offset = 14;
static_assert(key_offset + key_length == next_entry_offset && next_entry_offset + 4 == text_records_offset);
inline constexpr char end_of_text = 3;
inline constexpr long empty_file_marker_record = 128;  // the empty file is written up to record 128
}  // namespace annotation_file

enum class AnnotationType { note, issue, cross_reference, marker };

// "N ", "I ", "X " or "M ".
std::string_view annotation_type_code(AnnotationType type);
// Byte offset of the type's chain head in record 1.
std::size_t annotation_head_offset(AnnotationType type);
// The line flag of a type: 4 note, 2 issue, 1 cross-reference, 0 marker.
int annotation_line_flag(AnnotationType type);
// The place of a type in the order the screens list the annotations of one line:
// cross-reference 0, issue 1, note 2, marker 3.
int annotation_line_order(AnnotationType type);

struct FoundAnnotation {
  std::string text;      // cut before the end mark; empty when there is none
  long record = 0;       // the key record; 0 when there is none
  int text_records = 0;  // n
  bool found() const { return record > 0; }
};

struct AnnotationEntry {
  std::int16_t stored_line = 0;  // G - 32000
  AnnotationType type = AnnotationType::note;
  std::string text;
  long record = 0;
  int text_records = 0;
};

// What a storage operation did. `refused` means the caller sounds the short tone (260 Hz, two
// clock ticks): a file without the "V3.0" tag (add, change), an entry that does not exist
// (delete, change), or a line that already carries an annotation of the type (add).
enum class AnnotationOutcome { done, refused };

// An open .E file.
class AnnotationFile {
 public:
  AnnotationFile() = default;
  // Opens an existing file for reading and writing (read-only on a write-protected disk, see
  // open_document_file); a missing file is error 53. Record 2 is read once here.
  explicit AnnotationFile(const std::filesystem::path& path,
                          std::source_location place = std::source_location::current());
  // Opens an existing file for reading only (a search): nothing is created or written, and a
  // missing file is error 53.
  static AnnotationFile open_for_reading(const std::filesystem::path& path,
                                         std::source_location place = std::source_location::current());

  bool is_open() const { return file_.is_open(); }
  // Record 2 starts with "V3.0" (as read when opened and kept up to date by this object).
  bool has_format_tag() const { return tagged_; }

  FoundAnnotation find_annotation(std::int16_t stored_line, AnnotationType type) const;
  // Whether an add of the type on the line would be done: the file has its tag (read anew)
  // and the line has no annotation of the type.
  bool can_add(std::int16_t stored_line, AnnotationType type);
  AnnotationOutcome add_annotation(std::int16_t stored_line, AnnotationType type, std::string_view text);
  AnnotationOutcome delete_annotation(std::int16_t stored_line, AnnotationType type);
  AnnotationOutcome change_annotation(std::int16_t stored_line, AnnotationType type, std::string_view text);

  // Every annotation of a type in chain order (the newest first).
  std::vector<AnnotationEntry> list_annotations(AnnotationType type) const;
  // The annotations of one line, in the order cross-reference, issue, note, marker.
  std::vector<AnnotationEntry> line_annotations(std::int16_t stored_line) const;

  RecordFile& file() { return file_; }

  // Holds the file's update lock until the object ends, for a change that spans more than one
  // call (an annotation together with its line's flag digit in the .T file). The operations
  // made meanwhile, and holds taken inside it, take no lock of their own.
  class UpdateHold {
   public:
    explicit UpdateHold(AnnotationFile& file);
    ~UpdateHold();
    UpdateHold(const UpdateHold&) = delete;
    UpdateHold& operator=(const UpdateHold&) = delete;

   private:
    AnnotationFile& file_;
  };

 private:
  // The operations themselves, called with the update lock held.
  AnnotationOutcome add_locked(std::int16_t stored_line, AnnotationType type, std::string_view text);
  AnnotationOutcome delete_locked(std::int16_t stored_line, AnnotationType type);
  AnnotationOutcome change_locked(std::int16_t stored_line, AnnotationType type, std::string_view text);
  // Claims space, writes an entry (text records and key, the key's link copied from
  // `next_entry`) and makes it durable; the entry is not linked in. Returns its key record.
  long write_entry(std::int16_t stored_line, AnnotationType type, std::string_view text,
                   const std::uint8_t* next_entry);
  // Marks an unlinked entry deleted and offers its space again.
  void retire_entry(long key_record, std::array<std::uint8_t, annotation_file::record_length> key);
  template <class Visit>
  void walk_chain(AnnotationType type, Visit&& visit) const;
  // The entry of a line and type in its chain: its key record (0 when there is none), the
  // entry before it in the chain (0 when the chain head points at it) and its key.
  struct ChainEntry {
    long record = 0;
    long previous = 0;
    std::array<std::uint8_t, annotation_file::record_length> key{};
  };
  ChainEntry find_entry(std::int16_t stored_line, AnnotationType type) const;
  std::string read_text(long key_record, int text_records) const;
  long record_limit() const;
  RecordFile file_;
  bool tagged_ = false;
  int hold_depth_ = 0;
  FileLock hold_lock_;
};

// The 16-byte records 1 and 2 of an empty annotation file: no chains, "V3.0", next free 3.0,
// no reusable space (-1.0 and -1), user 0. Record 128 of an empty file is 16 spaces.
std::vector<std::uint8_t> empty_annotation_record_1();
std::vector<std::uint8_t> empty_annotation_record_2();

// Prepares the annotation file of a document added to a case: an existing file whose record 2
// starts with "V3.0" is left as it is; otherwise records 1, 2 and 128 are written as an empty
// annotation file (the file is created when missing). Returns true when it wrote.
bool prepare_annotation_file(const std::filesystem::path& path,
                             std::source_location place = std::source_location::current());

}  // namespace vbtx
