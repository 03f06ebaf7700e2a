#pragma once
// The case record of a selected document, read as the case is now.
//
// The selection list names its documents by number (their positions in the case file) and
// by serial. Another station's add or removal moves documents to other numbers while a
// program runs on the selection, but a serial stays with its document; so the record is
// looked for by serial, at the document's number first.

#include "casefile/case_file.h"
#include "selection/selection_file.h"

namespace vbtx {

// The record of `entry`'s document in the open case file: the record at its number when that
// record has its serial (or when the serial is not known, 0), otherwise the record with its
// serial wherever it now stands. A document that is no longer in the case is error 63, bad
// record number, as a number past the end of the case is.
DocumentRecord read_selected_document(const RecordFile& case_file, const SelectionEntry& entry);

}  // namespace vbtx
