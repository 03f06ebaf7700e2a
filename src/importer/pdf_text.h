#pragma once
// The text layer of a PDF transcript, read with poppler in its physical layout: every line of
// a page as it stands on the page, its columns kept, so that line numbers, page numbers and
// pages printed side by side are found as in a text transcript.

#include <string>
#include <string_view>

namespace vbtx::importer {

// The pages of the PDF as UTF-8 text, one form feed after each page. Throws TranscriptRefused
// for a PDF that poppler cannot open, one that needs a password ("This PDF is encrypted: ..."),
// and one without text ("This PDF has no text to import (it is a scanned image).").
std::string pdf_transcript_text(std::string_view bytes);

}  // namespace vbtx::importer
