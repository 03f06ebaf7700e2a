#pragma once
// The case file (.CAS): the documents of one case and the case's own settings.
//
// Record 1 is the case header; record n + 1 holds document number n, for n = 1 .. document
// count. Documents are kept in ascending order of witness (byte-wise over the 18-byte field)
// and, within one witness, in ascending numeric order of volume; equal documents keep their
// order of arrival. Serial numbers come from the header's next serial, which only grows: a
// serial is never handed out twice within a case. Records behind the last document are left
// over from removals and are not part of the case.
//
// The operations work on the open case file channel (a RecordFile of 128-byte records).
// Readers take a damaged file as it is, within bounds: a document count below 0 reads as 0,
// and one above the records present reads as the number of document records in the file.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "casefile/case_file_layout.h"
#include "platform/record_file.h"

namespace vbtx {

inline constexpr const char* case_file_extension = ".CAS";

using CaseRecordBytes = std::array<std::uint8_t, case_layout::record_length>;

// The case header with named fields over its 128 bytes.
class CaseHeader {
 public:
  // A header of zero bytes, as a missing or empty case file reads.
  CaseHeader() = default;
  explicit CaseHeader(std::span<const std::uint8_t> bytes);

  // The header of a new case: count 0, Q&A context flag 1, the format stamp, line limit 10,
  // the title, "ON ON ", next serial 1, the format marker -1, zero bytes elsewhere.
  static CaseHeader make_new(std::string_view title);

  int document_count() const;
  void set_document_count(int n);
  // Q&A context flag of the auto-summary program (1 yes, 0 no).
  int qa_context_flag() const;
  void set_qa_context_flag(int flag);
  std::string format_stamp() const;  // trailing blanks removed
  // Line limit of the auto-summary program (0-99).
  int line_limit() const;
  void set_line_limit(int limit);
  // Trailing blanks and zero bytes removed: the zero header of a case file that a random
  // open has just created reads as an empty title.
  std::string case_title() const;
  void set_case_title(std::string_view title);
  // The two display switches: the keyword-window switch and the concordance-window switch,
  // each three characters, "ON " or "OFF".
  std::string window_switches() const;  // all six characters
  void set_window_switches(std::string_view switches);
  std::string keyword_window_switch() const;
  std::string concordance_window_switch() const;
  void set_keyword_window_switch(bool on);
  void set_concordance_window_switch(bool on);
  int next_serial() const;
  void set_next_serial(int serial);
  int format_marker() const;

  const CaseRecordBytes& bytes() const { return bytes_; }

 private:
  CaseRecordBytes bytes_{};
};

// One document record with named fields over its 128 bytes.
class DocumentRecord {
 public:
  DocumentRecord() = default;
  explicit DocumentRecord(std::span<const std::uint8_t> bytes);

  // A new record as case maintenance creates it: the fields given, a space and the
  // availability marker in bytes 107-108, master-index flag 0 and zero bytes at the end.
  // The insert position and the serial are set when the record is added.
  struct Fields {
    std::string drive;  // "B:" or empty
    std::string name;   // optional path and the document ID, at most 18 characters
    int volume = 1;     // 1-99
    std::string witness, date, first_page_text, last_page_text, reporter, firm;
    int first_page = 0, last_page = 0;
  };
  static DocumentRecord make_new(const Fields& fields);

  int insert_position() const;
  void set_insert_position(int n);
  std::string drive() const;  // both bytes, as stored ("B:" or two spaces)
  void set_drive(std::string_view drive);
  std::string name() const;  // trailing blanks removed
  void set_name(std::string_view name);
  std::string volume_text() const;  // as stored, trailing blanks removed
  // The numeric value of the volume field (the DOS VAL of the text).
  int volume() const;
  void set_volume(int volume);
  std::string witness() const;  // all 18 bytes, padding included (the sort key)
  void set_witness(std::string_view witness);
  std::string date() const;
  void set_date(std::string_view date);
  std::string first_page_text() const;  // all 4 bytes
  std::string last_page_text() const;
  void set_page_texts(std::string_view first, std::string_view last);
  std::string reporter() const;
  void set_reporter(std::string_view reporter);
  std::string firm() const;
  void set_firm(std::string_view firm);
  int first_page() const;
  int last_page() const;
  void set_pages(int first, int last);
  bool is_available() const;  // byte 108 holds 1Ah
  int serial() const;
  void set_serial(int serial);
  int master_index_flag() const;
  void set_master_index_flag(int flag);

  // The page range for display: the texts when the last-page text has a nonzero numeric
  // value, otherwise the integers, as decimal digits.
  std::string display_first_page() const;
  std::string display_last_page() const;

  // The drive put in front of the file names: the drive field when its second character is
  // ":", otherwise nothing.
  std::string file_drive() const;
  // Drive (by the rule above) and the name up to its first blank: "B:SMITH".
  std::string base_name() const;
  // The volume written as decimal digits without sign or leading zeros: "2".
  std::string volume_digits() const;
  // The DOS name of one file of the document's set: base name, ".", the kind letter and the
  // volume digits, for example document_file('X') = "B:SMITH.X2".
  std::string document_file(char kind) const;

  const CaseRecordBytes& bytes() const { return bytes_; }

 private:
  CaseRecordBytes bytes_{};
};

// Writes a new header as record 1 (and nothing else) into an empty or new case file.
void create_case_file(RecordFile& file, std::string_view title);

// Several programs keep one case file open at once (the suites of several stations, the
// case file editor, the purge). Every write below is a read-modify-write done in place under
// the case file's update lock (platform/file_lock.h), from the header and records as they are
// on disk under that lock, never from a copy read earlier; the lock is held for that one
// operation only. A lock that cannot be had within the lock wait is error 75, "<file> is in
// use". Documents are named by serial where another program may have moved them since the
// caller read its list: a serial stays with its document, while a number changes with every
// add and removal before it. A reader that must see the document list as one state of the
// case (a search building its scope) holds the update lock shared while it reads.

// The header, with its document count brought within the records present (see above).
CaseHeader read_case_header(const RecordFile& file);
// Writes a whole header. Only for a file that no other program has open (a new case); the
// programs that keep their settings in the header change them with update_case_header.
void write_case_header(RecordFile& file, const CaseHeader& header);
// Re-reads the header under the lock, lets `change` set the fields its program owns (the
// auto-summary's Q&A flag and line limit, the display switches) and writes it back, so that
// the count and the next serial on disk are kept.
void update_case_header(RecordFile& file, const std::function<void(CaseHeader&)>& change);

// Document n, 1 <= n <= the header's count; any other n is error 63, bad record number.
DocumentRecord read_document(const RecordFile& file, int n);
// Rewrites a document in place (a moved document's drive and name, a corrected record): the
// document with `record`'s serial, looked for at position n first and then in the whole
// case. A case without that serial is error 63.
void write_document(RecordFile& file, int n, const DocumentRecord& record);

// The position the document would take: the first document whose witness compares greater,
// or equal with a greater volume; count + 1 when there is none.
int find_insertion_point(const RecordFile& file, std::string_view witness, int volume);

// Whether two records name one document: `existing` is a record of the case, `added` the one
// being added.
using SameDocument = std::function<bool(const DocumentRecord& existing, const DocumentRecord& added)>;

// The position of the document whose file set is the same as `record`'s, or 0 when the case
// holds no such document. Without `same` the .X file names are compared as text.
int find_document(const RecordFile& file, const DocumentRecord& record, const SameDocument& same = {});
// The position of the document with serial `serial`, or 0.
int find_serial(const RecordFile& file, int serial);

// Adds a document in its sorted place and returns its number, or 0 when the case already
// holds it (find_document with `same`, looked at under the lock). The record gets the insert
// position in bytes 1-2 and the serial from the header's next serial; the documents from the
// insertion point on move one record toward the end, the new record is written, and the
// header carries the count + 1, `title` and the next serial + 1. The writes are ordered and
// made durable so that a crash loses no document (see case_file.cpp); a document left twice
// in a row by a crash is mended by the next add or removal.
int add_document(RecordFile& file, DocumentRecord record, std::string_view title, const SameDocument& same = {});

// The names under which a document's file set is known (its .X name, and whatever else names
// the same host files): two documents with a name in common are the same document.
using DocumentKeys = std::function<std::vector<std::string>(const DocumentRecord&)>;

// Adds documents one after the other exactly as add_document adds each (the same places,
// insert positions and serials, which `records` receive; a document the case or an earlier one
// of `records` already holds, by `keys` or by its .X name without them, is left out with the
// position 0), under one lock, with the documents read in one read and written in one write:
// the work grows with the number of documents, not with its square. Returns each record's
// insert position.
std::vector<int> add_documents(RecordFile& file, std::vector<DocumentRecord>& records, std::string_view title,
                               const DocumentKeys& keys = {});

// Removes document n (1 <= n <= count, otherwise error 63): documents n + 1 .. count move one
// place toward the front and the count goes down by one; the last record stays in the file.
void remove_document(RecordFile& file, int n);
// Removes the document with serial `serial` wherever it now stands; returns its position, or
// 0 when the case no longer holds it (another program removed it) and nothing was changed.
int remove_document_with_serial(RecordFile& file, int serial);

// Sets document n's master-index flag to 1.
void mark_indexed(RecordFile& file, int n);
// Sets the master-index flag of the document with serial `serial`; false when the case no
// longer holds it.
bool mark_indexed_with_serial(RecordFile& file, int serial);

// Sets the master-index flag of every record from record 2 to the end of the file to 0.
void clear_master_index_flags(RecordFile& file);

}  // namespace vbtx
