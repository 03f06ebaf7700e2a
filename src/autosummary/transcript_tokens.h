#pragma once
// The text of a document as the auto-summary reads it: every token of the .T file up to the
// last text record, decoded, with the marker slot after each page-start token set apart, and
// the scans that find a line and the context window of a hit.

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "viewer/text_file.h"
#include "viewer/x_file.h"

namespace vbtx {

// Token values the reports test for.
namespace report_token {
inline constexpr int marker_slot = -1;     // the token after a page-start token
inline constexpr int question = 'q' - 31;  // the question designator: the character q
inline constexpr int open_bracket = '[' - 31;
inline constexpr int first_numbered_line = 97;
inline constexpr int last_numbered_line = 128;
inline constexpr int extra_line = 129;
inline constexpr int page_start = 130;
inline constexpr int first_word = 131;
inline constexpr int first_indexed_word = 431;
}  // namespace report_token

inline bool is_numbered_line(int value) {
  return value >= report_token::first_numbered_line && value <= report_token::last_numbered_line;
}

struct TranscriptTokens {
  // Token k lies in record k / 16 + 1, slot k % 16. Tokens that cannot be read (values below
  // 0 in a damaged file) are kept as fillers.
  std::vector<Token> tokens;

  std::size_t size() const { return tokens.size(); }
  // The index of the first token of record `record` (from 1).
  static std::size_t record_start(long record) {
    return static_cast<std::size_t>(record - 1) * text_file::tokens_per_record;
  }
};

// Reads records 1 to the last text record of the open .T file.
TranscriptTokens read_transcript_tokens(TextFile& text);

// The index of the line-start token of numbered line `line` on page index `page_index`:
// from the page-start token of the page-table record of the page (or the record's start when
// it holds none) up to the next page-start token. Nothing when the page index is outside the
// page table, its record outside the text, or the page has no such line.
std::optional<std::size_t> locate_line(const TranscriptTokens& text, const XHeader& header, long page_index, int line);

// The page index and line of a stored line key: G = key + 32000, page index G / L + 1 and
// line G - (page index - 1) * L, a line of 0 being line L of the page before.
struct KeyPlace {
  long page_index = 0;
  int line = 0;
};
KeyPlace place_of_key(std::int16_t key, int lines_per_page);
// The stored line key of a page index and line.
std::int16_t key_of_place(long page_index, int line, int lines_per_page);

// The context window of a hit.
struct HitWindow {
  long first_page_index = 0;
  int first_line = 0;
  std::int16_t last_key = 0;  // G - 32000 of the window's last line
};

// The window around the hit of occurrence entry `entry` (G - 32000): up to `line_limit`
// numbered lines before the hit line and after the last hit word met, and with `qa_context`
// no further back than the question the hit belongs to and no further on than the line before
// the next question. Nothing when the hit line cannot be found in the text.
std::optional<HitWindow> hit_window(const TranscriptTokens& text, const XHeader& header, std::int16_t entry,
                                    const std::set<int>& hit_words, int line_limit, bool qa_context);

}  // namespace vbtx
