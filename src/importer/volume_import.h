#pragma once
// Importing one transcript as a document volume: reading the text, converting it and writing
// the file set NAME.Xv, .Tv, .Dv and an empty annotation file .Ev.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "importer/import_options.h"
#include "importer/transcript_parser.h"

namespace vbtx::importer {

struct ImportSummary {
  std::string base_name;  // in upper case
  int volume = 0;
  int first_page = 0;
  int last_page = 0;
  int lines_per_page = 0;
  int numbered_lines = 0;
  int words = 0;          // dictionary words besides the common words
  std::vector<Repair> repairs;
  std::vector<std::filesystem::path> files;  // the files written
  bool annotations_kept = false;  // a replaced volume's annotation file was kept
};

// A document base name: 1 to 8 characters, letters, digits, "-" and "_" (the volume makes the
// extension). Returns the reason when the name is refused, or "".
std::string check_base_name(std::string_view name);

// Converts `text` and writes the file set into `directory` (created when missing). Throws
// TranscriptRefused when the transcript or the name does not fit; nothing is written then,
// and a failing write leaves no part of the new set behind (existing files stay as they were).
// An existing set of the same name and volume is refused unless options.replace is set.
ImportSummary import_transcript_text(std::string_view text, const std::filesystem::path& directory,
                                     std::string_view base_name, int volume, const ImportOptions& options);

// The same for a transcript file. A file that cannot be read is a RunTimeError (53 when it is
// missing).
ImportSummary import_transcript_file(const std::filesystem::path& transcript, const std::filesystem::path& directory,
                                     std::string_view base_name, int volume, const ImportOptions& options);

}  // namespace vbtx::importer
