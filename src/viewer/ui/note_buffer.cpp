/*
 * Keeps a note as one string in which CR LF is a hard line break, and edits it at a cursor. rows()
 * wraps the text into window rows and reuses that layout while it is valid; place() turns the
 * cursor into a row and column, and move_to_row() turns these back into a position. Edits call
 * changed() after altering the text. A CR LF pair is stepped over, deleted and inserted as one, to
 * keep the cursor from stopping inside it.
 */
#include "viewer/ui/note_buffer.h"

#include <algorithm>

#include "viewer/note_text.h"

namespace vbtx {

namespace {
constexpr char cr = '\r';
constexpr char lf = '\n';
}  // namespace

NoteBuffer::NoteBuffer(std::string_view text) : text_(text.substr(0, std::min(text.size(), note_buffer_limit))) {
  // The cut may fall between CR and LF; the lone CR is then dropped so that no half break remains.
  if (!text_.empty() && text_.back() == cr && text.size() > text_.size() && text[text_.size()] == lf) {
    text_.pop_back();
  }
}

bool NoteBuffer::at_hard_break(std::size_t pos) const {
  return pos + 1 < text_.size() && text_[pos] == cr && text_[pos + 1] == lf;
}

const std::vector<NoteBuffer::Row>& NoteBuffer::rows() const {
  if (layout_valid_) return rows_;
  rows_.clear();
  std::size_t pos = 0;
  const std::size_t n = text_.size();
  while (pos < n) {
    std::size_t hard = std::string::npos;
    // The limit is inclusive so that a break right after a full row still ends that row.
    for (std::size_t i = pos; i + 1 < n && i <= pos + window_width; ++i) {
      if (text_[i] == cr && text_[i + 1] == lf) {
        hard = i;
        break;
      }
    }
    if (hard != std::string::npos) {
      rows_.push_back({pos, hard - pos, true});
      pos = hard + 2;
      continue;
    }
    const std::size_t rest = n - pos;
    if (rest < window_width) {
      rows_.push_back({pos, rest, false});
      pos = n;
      break;
    }
    std::size_t length = window_width;
    const std::size_t space = std::string_view(text_).substr(pos, window_width).rfind(' ');
    // The space stays on its row: with a width of 10, "one two three" breaks after the 8
    // characters "one two ". Without a space the row is cut at the full width.
    if (space != std::string_view::npos) length = space + 1;
    rows_.push_back({pos, length, false});
    pos += length;
  }
  // Gives the cursor a row after a final hard break or a full last row, and an empty text its only
  // row; place() relies on there being at least one.
  if (rows_.empty() || rows_.back().hard || rows_.back().length >= window_width ||
      rows_.back().start + rows_.back().length < n) {
    rows_.push_back({n, 0, false});
  }
  layout_valid_ = true;
  return rows_;
}

NoteBuffer::Place NoteBuffer::place() const {
  const auto& all = rows();
  for (std::size_t r = 0; r < all.size(); ++r) {
    const Row& row = all[r];
    const bool last = r + 1 == all.size();
    const std::size_t end = row.start + row.length;
    // In "ab\r\ncd" cursor 2 is row 0, column 2, on the break, and 4 is row 1, column 0. The end
    // of a soft row belongs to the next row.
    if (cursor_ >= row.start && (cursor_ < end || (cursor_ == end && (row.hard || last)))) {
      return {r, cursor_ - row.start};
    }
  }
  return {all.size() - 1, all.back().length};
}

bool NoteBuffer::type_character(char c) {
  // Overwriting a CR would split a hard break, so there and at the end of the text the character
  // is inserted even in overwrite mode.
  const bool inserting = insert_ || cursor_ >= text_.size() || text_[cursor_] == cr;
  if (inserting) {
    if (text_.size() + 1 > note_buffer_limit) return false;
    text_.insert(text_.begin() + static_cast<std::ptrdiff_t>(cursor_), c);
  } else {
    text_[cursor_] = c;
  }
  ++cursor_;
  changed();
  return true;
}

bool NoteBuffer::insert_hard_break() {
  if (text_.size() + 2 > note_buffer_limit) return false;
  text_.insert(cursor_, "\r\n");
  cursor_ += 2;
  changed();
  return true;
}

bool NoteBuffer::enter() {
  // In overwrite mode Enter only moves to the next row, unless the cursor is at the end of the
  // text.
  if (!insert_ && cursor_ < text_.size()) {
    const Place here = place();
    if (here.row + 1 < rows().size()) {
      cursor_ = rows()[here.row + 1].start;
    } else {
      cursor_ = text_.size();
    }
    return true;
  }
  return insert_hard_break();
}

void NoteBuffer::backspace() {
  if (cursor_ == 0) return;
  if (cursor_ >= 2 && at_hard_break(cursor_ - 2)) {
    text_.erase(cursor_ - 2, 2);
    cursor_ -= 2;
  } else if (insert_) {
    text_.erase(cursor_ - 1, 1);
    --cursor_;
  } else {
    // Overwrite mode blanks the character, so the text after it does not shift.
    --cursor_;
    text_[cursor_] = ' ';
  }
  changed();
}

void NoteBuffer::delete_character() {
  if (cursor_ >= text_.size()) return;
  text_.erase(cursor_, at_hard_break(cursor_) ? 2 : 1);
  changed();
}

void NoteBuffer::move_left() {
  if (cursor_ == 0) return;
  cursor_ -= (cursor_ >= 2 && at_hard_break(cursor_ - 2)) ? 2 : 1;
}

void NoteBuffer::move_right() {
  if (cursor_ >= text_.size()) return;
  cursor_ += at_hard_break(cursor_) ? 2 : 1;
}

// The row has to lie within rows(), which the callers see to by limiting it first.
void NoteBuffer::move_to_row(std::size_t row, std::size_t column) {
  const auto& all = rows();
  const Row& target = all[row];
  const bool last = row + 1 == all.size();
  // A soft row's last place is its last character; the place after it is the next row's start.
  std::size_t widest = target.length;
  if (!target.hard && !last && widest > 0) widest -= 1;
  cursor_ = target.start + std::min(column, widest);
}

void NoteBuffer::move_up(std::size_t count) {
  const Place here = place();
  move_to_row(here.row >= count ? here.row - count : 0, here.column);
}

void NoteBuffer::move_down(std::size_t count) {
  const Place here = place();
  move_to_row(std::min(here.row + count, rows().size() - 1), here.column);
}

void NoteBuffer::move_home() { cursor_ = rows()[place().row].start; }

// No row is longer than window_width, so this column is cut to the row's last place.
void NoteBuffer::move_end() { move_to_row(place().row, window_width); }

}  // namespace vbtx
