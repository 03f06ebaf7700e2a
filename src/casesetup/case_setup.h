#pragma once
// The case-level operations of case maintenance without their screens, shared by the case
// maintenance program, the `vbtx case` commands and the demo installation: establishing a new
// case, adding a document to a case, and the lines of the document listing.
//
// Every function works in a program directory: the case files (ID + ".CAS", ".DIC", ".DIX"),
// the control file VBTX.CTL and the selection file VBTX.SEL lie there, and document names
// without a drive and without a leading backslash are found there. Files are opened for one
// operation and closed again; a program that keeps the selection in memory clears its own
// copy after an operation that empties the selection file.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "casefile/case_file.h"
#include "casefile/master_index.h"

namespace vbtx {

// --- Establishing a case -------------------------------------------------------------------

enum class EstablishOutcome {
  created,
  invalid_id,         // empty, longer than 8 characters, or holding a space, a period or ":"
  invalid_file_name,  // ID + ".TMP" is not a file name the system accepts
  cannot_create,      // ID + ".TMP" cannot be made in the folder (write-protected, full)
  already_exists,     // ID + ".CAS", ".DIC" or ".DIX" exists
  invalid_title,      // empty
};

// Whether case ID `id` exists in the folder: its case file is there, or a .DIC or .DIX of
// that name holds anything but the empty master index a stopped `case new` leaves.
bool case_id_taken(const std::filesystem::path& program_directory, std::string_view id);

struct EstablishResult {
  EstablishOutcome outcome = EstablishOutcome::created;
  std::string case_id;             // in upper case
  std::string message;             // the message line's text for the outcome
  CaseHeader header;               // the header read back (created only)
  MasterIndexHeader index_header;  // records 1 and 2 read back (created only)
};

// Establishes case `id` with `title`: the ID is turned into upper case and checked, the test
// file ID + ".TMP" made and deleted, the three files of the case must all be absent; then the
// case file is created with its new header, the case record of VBTX.CTL written (a default
// control file is made first when there is none), the selection emptied and the empty master
// index created. Nothing is written unless every check passes.
EstablishResult establish_case(const std::filesystem::path& program_directory, std::string_view id,
                               std::string_view title);

// --- Eliminating a case ------------------------------------------------------------------

enum class EliminateOutcome {
  deleted,     // all three files were deleted
  in_use,      // another program has one of them open: nothing was deleted
  incomplete,  // a file was missing or could not be deleted; the others were deleted
};

// Deletes ID + ".CAS", ".DIC" and ".DIX" of `program_directory`, in this order. Each file is
// first opened exclusively, as DOS file sharing refuses to delete a file another program
// holds: when one of them is open in another program (a suite working on the case at another
// station, the case file editor), none is deleted. A missing file is noted and the others are
// still deleted.
EliminateOutcome eliminate_case(const std::filesystem::path& program_directory, std::string_view case_id);

// --- Adding a document ---------------------------------------------------------------------

enum class AddOutcome {
  added,
  invalid_id,      // the document ID rules
  invalid_volume,  // not 1 .. 99
  no_case,         // the case file does not exist
  file_not_found,  // the document's .X file does not exist
  duplicate,       // the case already holds the document
};

struct AddResult {
  AddOutcome outcome = AddOutcome::added;
  std::string message;
  int document = 0;  // the new document's number in the case
  DocumentRecord record;
};

// Whether two records name one host file set: the same .X name, or .X names that lead to the
// same file in `program_directory` (DOC and \TMP\CASES\DOC, a path through a link). The
// duplicate test of every add.
SameDocument same_host_files(const std::filesystem::path& program_directory);

// Splits and checks a typed document ID: at most 18 characters without a drive, the first ":"
// in position 2 (a drive) and at most 18 characters behind it, no space and no period. Letters
// a-z become upper case. Returns false when the ID is refused.
bool split_document_id(std::string_view id, std::string& drive, std::string& name);

// Reads the document information from the first records of its .X file: firm, case name,
// witness (in upper case), date, reporter, the page texts and their numeric values (from
// record 5 when the first-page text gives 0).
struct DocumentInformation {
  std::string firm, case_name, witness, date, reporter, first_page_text, last_page_text;
  int first_page = 0, last_page = 0;
};
DocumentInformation read_document_information(const std::filesystem::path& x_file);

// The new case file record of a document: its drive field, name and volume, and the
// information its .X file gives (DocumentRecord::make_new).
DocumentRecord make_document_record(std::string_view drive, std::string_view name, int volume,
                                    const DocumentInformation& info);

// Adds document `id` volume `volume` to case `case_id`: the ID is checked and split, the .X
// must exist, its information is read, a document with the same .X name is refused, the record
// goes into its sorted place with the case's next serial and flag 0, the selection is emptied
// and the annotation file prepared.
AddResult add_document_to_case(const std::filesystem::path& program_directory, std::string_view case_id,
                               std::string_view id, int volume);

// Adds the documents (ID and volume) in turn as add_document_to_case adds each, with the case
// file read and rewritten once for all (case add --all): one result a document, in order. A
// document refused (a bad ID, a missing .X, one already in the case or named twice) is left
// out and the others are added.
std::vector<AddResult> add_documents_to_case(const std::filesystem::path& program_directory, std::string_view case_id,
                                             const std::vector<std::pair<std::string, int>>& documents);

// --- The document listing ------------------------------------------------------------------

// The column header of the listing screen.
inline constexpr const char* document_listing_header =
    "       WITNESS           VOL#  T-DATE   -- PAGES --        FILENAME            ";

// One document's line as the listing screen shows it from column 2: number (5), witness,
// volume, date, pages, the index mark ("*" when the master-index flag is not 1), drive, name.
std::string document_listing_line(int number, const DocumentRecord& record);

// The lines of every document of an open case file, in case order.
std::vector<std::string> document_listing(const RecordFile& case_file);

}  // namespace vbtx
