#pragma once
// The full-screen note editor: rows 17 to 24, columns 5 to 68, under a blank band from row 16
// in the master keyword colours, over a NoteBuffer. F9 ends the note and keeps it, Esc
// cancels it; with cut and paste, F1 lets the user mark a rectangle of the screen (F2 the
// first corner, F3 the second) whose rows are typed into the note, each ended by a hard break.

#include <optional>
#include <string>
#include <string_view>

#include "viewer/ui/note_buffer.h"
#include "viewer/ui/program_context.h"

namespace vbtx {

class NoteEditor {
 public:
  NoteEditor(ProgramContext& context, bool cut_and_paste);

  // Edits `text` (a buffer with hard breaks only): the edited text after F9, nothing after
  // Esc. The cursor is hidden again and takes its normal shape either way.
  std::optional<std::string> edit(std::string_view text);

 private:
  void draw(const NoteBuffer& buffer, std::size_t& first_row);
  void cut_and_paste(NoteBuffer& buffer);

  ProgramContext& context_;
  bool cut_and_paste_;
};

}  // namespace vbtx
