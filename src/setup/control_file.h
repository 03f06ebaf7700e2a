#pragma once
// The control file VBTX.CTL: the installation's colours, printer codes and report settings,
// the current case and the scratch segment.
//
// Record 1 names the current case, records 2 and 3 hold the codes that switch the printer's
// special print mode on and off (with the scratch segment and the signature "II" in their
// last two bytes), records 4 to 13 the colour pairs of the ten screen elements and record 14
// the report layout. A file is usable by the selection menu only when it carries the
// signature; the set-up utility writes it on every save.
//
// Readers take the records as they are: records missing from a short file read as zero
// bytes, so a file of only records 1 and 2 reads as unsigned.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "setup/colour_pair.h"
#include "setup/control_file_layout.h"

namespace vbtx {

inline constexpr const char* control_file_name = "VBTX.CTL";

// One 38-byte record with its three parts.
class ControlRecord {
 public:
  ControlRecord() = default;
  explicit ControlRecord(std::span<const std::uint8_t> bytes);

  int lead() const;  // bytes 1-2 as an integer
  void set_lead(int value);
  std::string lead_text() const;  // bytes 1-2 as two characters
  void set_lead_text(std::string_view text);
  std::string middle() const;  // bytes 3-36 as they stand
  void set_middle(std::string_view text);
  int tail() const;  // bytes 37-38 as an integer
  void set_tail(int value);
  std::string tail_text() const;  // bytes 37-38 as two characters
  void set_tail_text(std::string_view text);

  std::array<std::uint8_t, control_layout::record_length>& bytes() { return bytes_; }
  const std::array<std::uint8_t, control_layout::record_length>& bytes() const { return bytes_; }
  friend bool operator==(const ControlRecord&, const ControlRecord&) = default;

 private:
  std::array<std::uint8_t, control_layout::record_length> bytes_{};
};

// The printer's special-print-mode codes of one print-mode record: `count` says how many of
// the 34 code bytes are meaningful.
struct PrintModeCodes {
  int count = 0;
  std::string codes;  // the 34 bytes of the middle part
  friend bool operator==(const PrintModeCodes&, const PrintModeCodes&) = default;
  // The meaningful codes: the first `count` bytes (none when the count is out of 0-34).
  std::string meaningful() const;
};

// The printer presets of the set-up utility; custom = codes of the installation's own.
enum class PrinterPreset { custom = 0, ibm_compatible = 1, laser_pcl = 2, okidata = 3 };

// The fourteen records of a control file, with named access to their fields.
class ControlFileImage {
 public:
  std::array<ControlRecord, control_layout::record_count> records;

  ControlRecord& record(long n) { return records.at(static_cast<std::size_t>(n - 1)); }
  const ControlRecord& record(long n) const { return records.at(static_cast<std::size_t>(n - 1)); }

  // Case record. The case ID is read without its padding and cut at its first space; an
  // empty ID means that no case is selected. Zero bytes count as blanks, so the zero record 1
  // of a file that only the start-up program has written names no case.
  std::string case_id() const;
  std::string case_title() const;  // trailing blanks removed
  // Sets the case record as case maintenance writes it: bytes 1-2 two spaces, then the ID
  // (8) and the title (26), both space-padded.
  void set_case(std::string_view case_id, std::string_view title);

  int scratch_segment() const;
  void set_scratch_segment(int segment);
  // The dictionary segment, 256 paragraphs above the scratch segment.
  int dictionary_segment() const;

  PrintModeCodes print_mode_on() const;
  PrintModeCodes print_mode_off() const;
  // Sets a print-mode record's count and codes; codes are padded with spaces to 34 bytes.
  void set_print_mode_on(int count, std::string_view codes);
  void set_print_mode_off(int count, std::string_view codes);
  // The preset whose counts the two records carry (3/3, 5/5, 2/2), otherwise custom.
  PrinterPreset printer_preset() const;
  // Puts a preset's codes into records 2 and 3; custom changes nothing.
  void apply_printer_preset(PrinterPreset preset);

  bool is_signed() const;  // record 3 ends in "II"
  void sign();

  ColourTable colours() const;
  void set_colours(const ColourTable& colours);

  int report_margin() const;  // columns added to report margins
  int form_length() const;    // printed form length in lines
  void set_report_layout(int report_margin, int form_length);
};

// The colours of a new installation and of a monochrome screen, in element order.
ColourTable default_colours();
ColourTable monochrome_colours();
// The colours the screens draw in: the stored colours, or the monochrome colours when the
// setting NO_COLOR is present and not empty (the common convention of terminal programs).
ColourTable screen_colours(const ColourTable& stored, const SettingReader& settings = environment_setting);

// The colours of plain text: white on black (7/0) when every foreground and background of
// the first nine elements is 0, 7 or 15, otherwise white on blue (7/1). The shift-function
// element is not examined.
ColourPair normal_colours(const ColourTable& colours);

// The image the set-up utility starts from when there is no control file: default colours,
// both print-mode records with 0 codes and spaces, report margin 0 and form length 56, a
// case record of spaces with zero integers; unsigned until it is saved.
ControlFileImage blank_control_file();
// The same, signed: a fresh installation's control file, ready for the selection menu.
ControlFileImage default_control_file();
// The image the set-up utility starts from for a file without the signature: records 1 to 3
// as read, the colours and report settings of the blank image.
ControlFileImage unsigned_file_fallback(const ControlFileImage& read);

// Reads records 1 to 14; records behind the end of the file read as zero bytes.
ControlFileImage read_control_file(const RecordFile& file);
bool has_signature(const RecordFile& file);
// Records 4 to 13, without the signature test.
ColourTable read_colours(const RecordFile& file);

// Writes records 1 to 14 and cuts the file to 532 bytes. The signature record is written
// last, so that a file stopped half-way through its first save is still unsigned.
void write_control_file(RecordFile& file, const ControlFileImage& image);
// The set-up utility's save, in place: records 2 to 14 and the signature from `image`, under
// the file's update lock, with the case record and the scratch segment kept as they are on
// disk (the suite and the start-up program write those while the utility runs).
void save_set_up(RecordFile& file, const ControlFileImage& image);
// Writes a default, signed control file at `path` (created or replaced as a whole).
void create_default_control_file(const std::filesystem::path& path);

// The control file is open in every program of the suite at once, at every station: each
// write below is one read-modify-write in place under the file's update lock.
// Writes record 1 as case maintenance does, leaving every other record as it is.
void write_case_record(RecordFile& file, std::string_view case_id, std::string_view title);
// Replaces bytes 37-38 of record 2 with the scratch segment, leaving the rest of the record.
void write_scratch_segment(RecordFile& file, int segment);

}  // namespace vbtx
