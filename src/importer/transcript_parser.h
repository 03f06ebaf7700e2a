#pragma once
// The transcript converter's reading of a plain-text transcript as court reporters deliver it:
// pages separated by form feeds and/or page-number lines, line numbers 1 to 32 at the start of
// the lines, headers, footers and certificate lines around the numbered lines.

#include <string>
#include <string_view>
#include <vector>

#include "importer/import_options.h"
#include "importer/transcript_input.h"
#include "viewer/document_image.h"

namespace vbtx::importer {

// One repair of a faulty transcript, for the user to check: the printed page number, the line
// number on that page (0 when the message speaks of several lines or of the page) and what
// was done.
struct Repair {
  int page = 0;
  int line = 0;
  std::string message;
};

// "page 1698 line 1: line number "l" read as 1".
std::string describe(const Repair& repair);

struct ParsedTranscript {
  DocumentImage image;
  std::vector<Repair> repairs;
};

// Reads a whole transcript into a document volume.
//
// Pages: a form feed ends a page; so do a "Page N" line and a line holding only a page number
// once the page has numbered lines, and a line number 1 after higher ones. The page numbers
// are the transcript's own (from "Page N" or a number alone on its line); a page without one
// follows the page before it. Pages missing from the numbering become empty pages, so every
// page keeps its printed number.
//
// Lines: a line that begins with its number is a numbered line; a number alone is an empty
// numbered line. Lines without a number between the numbered lines of a page are unnumbered
// lines; text before the first and after the last numbered line of a page (running headers,
// footers, page-number lines) is not part of the text. Lines per page is the largest line
// number.
//
// Repairs, each reported: line numbers read wrongly by character recognition ("l" or "I" for
// 1, "O" for 0, "1 6" for 16) where the number the page expects next confirms them; a single
// line without a number where one number is missing between two lines, directly above a
// page's first line when that is line 2, or directly below its last line when that is one
// short of the lines per page of the pages before (not on the last page); "O." for the question
// designator; time stamps (hh:mm:ss) at the start or end of a line; typographic characters.
//
// Throws TranscriptRefused when the transcript does not fit a volume: more than 500 pages, a
// page of more than 32 numbered lines, more words than the token values allow, or no numbered
// line at all.
//
// Layouts: the page numbers may stand at the top of the pages or at their foot (then a page
// number ends its page), with or without form feeds; a firm's running footer that ends in
// "Page N" carries the page number. Two pages printed side by side are split into their
// pages, left before right; when the lines carry two line numbers but the second ones stand
// in no common column, the transcript is refused rather than half-imported.
ParsedTranscript parse_transcript(std::string_view text, const ImportOptions& options);
// The same for text in a single-byte code page (see transcript_input.h).
ParsedTranscript parse_transcript(std::string_view text, const ImportOptions& options, TranscriptEncoding encoding);

}  // namespace vbtx::importer
