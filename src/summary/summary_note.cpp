/*
 * Takes one note from the editor and writes it straight to the report channel, indented and
 * highlighted.
 */
#include "summary/summary_note.h"

#include "summary/keyword_summary.h"
#include "summary/summary_text.h"
#include "viewer/ui/note_editor.h"

namespace vbtx {

void SummaryNote::write_note(const std::string& note) {
  ReportChannel& channel = *program_.report_channel();
  const PageHeaderText heading = program_.page_header_text();
  channel.check_page(5, heading);
  channel.write_first_line();
  channel.line_count += 1;
  for (const std::string& line : note_print_lines(note)) {
    channel.write_line(channel.margin(10) + channel.highlighted(line));
    // The line is counted before check_page is called, so that the check takes in the line just
    // written; this holds for the last line as well.
    channel.line_count += 1;
    channel.check_page(0, heading);
  }
}

void SummaryNote::note_command() {
  const std::optional<std::string> note = NoteEditor(program_.context(), false).edit({});
  // Esc: nothing is written.
  if (note) write_note(*note);
}

}  // namespace vbtx
