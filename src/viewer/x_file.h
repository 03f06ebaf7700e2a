#pragma once
// The .X file of a document: header, page table and occurrence chains, in 28-byte records
// numbered from 1 (record r starts at byte 28 * (r - 1)).
//
// Header (records 1-5): reporting firm (bytes 0-25), case name (28-53), witness (56-73),
// transcript date (74-81), lines per page int16 (82-83), court reporter (84-101), first and
// last page as 4 ASCII digits (102-105, 106-109), last text record of the .T file int16
// (110-111), and first and last page as 5 ASCII digits (112-116, 117-121), used only when the
// 4-digit first page reads as 0. Page table: 500 int16 entries from byte 140; entry i is the
// .T record that holds the page-start token of page index i.
//
// Chain area, records 61 onward: owner word int16 (0-1), next record - 60 int16 (2-3, 0 or
// less ends the chain), up to 11 occurrences G - 32000 (4-25, a zero pair ends the list), and
// in bytes 26-27 the head (first record - 60) of the chain of word r + 370. Only words 431
// and above have chains.
//
// Damaged files: a header shorter than its 1680 bytes is error 62 (input past end); a lines
// per page outside 1-32, or a page range that is empty or longer than the page table, is
// InvalidDocumentHeader (error 5, the header is not usable; no file error lies behind it).
// A damaged chain is never an error: its walk stops at the first link that points outside the
// file, at a record of another owner, or after as many steps as the file has chain records,
// and the list read so far is kept with `broken` set.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/read_only_file.h"
#include "platform/record_file.h"
#include "platform/run_time_error.h"

namespace vbtx {

namespace x_file {
inline constexpr std::size_t record_length = 28;
inline constexpr std::size_t firm_width = 26;
inline constexpr std::size_t case_name_width = 26;
inline constexpr std::size_t witness_width = 18;
inline constexpr std::size_t date_width = 8;
inline constexpr std::size_t reporter_width = 18;
inline constexpr std::size_t page_text_width = 4;
inline constexpr std::size_t long_page_text_width = 5;
inline constexpr std::size_t firm_offset = 0;
inline constexpr std::size_t case_name_offset = 28;
inline constexpr std::size_t witness_offset = 56;
inline constexpr std::size_t date_offset = witness_offset + witness_width;                           // 74
inline constexpr std::size_t lines_per_page_offset = date_offset + date_width;                       // 82
inline constexpr std::size_t reporter_offset = lines_per_page_offset + 2;                            // 84
inline constexpr std::size_t first_page_offset = reporter_offset + reporter_width;                   // 102
inline constexpr std::size_t last_page_offset = first_page_offset + page_text_width;                 // 106
inline constexpr std::size_t last_text_record_offset = last_page_offset + page_text_width;           // 110
inline constexpr std::size_t long_first_page_offset = last_text_record_offset + 2;                   // 112
inline constexpr std::size_t long_last_page_offset = long_first_page_offset + long_page_text_width;  // 117
inline constexpr std::size_t page_table_offset = 140;
inline constexpr int page_table_entries = 500;
inline constexpr std::size_t header_length = 1680;  // records 1-60
static_assert(date_offset == 74 && lines_per_page_offset == 82 && reporter_offset == 84);
static_assert(first_page_offset == 102 && last_text_record_offset == 110 && long_last_page_offset == 117);
static_assert(page_table_offset + 2 * page_table_entries == 1140);
static_assert(header_length == 60 * record_length);

inline constexpr long first_chain_record = 61;
inline constexpr std::size_t owner_offset = 0;
inline constexpr std::size_t next_offset = 2;
inline constexpr std::size_t occurrences_offset = 4;
inline constexpr int occurrences_per_record = 11;
inline constexpr std::size_t head_offset = occurrences_offset + 2 * occurrences_per_record;  // 26
static_assert(head_offset + 2 == record_length);
inline constexpr int chain_link_bias = 60;  // stored link = record - 60
inline constexpr int head_word_bias = 370;  // the head of word w lies in record w - 370
inline constexpr int first_chained_word = 431;
inline constexpr int max_lines_per_page = 32;
}  // namespace x_file

// Error number of a header that cannot be used (lines per page below 1, say).
inline constexpr int invalid_document_header_error = 5;

class InvalidDocumentHeader : public RunTimeError {
 public:
  explicit InvalidDocumentHeader(std::string detail, std::source_location place = std::source_location::current())
      : RunTimeError(invalid_document_header_error, place, std::move(detail)) {}
};

// The header of a document as the .X file holds it.
struct XHeader {
  std::string reporting_firm;  // trailing blanks removed from every text
  std::string case_name;
  std::string witness;
  std::string date;
  std::string reporter;
  std::string first_page_text;  // the 4-character fields as they stand
  std::string last_page_text;
  int lines_per_page = 0;
  long first_page = 0;
  long last_page = 0;
  int last_text_record = 0;
  // page_table[i - 1] is the entry of page index i (1 to 500).
  std::array<std::int16_t, x_file::page_table_entries> page_table{};

  long page_count() const { return last_page - first_page + 1; }
};

// Decodes and checks the 1680 header bytes (records 1-60).
XHeader decode_x_header(const std::uint8_t* bytes, std::size_t length,
                        std::source_location place = std::source_location::current());

// Encodes a header into its 1680 bytes: the page numbers in the 4-digit fields when both fit
// four digits and the first is not 0, and always in the 5-digit fields as well.
std::vector<std::uint8_t> encode_x_header(const XHeader& header);

// The lines where a word occurs, as G - 32000 in text order.
struct OccurrenceList {
  std::vector<std::int16_t> lines;
  bool broken = false;  // a link of the chain was damaged; `lines` holds what was read
};

// An open .X file.
class XFile {
 public:
  XFile() = default;
  // Opens the file for reading and writing (record 1-4 corrections), or read-only on a
  // write-protected disk (open_document_file); a missing file is error 53.
  explicit XFile(const std::filesystem::path& path, std::source_location place = std::source_location::current());

  const RecordFile& file() const { return file_; }
  RecordFile& file() { return file_; }
  bool is_open() const { return file_.is_open(); }

  // Reads the header (records 1-60) and the page table; see decode_x_header.
  XHeader read_header(std::source_location place = std::source_location::current()) const;

  // The occurrence chain of word `word_number`. Words below 431 and words whose head lies
  // outside the file have no occurrences.
  OccurrenceList read_occurrences(int word_number) const;

  // Corrections of the header texts in place, as case maintenance makes them. Each writes the
  // texts, cut or padded with blanks to their field widths, into their header record and
  // keeps every other byte of the file: the lines per page beside the date and the last text
  // record beside the page texts stay as they are. The firm and the case name are each
  // followed by two blanks, which fill the rest of their records.
  void write_reporting_firm(std::string_view firm, std::source_location place = std::source_location::current());
  void write_case_name(std::string_view case_name, std::source_location place = std::source_location::current());
  void write_witness_and_date(std::string_view witness, std::string_view date,
                              std::source_location place = std::source_location::current());
  void write_reporter_and_page_texts(std::string_view reporter, std::string_view first_page_text,
                                     std::string_view last_page_text,
                                     std::source_location place = std::source_location::current());

 private:
  // Writes `bytes` at byte `offset` of the header, record by record, keeping the rest of
  // each record it touches.
  void write_header_bytes(std::size_t offset, std::string_view bytes, std::source_location place);

  RecordFile file_;
};

// A .X file opened for reading only, for a search: nothing is created, written or locked
// beyond a shared open. The header is read with one read; the chains are read a record at a
// time, or from a copy of the whole file read with one read once the caller expects to walk
// many chains (load). The header and chains are checked exactly as XFile checks them.
class ReadOnlyXFile {
 public:
  // Opens the file; a missing file is error 53, a file held exclusively elsewhere error 75.
  explicit ReadOnlyXFile(const std::filesystem::path& path,
                         std::source_location place = std::source_location::current());

  XHeader read_header(std::source_location place = std::source_location::current()) const;
  // Reads the whole file into memory, so that the chains are walked without further reads.
  void load(std::source_location place = std::source_location::current());
  // As XFile::read_occurrences; the lines are appended to `lines`, and the result is true when
  // the chain is broken.
  bool append_occurrences(int word_number, std::vector<std::int16_t>& lines) const;

 private:
  // Reads `length` bytes at `offset`; bytes past the end of the file read as zero bytes.
  void read_at(std::uint64_t offset, std::uint8_t* out, std::size_t length, std::source_location place) const;
  ReadOnlyFile file_;
  std::uint64_t size_ = 0;
  std::vector<std::uint8_t> bytes_;  // the whole file once loaded
  bool loaded_ = false;
};

// G of a line and back: G = (page index - 1) * lines per page + line.
inline int global_line(int page_index, int line, int lines_per_page) {
  return (page_index - 1) * lines_per_page + line;
}
// Page index and line of a G of 1 or more (a line of 0 counts as the last line of the page
// before).
struct PageLine {
  int page_index;
  int line;
};
inline PageLine page_line_of(int g, int lines_per_page) {
  return PageLine{(g - 1) / lines_per_page + 1, (g - 1) % lines_per_page + 1};
}
// The 16-bit form of G stored in tokens, chains and annotation keys.
inline std::int16_t stored_line(int g) { return static_cast<std::int16_t>(g - 32000); }
inline int line_of_stored(std::int16_t stored) { return stored + 32000; }

}  // namespace vbtx
