#pragma once
// The text of a document volume read back through the document readers, as page/line text:
// a few lines of document information, then for every page a "Page N" heading followed by its
// lines, numbered lines with their number in two columns, unnumbered lines indented by five
// blanks, and a blank line after the page. Tokens are written with the capital and
// punctuation of their digit and spaced as the transcript spaces them ("Inc.,", "--",
// "\"quoted\"", "(a)"), where the viewer puts one blank after every token. The output can be
// imported again and gives the same tokens.

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "viewer/dictionary.h"
#include "viewer/text_file.h"

namespace vbtx::importer {

struct ExportCounts {
  int pages = 0;
  int numbered_lines = 0;
  int damaged_lines = 0;  // lines the text reader could not read to their end
};

struct ExportOptions {
  // Pages end with a form feed instead of a blank line, as court reporters deliver ASCII
  // transcripts; the text imports again to the same pages.
  bool form_feeds = false;
  // Called after each numbered line with its line number in the document (G), to write what
  // belongs under the line (its annotations, say).
  std::function<void(std::ostream& out, int global_line)> after_numbered_line;
};

// The text of one line with the spacing of the transcript (see above). `quotes` carries the
// double quotes open on the page from line to line; start each page with 0.
std::string transcript_line_text(const DisplayLine& line, const Dictionary& dictionary, int& quotes);

// Writes the text of the document whose base name has the host path `base` (a directory and
// the name) and volume `volume`. The readers' errors (missing or damaged files) are thrown as
// they come.
ExportCounts export_document(const std::filesystem::path& base, int volume, std::ostream& out,
                             const ExportOptions& options = {});

}  // namespace vbtx::importer
