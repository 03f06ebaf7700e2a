#pragma once
// The work file VBTXWORK.TMP of the issue and note summaries: the issue lines of one keyword,
// collected over the selected documents and kept in key order as they are inserted.
//
// Records of 480 bytes, numbered from 1 without gaps: a key of 60 bytes (a text padded with
// spaces) and a list of up to 105 positions of 4 bytes each (the document's position in the
// selection, int16, and the line key G - 32000, int16), followed by the end value 7FF8h when
// the record is not full. The end value is looked for only at position boundaries. Record 1
// is written first with a key of 60 bytes 255 (it sorts after every text) and an empty list.
// Records with the same key stand next to each other; a list that outgrows its record goes
// on in a following record with the same key.
//
// A record read back whose list holds no end value counts as full (105 positions); every
// record number is checked against the records written, so a damaged work file cannot send a
// walk outside it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "autosummary/issue_text.h"
#include "platform/record_file.h"

namespace vbtx {

namespace work_file {
inline constexpr const char* name = "VBTXWORK.TMP";
inline constexpr std::size_t key_length = 60;
inline constexpr std::size_t position_length = 4;
inline constexpr int positions_per_record = 105;
inline constexpr std::size_t record_length = key_length + position_length * positions_per_record;
static_assert(record_length == 480);
inline constexpr std::int16_t end_value = 0x7FF8;
inline constexpr const char* page_summary_key = "PAGE SUMMARY";
}  // namespace work_file

// One collected issue line.
struct SummaryPosition {
  std::int16_t document = 0;  // position in the selection list, from 1
  std::int16_t line = 0;      // G - 32000
  friend bool operator==(const SummaryPosition&, const SummaryPosition&) = default;
};

struct WorkRecord {
  std::string key;  // 60 bytes
  std::vector<SummaryPosition> positions;
  bool full() const { return positions.size() >= static_cast<std::size_t>(work_file::positions_per_record); }
};

// A group of positions printed under one title.
struct SummaryGroup {
  std::string key;                         // the key of the group's first record
  std::vector<SummaryPosition> positions;  // sorted by document, then line
};

class SummaryWorkFile {
 public:
  // Creates the file at `path`, replacing an old one, and writes record 1.
  explicit SummaryWorkFile(const std::filesystem::path& path);
  ~SummaryWorkFile();
  SummaryWorkFile(const SummaryWorkFile&) = delete;
  SummaryWorkFile& operator=(const SummaryWorkFile&) = delete;

  // Inserts a position: PAGE SMRY appends it to the first record that is not full (a new
  // "PAGE SUMMARY" record when all are full); ALPHA SMRY and DATE SMRY insert it under the
  // key `sort_text` (padded to 60), DATE SMRY comparing only the first 8 characters of keys.
  void insert(SummaryFormat format, const std::string& sort_text, SummaryPosition position);

  // The groups in record order: PAGE SMRY one group of every record's list; ALPHA and DATE
  // one group per record, joined with the following records of the same key while a record
  // is full. Positions within a group are sorted by document, then line.
  std::vector<SummaryGroup> groups(SummaryFormat format) const;

  long last_record() const { return next_free_ - 1; }
  WorkRecord read_record(long n) const;

  // Closes and deletes the file (also done by the destructor).
  void remove();

 private:
  void write_record(long n, const WorkRecord& record);
  std::filesystem::path path_;
  RecordFile file_;
  long next_free_ = 1;
};

// The 60-byte key of a sort text: cut or padded with spaces.
std::string work_file_key(const std::string& sort_text);

}  // namespace vbtx
