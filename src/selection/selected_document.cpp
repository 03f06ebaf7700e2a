/*
 * Reads a selected document's case record, trying the entry's number first and searching by serial
 * only when that does not match.
 */
#include "selection/selected_document.h"

#include <string>

#include "platform/file_lock.h"
#include "platform/run_time_error.h"

namespace vbtx {

DocumentRecord read_selected_document(const RecordFile& case_file, const SelectionEntry& entry) {
  if (entry.serial == 0) return read_document(case_file, entry.document_number);
  // One state of the case: no add or removal between finding the document and reading it.
  const FileLock reading(case_file, LockRegion::update, LockKind::shared);
  // The count is read afresh under the lock, so a number that now lies past the end leads to the
  // search instead of a read.
  const int count = read_case_header(case_file).document_count();
  if (entry.document_number >= 1 && entry.document_number <= count) {
    DocumentRecord record = read_document(case_file, entry.document_number);
    if (record.serial() == entry.serial) return record;
  }
  // If serial 42 was selected as number 7 and now stands at 6, record 7 shows another serial or is
  // past the end, and the search returns 6.
  const int now = find_serial(case_file, entry.serial);
  if (now == 0)
    throw RunTimeError(err::bad_record_number, std::source_location::current(),
                       case_file.path().string() + ": the document with serial " + std::to_string(entry.serial) +
                           " is no longer in the case");
  return read_document(case_file, now);
}

}  // namespace vbtx
