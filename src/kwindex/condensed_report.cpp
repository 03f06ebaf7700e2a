// The condensed transcripts of the vocabulary listing (option \C): each selected document is
// written as a condensed transcript with its word index, a PDF in the program directory named
// after the document and its volume (ACKERLY-1.PDF), as `vbtx condensed` writes it.

#include <string>
#include <vector>

#include "condensed/condensed_transcript.h"
#include "kwindex/keyword_index.h"
#include "platform/dos_path.h"
#include "selection/hand_over_block.h"

namespace vbtx {

namespace {

// The message row: the text in the given colours, blank to the end of the row.
void show_row_24(Screen& s, const std::string& text, std::uint8_t attribute) {
  std::string line = text.substr(0, 79);
  line.resize(79, ' ');
  s.put_text(24, 2, line, attribute);
}

}  // namespace

void KeywordIndex::condensed_report() {
  Screen& s = session_.screen;
  const std::uint8_t a = normal().attribute();
  const std::uint8_t bright = colour(ColourElement::master_keyword).attribute();
  std::vector<std::string> written;
  int failed = 0;
  for (int position = 1; position <= selected_count(); ++position) {
    const DocumentRecord record = selected_record(position);
    const std::string stem = base_path(record).filename().string();
    const std::string file_name = upper_case(stem) + "-" + record.volume_digits() + ".PDF";
    show_document_title(position);
    show_row_24(s, "Writing condensed transcript " + file_name + "    Press <ESC> to ABORT", a);
    try {
      Document& document = open_document(position, false);
      CondensedOptions options;
      options.title = case_title_;
      write_condensed_transcript(document, session_.program_directory / file_name, options);
      written.push_back(file_name);
    } catch (const RunTimeError& e) {
      ++failed;
      s.tone();
      show_row_24(s,
                  file_name + ": " + dos_error_text(e.number()) + (e.detail().empty() ? "" : " - " + e.detail()) +
                      "   Press any key.",
                  bright);
      console_.wait_key();
    }
    if (esc_pressed()) break;
  }
  session_.block.current_document = 1;
  std::string summary = std::to_string(written.size()) +
                        (written.size() == 1 ? " condensed transcript" : " condensed transcripts") + " written";
  // As many of the file names as fit the row.
  for (std::size_t i = 0; i < written.size(); ++i) {
    const std::string name = (i == 0 ? ": " : ", ") + written[i];
    if (summary.size() + name.size() > 56) {
      summary += ", ...";
      break;
    }
    summary += name;
  }
  if (failed) summary += ", " + std::to_string(failed) + " failed";
  if (summary.back() != '.') summary += ".";
  show_row_24(s, summary + "   Press any key.", bright);
  console_.wait_key();
}

}  // namespace vbtx
