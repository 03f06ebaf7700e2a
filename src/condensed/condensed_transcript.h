#pragma once
// The condensed transcript of one document as a PDF: several transcript pages on each sheet,
// each page in a frame with its printed page number above it and its line numbers at its left,
// the case title and the witness at the head of every sheet and "Page X of Y" at its foot;
// then the word index of the volume in columns, and on request the annotations.
//
// Pages the volume does not have text for (the gaps of a transcript whose page numbers jump)
// take no frame; every other page keeps its printed number. The text is drawn in the
// monospaced face at the largest size at which the longest line of the volume fits its frame
// and every line of the fullest page fits its height.

#include <filesystem>
#include <string>

#include "pdf/pdf_writer.h"

namespace vbtx {

class Document;

struct CondensedOptions {
  int pages_per_sheet = 4;  // 4 (two columns of two), 2 (one above the other) or 1
  bool word_index = true;
  // Annotated lines marked in the frame's margin ([X] cross-reference, [I] issue, [N] note;
  // several kinds as [XIN]) and an appendix of every annotation in page order.
  bool annotations = false;
  std::string title;  // code page 437; the document's case name when empty
  pdf::PageSize sheet = pdf::us_letter;
};

struct CondensedResult {
  int sheets = 0;             // in the file
  int transcript_sheets = 0;  // ceil(pages with text / pages per sheet)
  int index_sheets = 0;
  int appendix_sheets = 0;
  int pages = 0;  // transcript pages drawn
  int index_words = 0;
  int annotations = 0;  // listed in the appendix
};

// Writes the condensed transcript of `document` to `pdf_file` (see pdf_writer.h for how the
// file is written and how a failure is reported).
CondensedResult write_condensed_transcript(const Document& document, const std::filesystem::path& pdf_file,
                                           const CondensedOptions& options);

}  // namespace vbtx
