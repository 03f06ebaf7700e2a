/*
 * Maps the control file's fixed-length records to an image in memory and moves that image, or
 * single records of it, to and from disk. ControlRecord reads the same bytes as numbers or as
 * text, and ControlFileImage gives them meaning by record number, counted from 1. Each function
 * that writes to an open file takes the update lock before its first read or write and holds it
 * until it returns. Functions that write all records leave the one with the signature until last.
 */
#include "setup/control_file.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_order.h"
#include "platform/file_lock.h"
#include "platform/files.h"

namespace vbtx {

namespace L = control_layout;

// ---- ControlRecord ----

ControlRecord::ControlRecord(std::span<const std::uint8_t> bytes) {
  // Copies no more than either side holds: surplus input is dropped, and after a short input the
  // remaining bytes keep their initial value.
  std::memcpy(bytes_.data(), bytes.data(), std::min(bytes.size(), bytes_.size()));
}

// Lead and tail can each be read as a 16-bit number or as text over the same bytes, so setting one
// form overwrites the other.
int ControlRecord::lead() const { return get_int16(bytes_.data() + L::lead); }
void ControlRecord::set_lead(int value) { put_int16(bytes_.data() + L::lead, value); }
std::string ControlRecord::lead_text() const { return get_text(bytes_.data() + L::lead, L::lead_width); }
void ControlRecord::set_lead_text(std::string_view text) { put_text(bytes_.data() + L::lead, L::lead_width, text); }
std::string ControlRecord::middle() const { return get_text(bytes_.data() + L::middle, L::middle_width); }
void ControlRecord::set_middle(std::string_view text) { put_text(bytes_.data() + L::middle, L::middle_width, text); }
int ControlRecord::tail() const { return get_int16(bytes_.data() + L::tail); }
void ControlRecord::set_tail(int value) { put_int16(bytes_.data() + L::tail, value); }
std::string ControlRecord::tail_text() const { return get_text(bytes_.data() + L::tail, L::tail_width); }
void ControlRecord::set_tail_text(std::string_view text) { put_text(bytes_.data() + L::tail, L::tail_width, text); }

// The count comes from the file and can be anything: a negative one, or one above the field width,
// gives an empty string. Count 2 with three stored bytes gives the first two.
std::string PrintModeCodes::meaningful() const {
  if (count < 0 || count > static_cast<int>(L::middle_width)) return {};
  return codes.substr(0, std::min(codes.size(), static_cast<std::size_t>(count)));
}

// ---- ControlFileImage ----

namespace {

struct PresetCodes {
  PrinterPreset preset;
  int count;
  std::string_view on, off;
};

// The lengths are spelled out because some codes end in a zero byte, where a plain literal would
// be cut short. The counts 3, 5 and 2 must stay distinct, as printer_preset() tells the presets
// apart by them alone.
constexpr std::array<PresetCodes, 3> presets = {{
    {PrinterPreset::ibm_compatible, 3, std::string_view("\x1B\x2D\x01", 3), std::string_view("\x1B\x2D\x00", 3)},
    {PrinterPreset::laser_pcl, 5, std::string_view("\x1B\x28\x73\x33\x42", 5),
     std::string_view("\x1B\x28\x73\x30\x42", 5)},
    // The third preset copies three bytes into each record but counts only two of them.
    {PrinterPreset::okidata, 2, std::string_view("\x1B\x43\x00", 3), std::string_view("\x1B\x44\x00", 3)},
}};

PrintModeCodes print_mode(const ControlRecord& r) { return {r.lead(), r.middle()}; }

}  // namespace

// Ends at the first space or zero byte, so "AB 12" gives "AB"; a full field without either is
// returned whole.
std::string ControlFileImage::case_id() const {
  const std::string id = get_text(record(L::case_record).bytes().data() + L::case_id, L::case_id_width);
  return id.substr(0, id.find_first_of(std::string_view(" \0", 2)));
}

// Strips spaces and zero bytes from the end only. For a blank field the search gives npos, npos +
// 1 wraps to 0, and the whole text is erased.
std::string ControlFileImage::case_title() const {
  std::string title = get_text(record(L::case_record).bytes().data() + L::case_title, L::case_title_width);
  title.erase(title.find_last_not_of(std::string_view(" \0", 2)) + 1);
  return title;
}

void ControlFileImage::set_case(std::string_view case_id, std::string_view title) {
  auto& r = record(L::case_record);
  r.set_lead_text("  ");
  put_text(r.bytes().data() + L::case_id, L::case_id_width, case_id);
  put_text(r.bytes().data() + L::case_title, L::case_title_width, title);
}

int ControlFileImage::scratch_segment() const { return record(L::print_mode_on_record).tail(); }
void ControlFileImage::set_scratch_segment(int segment) { record(L::print_mode_on_record).set_tail(segment); }
// Wraps like a 16-bit number: 32600 + 256 = 32856 becomes -32680.
int ControlFileImage::dictionary_segment() const { return static_cast<std::int16_t>(scratch_segment() + 256); }

PrintModeCodes ControlFileImage::print_mode_on() const { return print_mode(record(L::print_mode_on_record)); }
PrintModeCodes ControlFileImage::print_mode_off() const { return print_mode(record(L::print_mode_off_record)); }
// Leaves the tail alone, since in this record it holds the scratch segment. In the print_mode_off
// record the tail holds the signature, which the setter below leaves alone too.
void ControlFileImage::set_print_mode_on(int count, std::string_view codes) {
  record(L::print_mode_on_record).set_lead(count);
  record(L::print_mode_on_record).set_middle(codes);
}
void ControlFileImage::set_print_mode_off(int count, std::string_view codes) {
  record(L::print_mode_off_record).set_lead(count);
  record(L::print_mode_off_record).set_middle(codes);
}

// Compares the low byte of both counts with the table; the code bytes take no part. Counts 5 and 5
// give laser_pcl, while 3 and 5 match no entry and give custom.
PrinterPreset ControlFileImage::printer_preset() const {
  const int on = print_mode_on().count & 0xFF;
  const int off = print_mode_off().count & 0xFF;
  for (const auto& p : presets) {
    if (on == p.count && off == p.count) return p.preset;
  }
  return PrinterPreset::custom;
}

// PrinterPreset::custom is not in the table, so passing it changes nothing.
void ControlFileImage::apply_printer_preset(PrinterPreset preset) {
  for (const auto& p : presets) {
    if (p.preset != preset) continue;
    set_print_mode_on(p.count, p.on);
    set_print_mode_off(p.count, p.off);
  }
}

bool ControlFileImage::is_signed() const { return record(L::print_mode_off_record).tail_text() == L::signature; }
void ControlFileImage::sign() { record(L::print_mode_off_record).set_tail_text(L::signature); }

ColourTable ControlFileImage::colours() const {
  ColourTable table;
  for (std::size_t e = 0; e < colour_element_count; ++e) {
    const auto& r = records[static_cast<std::size_t>(L::first_colour_record - 1) + e];
    table.pairs[e] = {r.lead(), r.tail()};
  }
  return table;
}

void ControlFileImage::set_colours(const ColourTable& colours) {
  for (std::size_t e = 0; e < colour_element_count; ++e) {
    auto& r = records[static_cast<std::size_t>(L::first_colour_record - 1) + e];
    r.set_lead(colours.pairs[e].foreground);
    r.set_middle("");
    r.set_tail(colours.pairs[e].background);
  }
}

int ControlFileImage::report_margin() const { return record(L::report_layout_record).lead(); }
int ControlFileImage::form_length() const { return record(L::report_layout_record).tail(); }
void ControlFileImage::set_report_layout(int report_margin, int form_length) {
  auto& r = record(L::report_layout_record);
  r.set_lead(report_margin);
  r.set_middle("");
  r.set_tail(form_length);
}

// ---- defaults and rules ----

ColourTable default_colours() {
  // Foreground, then background, in the order of ColourElement: the sixth pair, {7, 4}, belongs to
  // concordance.
  return {{{{15, 2}, {0, 2}, {1, 7}, {7, 1}, {1, 3}, {7, 4}, {15, 2}, {14, 0}, {0, 2}, {15, 2}}}};
}

ColourTable monochrome_colours() {
  return {{{{0, 7}, {15, 0}, {0, 7}, {7, 0}, {7, 0}, {7, 0}, {0, 7}, {0, 7}, {0, 7}, {0, 7}}}};
}

ColourTable screen_colours(const ColourTable& stored, const SettingReader& settings) {
  const auto no_colour = settings("NO_COLOR");
  // NO_COLOR counts only when it is set and not empty; the stored table itself is not changed.
  return no_colour && !no_colour->empty() ? monochrome_colours() : stored;
}

ColourPair normal_colours(const ColourTable& colours) {
  const auto plain = [](int c) { return c == 0 || c == 7 || c == 15; };
  // Stops before the last element, so shift_function has no say. One colour other than 0, 7 or 15
  // is enough for {7, 1}: the default table gives that at its first pair, {15, 2}, and the
  // monochrome table gives {7, 0}.
  for (std::size_t e = 0; e < colour_element_count - 1; ++e) {
    if (!plain(colours.pairs[e].foreground) || !plain(colours.pairs[e].background)) return {7, 1};
  }
  return {7, 0};
}

// Does not sign the image; default_control_file() and the set-up utility's save add the signature
// themselves.
ControlFileImage blank_control_file() {
  ControlFileImage image;
  auto& case_record = image.record(L::case_record);
  case_record.set_lead(0);
  case_record.set_middle("");
  case_record.set_tail(0);
  image.set_print_mode_on(0, "");
  image.set_print_mode_off(0, "");
  image.set_colours(default_colours());
  image.set_report_layout(L::default_report_margin, L::default_form_length);
  return image;
}

ControlFileImage default_control_file() {
  ControlFileImage image = blank_control_file();
  image.sign();
  return image;
}

ControlFileImage unsigned_file_fallback(const ControlFileImage& read) {
  ControlFileImage image = blank_control_file();
  // The print-mode records are copied whole, tails included, so the image stays unsigned. Colours
  // and report layout keep their defaults.
  for (long n = L::case_record; n <= L::print_mode_off_record; ++n) image.record(n) = read.record(n);
  return image;
}

// ---- file operations ----

ControlFileImage read_control_file(const RecordFile& file) {
  ControlFileImage image;
  for (long n = 1; n <= L::record_count; ++n) file.read(n, image.record(n).bytes());
  return image;
}

bool has_signature(const RecordFile& file) {
  ControlRecord r;
  file.read(L::print_mode_off_record, r.bytes());
  return r.tail_text() == L::signature;
}

ColourTable read_colours(const RecordFile& file) {
  ControlFileImage image;
  // Reads just the colour records; the rest of the image stays unread, and colours() does not look
  // at it.
  for (long n = L::first_colour_record; n < L::first_colour_record + static_cast<long>(colour_element_count); ++n) {
    file.read(n, image.record(n).bytes());
  }
  return image.colours();
}

// Writes the image as it is, including the case and the scratch segment, which save_set_up() would
// keep from disk. The truncation drops whatever lies beyond the last record.
void write_control_file(RecordFile& file, const ControlFileImage& image) {
  const FileLock lock(file, LockRegion::update);
  for (long n = 1; n <= L::record_count; ++n) {
    if (n != L::print_mode_off_record) file.write(n, image.record(n).bytes());
  }
  file.write(L::print_mode_off_record, image.record(L::print_mode_off_record).bytes());
  file.truncate(L::file_length);
}

void create_default_control_file(const std::filesystem::path& path) {
  const ControlFileImage image = default_control_file();
  std::string content;
  for (const auto& r : image.records) content.append(reinterpret_cast<const char*>(r.bytes().data()), r.bytes().size());
  replace_file(path, content);
}

void save_set_up(RecordFile& file, const ControlFileImage& image) {
  // Locked before the read below: a case written by another program between that read and the
  // writes would otherwise be overwritten with the old one.
  const FileLock lock(file, LockRegion::update);
  ControlFileImage out = image;
  // What other programs write stays as it is on disk: the current case and the scratch
  // segment.
  if (file.record_count() >= L::print_mode_on_record) {
    file.read(L::case_record, out.record(L::case_record).bytes());
    ControlRecord on_disk;
    file.read(L::print_mode_on_record, on_disk.bytes());
    out.record(L::print_mode_on_record).set_tail(on_disk.tail());
  }
  for (long n = 1; n <= L::record_count; ++n) {
    if (n != L::print_mode_off_record) file.write(n, out.record(n).bytes());
  }
  file.write(L::print_mode_off_record, out.record(L::print_mode_off_record).bytes());
  file.truncate(L::file_length);
}

void write_case_record(RecordFile& file, std::string_view case_id, std::string_view title) {
  const FileLock lock(file, LockRegion::update);
  ControlFileImage image;
  // Read first so that bytes outside the fields changed by set_case() go back as they were.
  file.read(L::case_record, image.record(L::case_record).bytes());
  image.set_case(case_id, title);
  file.write(L::case_record, image.record(L::case_record).bytes());
}

void write_scratch_segment(RecordFile& file, int segment) {
  const FileLock lock(file, LockRegion::update);
  ControlRecord r;
  // The same record holds the print-mode count and codes, so it is read, given a new tail and
  // written back.
  file.read(L::print_mode_on_record, r.bytes());
  r.set_tail(segment);
  file.write(L::print_mode_on_record, r.bytes());
}

}  // namespace vbtx
