#pragma once
// The transcript passage printer: a range of lines of the current document written into the
// report as readable text, one report line per transcript line headed by its line number,
// with the page changes between them, the hit words and hit lines in the special print mode
// and, after each line, its cross-reference, issue and note annotations.
//
// Report lines are begun rather than ended: each transcript line starts with CR LF, and the
// passage ends the last one when it finishes. In summary mode (the passages a note cites)
// nothing is highlighted, annotations are left out and no hit header is written.

#include <cstdint>
#include <functional>
#include <set>

#include "autosummary/report_sink.h"
#include "autosummary/transcript_tokens.h"
#include "viewer/annotation_file.h"
#include "viewer/dictionary.h"
#include "viewer/search_expression.h"

namespace vbtx {

// The current document as the passage printer reads it.
struct PassageDocument {
  const TranscriptTokens& text;
  const XHeader& header;
  const Dictionary& dictionary;
  const AnnotationFile& annotations;
};

struct PassageOptions {
  const std::set<int>* hit_words = nullptr;           // words highlighted (431 and above)
  const std::set<std::int16_t>* hit_lines = nullptr;  // lines whose number is highlighted
  // Lines of context of the keyword reports; 0 prints the hit line alone, and when the hit
  // line carries an annotation of a kind the keyword searched, that annotation alone.
  int line_limit = 1;
  SearchSwitches switches;  // the kinds of annotation the keyword searched
  bool summary_mode = false;
  // The hit header, written before the first line (not in summary mode).
  std::function<void()> hit_header;
};

enum class PassageEnd {
  done,       // the last line of the window was printed, or the text ended
  esc,        // Esc was pressed: the caller ends the report
  not_found,  // the window's first line is not in the text: nothing was written
};

// Prints the lines from `first_page` (a printed page number) line `first_line` up to the line
// whose key is `last_key` (G - 32000).
PassageEnd print_passage(ReportSink& sink, const PassageDocument& document, long first_page, int first_line,
                         std::int16_t last_key, const PassageOptions& options);

}  // namespace vbtx
