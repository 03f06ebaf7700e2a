#pragma once
// The case records of a volume that is converted again: every case of the program directory
// whose document list holds the volume is told that its master index no longer covers it
// (the indexed flag goes back to 0, so searches read the volume itself until the next
// indexing run), and its record gets the new page range and document information.

#include <filesystem>
#include <string>
#include <vector>

#include "importer/volume_files.h"

namespace vbtx::importer {

// Sets the indexed flag of the volume's record to 0 and gives the record a new serial (the
// case's next) in every case file (*.CAS) of `program_directory` that holds the volume whose
// .X file is `x_file`, each record rewritten in place under the case file's lock and made
// durable. Returns the cases, in upper case.
std::vector<std::string> reset_index_flags(const std::filesystem::path& program_directory,
                                           const std::filesystem::path& x_file, const FileFaultHook& hook);

// Writes the page range, date, reporter and firm of the .X file `x_file` into the volume's
// record in every case that holds it. The witness, which orders the case's documents, stays.
void update_case_records(const std::filesystem::path& program_directory, const std::filesystem::path& x_file,
                         const FileFaultHook& hook);

}  // namespace vbtx::importer
