#pragma once
// CASEMOVE, the case file editor: moves the document files of selected documents of a case to
// one destination drive and directory, checks every copy byte by byte and rewrites the drive
// and name fields of the moved documents' records.
//
// The case file stays open for exclusive use for the whole run, so no other mover works on it
// meanwhile. Data stay safe at every step: a document's record is rewritten only after all of
// its files are copied, forced to the disk and verified, and its source files are deleted only
// after the record has reached the disk. A failure leaves the failing document's sources and
// record as they were; the files of it already copied stay at the destination.

#include <filesystem>
#include <string>

#include "platform/console.h"
#include "platform/document_copy.h"
#include "platform/dos_path.h"

namespace vbtx {

struct CasemoveOptions {
  // The case file as named on the command line, ".CAS" already added (case_file_argument).
  std::string case_file_name;
  // Maps the DOS names of the case file, the documents and the destination to the host.
  DosPath dos;
  // How destination files (and the destination test file) are created.
  CreateNewFile create_file = create_new_file;
};

enum class CasemoveEnd {
  exited,           // F10
  case_file_error,  // the case file could not be opened, read or updated
};

// Runs the program on `console` until the user leaves it or a case file error ends it; the
// screen is then cleared and the cursor shown.
CasemoveEnd run_casemove(Console& console, const CasemoveOptions& options);

// The host path of the case file name: a name with "/" is taken as a host path, any other
// as a DOS name (drive letters through the DOS path settings). Found without regard to case.
std::filesystem::path case_file_host_path(const std::string& name, const DosPath& dos);

}  // namespace vbtx
