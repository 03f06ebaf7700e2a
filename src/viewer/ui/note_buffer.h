#pragma once
// The text model of the full-screen note editor: a buffer of at most 4000 characters with hard
// line breaks as CR LF pairs, shown wrapped at the 64 columns of the editor window, and a
// cursor that moves over the wrapped display. The editor screen draws what this model lays out.

#include <string>
#include <string_view>
#include <vector>

namespace vbtx {

class NoteBuffer {
 public:
  // One display row: `length` characters of the buffer from `start`; `hard` when the row is
  // ended by a CR LF (which follows the row's characters in the buffer).
  struct Row {
    std::size_t start = 0;
    std::size_t length = 0;
    bool hard = false;
  };

  // A cursor on the display: 0-based row and column.
  struct Place {
    std::size_t row = 0;
    std::size_t column = 0;
  };

  static constexpr std::size_t window_width = 64;
  static constexpr std::size_t window_rows = 8;

  NoteBuffer() = default;
  // Starts with an edited text (soft breaks already removed), cut to the limit without
  // splitting a CR LF pair; the cursor at the start, overtype mode.
  explicit NoteBuffer(std::string_view text);

  const std::string& text() const { return text_; }
  std::size_t cursor() const { return cursor_; }
  bool insert_mode() const { return insert_; }
  void toggle_insert() { insert_ = !insert_; }

  // The wrapped display: a CR LF within the first 65 characters of a row's rest ends the row;
  // otherwise a rest of 64 characters or more is cut after its last space at or before
  // column 64 (after column 64 when there is none). The last row always exists and holds the
  // end of the buffer, so an empty buffer has one empty row and a buffer ending in a full row
  // or a hard break has an empty row after it.
  const std::vector<Row>& rows() const;
  Place place() const;

  // A printable character at the cursor. Insert mode, the end of the buffer and a CR under the
  // cursor insert; otherwise the character under the cursor is replaced. A character that
  // would make the buffer longer than 4000 characters is dropped; returns false then.
  bool type_character(char c);
  // Enter: a hard break at the cursor, except in overtype mode with text after the cursor,
  // where the cursor moves to the start of the next display row instead. False when the
  // break would pass the limit.
  bool enter();
  // Inserts a hard break whatever the mode (a pasted row's end). False past the limit.
  bool insert_hard_break();
  // Backspace: removes the character before the cursor, a CR LF pair as a whole; in overtype
  // mode a removed character other than a break is replaced by a space instead.
  void backspace();
  // Del: removes the character under the cursor, a CR LF pair as a whole.
  void delete_character();

  void move_left();
  void move_right();
  void move_up(std::size_t rows = 1);
  void move_down(std::size_t rows = 1);
  void move_home();
  void move_end();

 private:
  bool at_hard_break(std::size_t pos) const;
  void changed() { layout_valid_ = false; }
  void move_to_row(std::size_t row, std::size_t column);

  std::string text_;
  std::size_t cursor_ = 0;
  bool insert_ = false;
  mutable bool layout_valid_ = false;
  mutable std::vector<Row> rows_;
};

}  // namespace vbtx
