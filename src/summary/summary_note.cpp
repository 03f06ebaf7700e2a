// F9 "Note": a note typed in the note editor (rows 17 to 24, columns 5 to 68, without cut and
// paste) and written into the summary in printed lines of at most 64 characters. The note is
// not stored in the annotation file.

#include "summary/keyword_summary.h"
#include "summary/summary_text.h"
#include "viewer/ui/note_editor.h"

namespace vbtx {

std::optional<std::string> KeywordSummary::note_editor() { return NoteEditor(context_, false).edit({}); }

void KeywordSummary::write_note(const std::string& note) {
  ReportChannel& channel = *channel_;
  const PageHeaderText heading = page_header_text();
  channel.check_page(5, heading);
  channel.write_first_line();
  channel.line_count += 1;
  for (const std::string& line : note_print_lines(note)) {
    channel.write_line(channel.margin(10) + channel.highlighted(line));
    channel.line_count += 1;
    channel.check_page(0, heading);
  }
}

void KeywordSummary::note_command() {
  const std::optional<std::string> note = note_editor();
  // Esc: nothing is written.
  if (note) write_note(*note);
}

}  // namespace vbtx
