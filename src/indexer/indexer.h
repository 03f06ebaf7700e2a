#pragma once
// The indexer: merges one document's dictionary into a case's master case index, and the
// indexing run that merges every document of a case not yet in the index.
//
// What a merge does. Every word numbered 431 and above of the document's dictionary (the words
// that have occurrence chains; the common words 131-430 and the reserved numbers below them
// are left out, as are empty texts and texts holding the bytes 254 or 255, which an entry
// cannot carry) is merged into the master dictionary: a word not yet there gets an entry in its
// alphabetical place, and the item (serial, word number) joins the word's postings chain.
//
// Chains are kept so that adding an item costs one record: the record a word's entry names
// (the head) holds the chain's newest items, its free slots filled with padding items of serial
// -1, which readers skip; its link leads to older, full records. An item goes into the head's
// first free slot; when the head is full a new record is appended with the item, 30 padding
// items and a link to the old head, and the entry names the new record. An item that the head
// already holds is not added again, so a document whose merge was cut short can be merged
// again without doubling its items.
//
// The master dictionary is written anew, with entries packed into the blocks in byte order of
// their texts, into a temporary file beside the .DIC (created exclusively under a unique name,
// never through a link), which then takes the .DIC's place by a rename. A merge costs the
// master dictionary read in one read, walked once beside the document's sorted words and
// written in one write, plus the head record of each of the document's words read and written
// back once, whatever the size of the chains. The heads are read and written in runs: heads
// that lie less than a page apart go in one read and one write together with the records
// between them, which are written back as they were read. New records are appended in one
// write.
//
// Crash safety. The writes are ordered so that a crash or a power cut at any point leaves a
// .DIC and a .DIX that agree, and searches find what they found before the merge or what they
// find after it:
//  1. the new items and records are written to the .DIX, with records 1 and 2 set to a bridge
//     header that fits the old and the new dictionary alike (the larger count of blocks in use
//     and a group table of zeros, which readers do not use, so they look through every block),
//     and the .DIX is made durable. The old dictionary never names the appended records, and
//     the items added to existing heads carry the serial of a document whose master-index flag
//     is not yet 1, which searches do not take from the index;
//  2. the new dictionary is made durable, renamed over the .DIC and the folder synced;
//  3. records 1 and 2 get their final values and the .DIX is made durable again.
// Only after the merge has returned is the document's flag set in the case file (and made
// durable), so a flag of 1 always names a document whose items are durable in the index.
// A merge cut short is done again whole by the next indexing run.

// Record numbers are kept exact: a merge that would append a record beyond the largest record
// number a real holds exactly (2^24 - 1) fails with code 11 and changes nothing.
//
// Failure. Any failure before the new dictionary is in place ends the merge with its error
// code and undoes what was written: the items put into existing records are taken out again,
// appended records cut off, records 1 and 2 restored and the temporary dictionary removed, so
// the index is as it was before the call. A failure after that (the final header cannot be
// written) leaves the bridge header, which serves searches as well, and the error code.
// A damaged master dictionary (an entry without its byte 255, entries out of order or twice,
// a first record outside the .DIX) is code 7; a .DIX shorter than its two header records, or a
// head record that cannot be read, is code 10.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vbtx {

// The indexer's error codes.
namespace indexer_error {
inline constexpr int none = 0;
inline constexpr int open_document_dictionary = 1;
inline constexpr int read_document_dictionary_header = 2;
inline constexpr int read_document_dictionary = 3;
inline constexpr int close_document_dictionary = 4;
inline constexpr int delete_old_master_dictionary = 5;
inline constexpr int open_old_master_dictionary = 6;
inline constexpr int read_old_master_dictionary = 7;
inline constexpr int close_old_master_dictionary = 8;
inline constexpr int open_master_case_index = 9;
inline constexpr int read_master_case_index = 10;
inline constexpr int write_master_case_index = 11;
inline constexpr int close_master_case_index = 12;
inline constexpr int create_new_master_dictionary = 13;
inline constexpr int write_new_master_dictionary = 14;
inline constexpr int close_new_master_dictionary = 15;
inline constexpr int rename_new_master_dictionary = 16;
inline constexpr int last = 16;
}  // namespace indexer_error

// The message case maintenance shows for an error code 1 .. 16; empty for any other code.
std::string_view indexer_error_message(int code);

// The stages of a merge at which a test can make it fail, as a full disk or a broken file
// would: the hook is called at each stage and may throw a RunTimeError.
enum class IndexerStage {
  document_read,           // the document's dictionary is read
  master_read,             // the old master dictionary is read
  postings_written,        // items and appended records are in the .DIX
  new_dictionary_written,  // the temporary new dictionary is complete
  header_written,          // the bridge header is durable in the .DIX, the rename comes next
};
using IndexerFaultHook = std::function<void(IndexerStage)>;

// The indexer with its five arguments: the master dictionary (host path of case ID + ".DIC";
// the .DIX is the file of the same name with the extension ".DIX"), the document's dictionary
// (host path of its .D file), the document's serial, the work segment (kept for the call's
// form; the merge needs no segment of its own) and the error code it sets: 0 on success,
// otherwise 1 .. 16 (indexer_error).
void run_indexer(const std::filesystem::path& master_dictionary, const std::filesystem::path& document_dictionary,
                 std::int16_t serial, std::int16_t work_segment, std::int16_t& error_code);

// The memory a merge works in. A caller that merges many documents (the indexing run) keeps
// one workspace for all of them, so that the buffers of a merge (the master dictionary and its
// entries, the head records, the new dictionary) keep their capacity from one merge to the
// next instead of being allocated and cleared anew for each document. No data is carried
// from one merge to the next: every merge reads the files afresh.
class IndexerWorkspace {
 public:
  IndexerWorkspace();
  ~IndexerWorkspace();
  IndexerWorkspace(IndexerWorkspace&&) noexcept;
  IndexerWorkspace& operator=(IndexerWorkspace&&) noexcept;

  struct Buffers;

 private:
  std::unique_ptr<Buffers> buffers_;
  friend int merge_document(const std::filesystem::path&, const std::filesystem::path&, int, IndexerWorkspace&,
                            const IndexerFaultHook&);
};

// The same merge with a fault hook; returns the error code.
int merge_document(const std::filesystem::path& master_dictionary, const std::filesystem::path& document_dictionary,
                   int serial, const IndexerFaultHook& fault_hook = {});
// The same in a workspace kept by the caller.
int merge_document(const std::filesystem::path& master_dictionary, const std::filesystem::path& document_dictionary,
                   int serial, IndexerWorkspace& workspace, const IndexerFaultHook& fault_hook = {});

// One document the indexing run reaches: the line case maintenance shows for it, and how its
// merge ended.
struct IndexedDocument {
  int document = 0;  // number in the case
  std::string line;  // "Indexing " + drive + name + " vol " + volume + "  doc #" ... " words."
  int words = 0;     // the dictionary's word count - 430
  int error_code = 0;
};

struct IndexingRunResult {
  std::vector<IndexedDocument> documents;  // the documents merged or tried, in case order
  int indexed = 0;                         // documents merged successfully
  int error_code = 0;                      // 0, or the code that ended the run
  int failed_document = 0;                 // the number of the document that failed, or 0
  // Another program's run or purge holds the master index: nothing was merged or flagged.
  bool index_busy = false;
};

// Called with each document before its merge (with error_code 0) so that a screen can show
// the line, and again after it with the outcome.
using IndexingObserver = std::function<void(const IndexedDocument& document, bool finished)>;

// The indexing run over case `case_id` in `program_directory`: every document whose
// master-index flag is not 1, in case order, is merged; its flag is set to 1 after success;
// the first failure ends the run with that document's flag left 0. The run holds the master
// index for its whole length (casefile/master_index_lock.h); when another program's run or
// purge holds it, nothing is done and `index_busy` says so. Document names without a
// drive and without a leading backslash are found in `program_directory`. A missing case file
// is the run-time error 53.
IndexingRunResult index_case(const std::filesystem::path& program_directory, std::string_view case_id,
                             const IndexingObserver& observer = {}, const IndexerFaultHook& fault_hook = {});

}  // namespace vbtx
