/*
 * Turns a stream of 16-bit tokens into page and line structures, and rewrites single tokens or
 * page marks in place. Both ways of opening a file check the last text record, which then bounds
 * the scans and token access here. Page and line lookups move a block-reading cursor forward from
 * a given record until the next page start or the end of the text. The positions they return lead
 * the single-token and marker calls back to the same two bytes.
 */
#include "viewer/text_file.h"

#include <cctype>

#include "platform/byte_order.h"
#include "platform/files.h"
#include "platform/run_time_error.h"
#include "viewer/document_names.h"

namespace vbtx {

using namespace text_file;

// Divides rounding down, so that the digit stays within 0-9 for damaged input too. For t = -32768,
// u is -768, v is -(777 / 10) = -77 and the digit is -768 + 770 = 2.
Token decode_token(std::int16_t t) {
  const int u = t + 32000;  // -768 to 64767
  const int v = u >= 0 ? u / 10 : -((-u + 9) / 10);
  return Token{v, u - 10 * v};
}

std::string apply_token_digit(std::string_view text, int digit) {
  std::string out(text);
  // The cast keeps toupper defined for codes from 128 up where char is signed. Digit 7 turns
  // "smith" into "Smith,": 7 is at least 5, and 7 % 5 = 2 picks the comma.
  if (digit >= 5 && !out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  static constexpr const char* punctuation[] = {"", ".", ",", "?", ":"};
  if (digit >= 0) out += punctuation[digit % 5];
  return out;
}

namespace {

// Reads tokens in order from a position up to the last text record, a block of records at a
// time.
class TokenReader {
 public:
  TokenReader(const RecordFile& file, long last_record, TokenPosition start, std::source_location place)
      : file_(file), last_(last_record), pos_(start), place_(place) {}

  // False once the position has reached the record after the last text record.
  bool at_text() const { return pos_.record <= last_; }
  TokenPosition position() const { return pos_; }
  std::int16_t raw() {
    fill();
    return get_int16(&block_[(pos_.record - block_first_) * record_length + 2 * pos_.slot]);
  }
  const std::uint8_t* raw_bytes() {
    fill();
    return &block_[(pos_.record - block_first_) * record_length + 2 * pos_.slot];
  }
  void advance() { pos_ = pos_.next(); }

 private:
  static constexpr long block_records = 32;
  // Keeps the held block while it covers the current record, otherwise loads 32 records from
  // there. A block_first_ of 0 means nothing is held yet. Callers test at_text() first, as nothing
  // here stops at the last text record.
  void fill() {
    if (block_first_ > 0 && pos_.record >= block_first_ && pos_.record < block_first_ + block_records) return;
    block_first_ = pos_.record;
    block_ = file_.read_bytes(static_cast<std::uint64_t>(block_first_ - 1) * record_length,
                              block_records * record_length, place_);
  }
  const RecordFile& file_;
  long last_;
  TokenPosition pos_;
  std::source_location place_;
  long block_first_ = 0;
  std::vector<std::uint8_t> block_;
};

constexpr int page_start_value = token_value::page_start;
constexpr int unnumbered_value = token_value::unnumbered_line;

// The lower bound is exclusive, so subtracting the base gives line numbers 1 to 32.
bool is_numbered_line(int v) { return v > token_value::numbered_line && v <= token_value::numbered_line + 32; }

}  // namespace

TextFile::TextFile(const std::filesystem::path& path, int last_text_record, std::source_location place) {
  file_ = open_document_file(path, record_length, place);
  check_last_text_record(last_text_record, place);
}

TextFile TextFile::open_for_reading(const std::filesystem::path& path, int last_text_record,
                                    std::source_location place) {
  TextFile t;
  t.file_ = RecordFile(path, record_length, RecordFile::Mode::input, place);
  t.check_last_text_record(last_text_record, place);
  return t;
}

void TextFile::check_last_text_record(int last_text_record, std::source_location place) {
  const std::string path = file_.path().string();
  if (last_text_record < 1)
    throw RunTimeError(err::bad_record_number, place, path + ": last text record " + std::to_string(last_text_record));
  if (last_text_record > file_.record_count(place))
    throw RunTimeError(err::input_past_end, place, path + ": last text record beyond the end of the file");
  // Set after both checks pass; while it is still 0, check_record refuses every record.
  last_text_record_ = last_text_record;
}

void TextFile::check_record(long record, std::source_location place) const {
  if (record < 1 || record > last_text_record_)
    throw RunTimeError(err::bad_record_number, place, file_.path().string() + ": record " + std::to_string(record));
}

// The scan starts at slot 0, so tokens of an earlier page in the same record are passed over.
std::optional<TokenPosition> TextFile::find_page_start(long start_record, std::source_location place) const {
  check_record(start_record, place);
  TokenReader reader(file_, last_text_record_, TokenPosition{start_record, 0}, place);
  for (; reader.at_text(); reader.advance())
    if (decode_token(reader.raw()).value == page_start_value) return reader.position();
  return std::nullopt;
}

PageText TextFile::read_page(long start_record, std::source_location place) const {
  PageText page;
  const auto start = find_page_start(start_record, place);
  if (!start) {
    page.reached_end = true;
    return page;
  }
  page.found = true;
  page.page_start = *start;
  page.marker_slot = start->next();
  TokenReader reader(file_, last_text_record_, page.marker_slot, place);
  // A page start in the very last slot has no marker slot behind it: the page comes back found,
  // unmarked and without lines.
  if (!reader.at_text()) {
    page.reached_end = true;
    return page;
  }
  // The slot is compared as bytes and stepped over before decoding starts: "!!" is 0x2121 = 8481,
  // which would decode to value 4048 and appear as a dictionary word.
  const std::uint8_t* slot = reader.raw_bytes();
  page.marked = slot[0] == marker_byte && slot[1] == marker_byte;
  reader.advance();
  DisplayLine* line = nullptr;
  bool skipping = false;
  for (; reader.at_text(); reader.advance()) {
    const Token tok = decode_token(reader.raw());
    // Tested before the skipping flag, so a damaged last line cannot run on into the next page.
    if (tok.value == page_start_value) return page;
    if (is_numbered_line(tok.value) || tok.value == unnumbered_value) {
      DisplayLine& l = page.lines.emplace_back();
      if (tok.value == unnumbered_value) {
        l.start = LineStart::unnumbered;
      } else {
        l.start = LineStart::numbered;
        l.number = tok.value - token_value::numbered_line;
        l.flags = tok.digit;
      }
      l.position = reader.position();
      // Renewed with each new line, because growing page.lines can move its elements.
      line = &l;
      skipping = false;
      continue;
    }
    if (skipping || tok.value == token_value::filler) continue;
    // Text ahead of the first line start gets a line whose start stays none; fillers, dropped
    // above, do not create one.
    if (!line) {
      line = &page.lines.emplace_back();
      line->position = reader.position();
    }
    if (tok.value < 0) {
      line->damaged = true;
      skipping = true;
      continue;
    }
    line->tokens.push_back(tok);
  }
  page.reached_end = true;
  return page;
}

// Stops at the next page start, so the same line number on a later page is not returned. A number
// outside 1-32 matches nothing.
std::optional<TokenPosition> TextFile::find_numbered_line(long start_record, int line_number,
                                                          std::source_location place) const {
  const auto start = find_page_start(start_record, place);
  if (!start) return std::nullopt;
  TokenReader reader(file_, last_text_record_, start->next(), place);
  if (!reader.at_text()) return std::nullopt;
  reader.advance();  // the marker slot
  for (; reader.at_text(); reader.advance()) {
    const Token tok = decode_token(reader.raw());
    if (tok.value == page_start_value) break;
    if (is_numbered_line(tok.value) && tok.value - token_value::numbered_line == line_number) return reader.position();
  }
  return std::nullopt;
}

std::int16_t TextFile::token_at(TokenPosition p, std::source_location place) const {
  check_record(p.record, place);
  // Record 3, slot 5 lies at byte 2 * 32 + 2 * 5 = 74.
  const auto bytes = file_.read_bytes(static_cast<std::uint64_t>(p.record - 1) * record_length + 2 * p.slot, 2, place);
  return get_int16(bytes.data());
}

void TextFile::write_token(TokenPosition p, std::int16_t t, std::source_location place) {
  check_record(p.record, place);
  std::uint8_t bytes[2];
  put_int16(bytes, t);
  file_.write_bytes(static_cast<std::uint64_t>(p.record - 1) * record_length + 2 * p.slot, bytes, place);
}

void TextFile::write_marker_slot(TokenPosition slot, bool marked, std::source_location place) {
  check_record(slot.record, place);
  const std::uint64_t offset = static_cast<std::uint64_t>(slot.record - 1) * record_length + 2 * slot.slot;
  if (marked) {
    const std::uint8_t bytes[2] = {marker_byte, marker_byte};
    file_.write_bytes(offset, bytes, place);
  } else {
    // One byte is enough to remove the mark, since marker_slot_marked needs both; the second keeps
    // its old value.
    const std::uint8_t bytes[1] = {unmarked_byte};
    file_.write_bytes(offset, bytes, place);
  }
}

bool TextFile::marker_slot_marked(TokenPosition slot, std::source_location place) const {
  check_record(slot.record, place);
  const auto bytes =
      file_.read_bytes(static_cast<std::uint64_t>(slot.record - 1) * record_length + 2 * slot.slot, 2, place);
  return bytes[0] == marker_byte && bytes[1] == marker_byte;
}

}  // namespace vbtx
