#pragma once
// The line of one document in the selection menu's list.

#include <string>

#include "casefile/case_file.h"

namespace vbtx {

// Columns 2 to 80 of a document's line: the number right-aligned in 5, a space, the witness
// (18), a space, the volume (2), two spaces, the transcript date (8), two spaces, the first
// page, " to ", the last page (each left-aligned in 5), five spaces, "*" when the document is
// not yet merged into the master index (a space when it is), the drive (2) and the first 18
// characters of the document name.
std::string document_line(int number, const DocumentRecord& record);

// The master document's witness and date as row 1 shows them from column 41: two spaces, the
// witness, two spaces, the date and a space.
std::string master_document_caption(const DocumentRecord& record);

}  // namespace vbtx
