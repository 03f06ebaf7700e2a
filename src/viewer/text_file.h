#pragma once
// The .T file of a document: the text as a stream of int16 tokens, 16 to a 32-byte record,
// records numbered from 1.
//
// A token t decodes into a value v and a digit d by t = 10 * v + d - 32000 (v 0-6476, d 0-9):
// v 0 filler; 1-96 one character of code v + 31; 97-128 the start of numbered line v - 96, d
// its flags (1 cross-reference, 2 issue, 4 note); 129 the start of an unnumbered line; 130 the
// start of a page; 131-6476 dictionary word v. For characters and words, d mod 5 is the
// punctuation printed after the token (none . , ? :) and d >= 5 a capital first letter.
// The token after a page-start token is the page's marker slot: the bytes "!!" mark the page;
// readers skip the slot whatever it holds.
//
// Damaged text: a token whose value falls outside 0-6476 (the int16 range reaches v = -77)
// makes the rest of its line unreadable: the line is kept up to that token, `damaged` is set,
// and reading goes on at the next line-start token. A page-table record outside 1 to the last
// text record is error 63 (bad record number); a last text record beyond the end of the file
// is error 62 (input past end). Reading never runs past the last text record.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "platform/record_file.h"
#include "viewer/document_image.h"

namespace vbtx {

namespace text_file {
inline constexpr std::size_t record_length = 32;
inline constexpr int tokens_per_record = 16;
static_assert(tokens_per_record * 2 == record_length);
inline constexpr std::int16_t filler_token = -32000;
inline constexpr std::uint8_t marker_byte = 0x21;    // "!!" in the marker slot marks the page
inline constexpr std::uint8_t unmarked_byte = 0x20;  // written into the slot's first byte on removal
}  // namespace text_file

struct Token {
  int value = 0;  // -77 to 6476; values below 0 only come from damaged files
  int digit = 0;  // 0-9
};

Token decode_token(std::int16_t t);
// The token of a value and digit. 10 * value + digit - 32000 must fit 16 bits: word 6476
// takes the digits 0-7 only (the writer refuses the others).
inline std::int16_t encode_token(int value, int digit) { return static_cast<std::int16_t>(10 * value + digit - 32000); }

// The text a character or word token prints as: `text` (a dictionary word or the one
// character) with its first letter made a capital when the digit is 5 or more, followed by the
// punctuation of digit mod 5.
std::string apply_token_digit(std::string_view text, int digit);
// The character of a character token (value 1-96).
inline char token_character(int value) { return static_cast<char>(value + 31); }

// Where a token lies: its record (from 1) and its slot in the record (0-15).
struct TokenPosition {
  long record = 0;
  int slot = 0;
  TokenPosition next() const {
    return slot + 1 < text_file::tokens_per_record ? TokenPosition{record, slot + 1} : TokenPosition{record + 1, 0};
  }
  bool operator==(const TokenPosition&) const = default;
};

enum class LineStart {
  none,  // tokens of a page before its first line-start token (only in foreign files)
  numbered,
  unnumbered,
};

// One display line of a page: the tokens from a line-start token up to the next line start or
// the end of the page.
struct DisplayLine {
  LineStart start = LineStart::none;
  int number = 0;             // 1-32 for a numbered line
  int flags = 0;              // flag digit of a numbered line: 1 cross-reference, 2 issue, 4 note
  TokenPosition position;     // of the line-start token
  std::vector<Token> tokens;  // characters and words; fillers left out
  bool damaged = false;       // the rest of the line was skipped at a token that cannot be read
};

struct PageText {
  std::vector<DisplayLine> lines;
  bool found = false;        // the page-start token was found
  bool marked = false;       // the marker slot holds "!!"
  TokenPosition page_start;  // of the page-start token (when found)
  TokenPosition marker_slot;
  bool reached_end = false;  // the page ended at the record after the last text record (beep)
};

// An open .T file.
class TextFile {
 public:
  TextFile() = default;
  // Opens the file for reading and writing (read-only on a write-protected disk, see
  // open_document_file); a missing file is error 53. `last_text_record` is
  // the .X header's; a value beyond the records of the file is error 62, below 1 error 63.
  TextFile(const std::filesystem::path& path, int last_text_record,
           std::source_location place = std::source_location::current());

  // Opens the file for reading only (a search that lists line texts): nothing is created or
  // written; otherwise as the constructor above.
  static TextFile open_for_reading(const std::filesystem::path& path, int last_text_record,
                                   std::source_location place = std::source_location::current());

  bool is_open() const { return file_.is_open(); }
  int last_text_record() const { return last_text_record_; }
  RecordFile& file() { return file_; }

  // Reads the page whose page-start token is the first one at or after the start of record
  // `start_record` (the page-table entry). See the header comment for damaged input.
  PageText read_page(long start_record, std::source_location place = std::source_location::current()) const;

  // The position of the first page-start token at or after record `start_record`, or nothing
  // when the text ends first.
  std::optional<TokenPosition> find_page_start(long start_record,
                                               std::source_location place = std::source_location::current()) const;

  // The position of the start token of numbered line `line` on the page that starts at
  // `start_record`, or nothing when the page has no such line.
  std::optional<TokenPosition> find_numbered_line(long start_record, int line,
                                                  std::source_location place = std::source_location::current()) const;

  std::int16_t token_at(TokenPosition p, std::source_location place = std::source_location::current()) const;
  void write_token(TokenPosition p, std::int16_t t, std::source_location place = std::source_location::current());

  // Writes "!!" into a marker slot, or a space into its first byte.
  void write_marker_slot(TokenPosition slot, bool marked, std::source_location place = std::source_location::current());
  bool marker_slot_marked(TokenPosition slot, std::source_location place = std::source_location::current()) const;

 private:
  void check_record(long record, std::source_location place) const;
  void check_last_text_record(int last_text_record, std::source_location place);
  RecordFile file_;
  int last_text_record_ = 0;
};

}  // namespace vbtx
