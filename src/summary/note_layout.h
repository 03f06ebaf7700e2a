#pragma once
// The display rows of a note being typed: the buffer wrapped at the 64 columns of the note
// window by the same rule that breaks a note into printed lines.

#include <cstddef>
#include <string_view>
#include <vector>

namespace vbtx {

inline constexpr std::size_t note_window_width = 64;
inline constexpr std::size_t note_buffer_limit = 4000;

// One display row: `length` characters of the buffer from `start`; `hard` when a CR LF follows
// them. A CR LF that starts within the first 65 characters of the rest ends a row; otherwise a
// rest of 64 characters or more is cut after its last blank at or before column 64 (after
// column 64 when there is none). The last row always exists and holds the end of the buffer.
struct NoteRow {
  std::size_t start = 0;
  std::size_t length = 0;
  bool hard = false;
};

std::vector<NoteRow> note_rows(std::string_view text);

// The row of the cursor (an index into the buffer, 0 to its size): the last row whose start is
// at or before it.
std::size_t note_row_of(const std::vector<NoteRow>& rows, std::size_t cursor);

}  // namespace vbtx
