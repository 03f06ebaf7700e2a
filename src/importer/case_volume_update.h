#pragma once
// The case records of volumes that are converted again: every case of the program directory
// whose document list holds one of them is told that its master index no longer covers it
// (the indexed flag goes back to 0, so searches read the volume itself until the next
// indexing run), and its record gets the new page range and document information. The
// volumes of one command's group are handled in one pass over the case files: each case file
// is read, changed and made durable once for all of them, under its lock.

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "importer/volume_files.h"

namespace vbtx::importer {

// Sets the indexed flag of each volume's record to 0 and gives the record a new serial (the
// case's next) in every case file (*.CAS) of `program_directory` that holds one of the volumes
// whose .X files are `x_files`, each record rewritten in place under the case file's lock and
// the file made durable. Returns, for each volume in the order given, the cases that hold it,
// in upper case.
std::vector<std::vector<std::string>> reset_index_flags(const std::filesystem::path& program_directory,
                                                        std::span<const std::filesystem::path> x_files,
                                                        const FileFaultHook& hook);
std::vector<std::string> reset_index_flags(const std::filesystem::path& program_directory,
                                           const std::filesystem::path& x_file, const FileFaultHook& hook);

// Writes the page range, date, reporter and firm of each .X file of `x_files` into its
// volume's record in every case that holds it. The witness, which orders the case's
// documents, stays.
void update_case_records(const std::filesystem::path& program_directory, std::span<const std::filesystem::path> x_files,
                         const FileFaultHook& hook);
void update_case_records(const std::filesystem::path& program_directory, const std::filesystem::path& x_file,
                         const FileFaultHook& hook);

}  // namespace vbtx::importer
