#pragma once
// The forms of a note's text. While it is edited a note is a buffer of at most 4000
// characters whose hard line breaks are CR LF pairs. In the annotation file the same text is
// additionally broken into pieces of at most 64 characters, each soft break (including the one
// after the last piece) being an LF CR pair, line feed first.

#include <string>
#include <string_view>
#include <vector>

namespace vbtx {

inline constexpr std::size_t note_buffer_limit = 4000;
inline constexpr std::size_t note_line_width = 64;

// Wraps an edited buffer for storage. Repeated until the buffer is used up: a CR LF at
// position 1 to 65 of the rest ends a piece (the pair stays in it); otherwise a rest of 64
// characters or more is cut after its last space at or before position 64 (after position 64
// when there is none) and LF CR is appended; otherwise the whole rest is the last piece and
// LF CR is appended.
std::string wrap_note_for_storage(std::string_view buffer);

// The stored text made editable again: every LF CR pair goes, every CR LF pair stays. The
// text is read in pairs from left to right, so the LF of a hard break followed by the CR of
// the next hard break is never mistaken for a soft break.
std::string remove_soft_breaks(std::string_view stored);

// The display lines of a stored note under its line on the text screen: the text is split at
// every CR LF and every LF CR pair (read from left to right); text after the last break is not
// shown.
std::vector<std::string> note_display_lines(std::string_view stored);

}  // namespace vbtx
