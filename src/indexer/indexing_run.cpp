// The indexing run over a case: every document not yet in the master case index is merged
// in case order, and its master-index flag set once the merge has succeeded.

#include <algorithm>
#include <set>

#include "casefile/case_file.h"
#include "casefile/master_index.h"
#include "casefile/master_index_lock.h"
#include "casesetup/case_setup.h"
#include "indexer/indexer.h"
#include "platform/byte_order.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/run_time_error.h"
#include "viewer/dictionary.h"

namespace vbtx {

namespace fs = std::filesystem;

namespace {

// The dictionary's word count - 430, as the run reports it: bytes 8-9 of the .D file (the
// block's word count behind the 7-byte image header). A file that cannot be read gives 0;
// the merge then reports why.
int reported_words(const fs::path& d_file) {
  try {
    RecordFile file(d_file, 9, RecordFile::Mode::input);
    const auto record = file.read(1);
    return get_int16(record.data() + 7) - dictionary_file::common_words_end;
  } catch (const RunTimeError&) {
    return 0;
  }
}

// A number as the run prints it: decimal with a blank before and after.
std::string spaced(long n) { return " " + std::to_string(n) + " "; }

}  // namespace

IndexingRunResult index_case(const fs::path& program_directory, std::string_view case_id,
                             const IndexingObserver& observer, const IndexerFaultHook& fault_hook) {
  IndexingRunResult result;
  const std::string case_name = upper_case(case_id) + case_file_extension;
  const auto case_path = find_case_blind(program_directory, case_name);
  if (!case_path) throw RunTimeError(err::file_not_found, std::source_location::current(), case_name);
  RecordFile case_file(*case_path, case_layout::record_length);
  const fs::path master_dictionary = master_dictionary_path(program_directory, case_id);

  // The run holds the master index for its whole length; another station's run or purge
  // meanwhile leaves everything as it is.
  const auto hold = MasterIndexHold::try_take(master_index_path(program_directory, case_id));
  if (!hold) {
    result.index_busy = true;
    return result;
  }

  // A new dictionary that a run stopped by a crash left behind is removed: while the run holds
  // the master index no other program writes one.
  remove_stale_temporaries(master_dictionary);

  // Documents are taken from the case file as it is now, one at a time, and flagged by
  // serial: another station may add or remove documents while the run goes on. A document
  // seen twice (moved behind the run's position by an add) is merged once.
  std::set<int> tried;
  IndexerWorkspace workspace;
  for (int i = 1; i <= read_case_header(case_file).document_count(); ++i) {
    DocumentRecord record = read_document(case_file, i);
    if (record.master_index_flag() == 1 || !tried.insert(record.serial()).second) continue;
    IndexedDocument document;
    document.document = i;
    const std::string drive = record.file_drive();
    const std::string name = record.base_name().substr(drive.size());
    const std::string volume = record.volume_digits();
    const fs::path d_file = DosPath().program_file(program_directory, record.document_file('D'));
    document.words = reported_words(d_file);
    document.line = "Indexing " + drive + name + " vol " + volume + "  doc #" + spaced(i) + "   " +
                    spaced(document.words) + " words.";
    if (observer) observer(document, false);
    document.error_code = merge_document(master_dictionary, d_file, record.serial(), workspace, fault_hook);
    if (document.error_code == indexer_error::none) {
      // The merge has made its items durable; the flag that promises them follows. A document
      // removed meanwhile keeps its postings, which readers skip by serial.
      mark_indexed_with_serial(case_file, record.serial());
      make_durable(case_file);
      ++result.indexed;
    }
    result.documents.push_back(document);
    if (observer) observer(document, true);
    if (document.error_code != indexer_error::none) {
      result.error_code = document.error_code;
      result.failed_document = i;
      break;
    }
  }
  return result;
}

}  // namespace vbtx
