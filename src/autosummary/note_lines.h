#pragma once
// How note texts are cut into report lines, and the passage a note line cites.
//
// A stored note keeps its hard line breaks as CR LF and is broken into lines of at most 64
// characters by soft breaks LF CR, one of which also ends its last line. Both pairs end a
// printed line. A CR or LF that stands alone (a note from elsewhere) ends a line as well, so
// no control character reaches the printer inside a line. Text after the last break is
// printed as a line of its own; a note that ends with a break gives no empty line after it.

#include <string>
#include <string_view>
#include <vector>

namespace vbtx {

// The lines of a note as the summaries print them.
std::vector<std::string> note_lines(std::string_view note);

// A passage cited in a note line as [page:line-page:line].
struct CitedPassage {
  long first_page = 0;
  long first_line = 0;
  long last_page = 0;
  long last_line = 0;
};

// Finds the first "[", then ":", "-", ":" and "]" each after the one before, and takes the
// numbers between them (the DOS VAL of each text). False when one of the five is missing.
bool parse_cited_passage(std::string_view line, CitedPassage& out);

// Whether the passage lies inside a document of pages first_page..last_page with
// `lines_per_page` lines: first page within the document, lines within 1..lines per page, the
// last page from the first page to the document's last.
bool cited_passage_fits(const CitedPassage& passage, long first_page, long last_page, int lines_per_page);

}  // namespace vbtx
