#pragma once
// Importing one transcript as a document volume: reading the text (or a PDF's text layer),
// converting it and writing the file set NAME.Xv, .Tv, .Dv and, when there is none yet, an
// empty annotation file .Ev.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "importer/annotation_flags.h"
#include "importer/import_options.h"
#include "importer/transcript_parser.h"
#include "importer/volume_commit.h"
#include "importer/volume_files.h"

namespace vbtx::importer {

struct ImportSummary {
  std::string base_name;  // in upper case
  int volume = 0;
  int first_page = 0;
  int last_page = 0;
  int lines_per_page = 0;
  int numbered_lines = 0;
  int words = 0;  // dictionary words besides the common words
  std::vector<Repair> repairs;
  std::vector<std::filesystem::path> files;      // the files of the volume
  bool annotations_kept = false;                 // the volume's existing annotation file was kept
  std::vector<LostAnnotation> lost_annotations;  // kept entries whose line is gone
  std::vector<std::string> cases;                // cases holding the replaced volume (indexed flag reset)
  std::string recovered;                         // what was done about an interrupted earlier import, or ""
  // With ImportOptions::defer_commit: the new files, written and not yet in place, for
  // commit_volumes (which also finds the cases then).
  std::optional<PendingVolume> pending;
};

// A document base name: 1 to 8 characters, letters, digits, "-" and "_" (the volume makes the
// extension). Returns the reason when the name is refused, or "".
std::string check_base_name(std::string_view name);

// Reads a transcript's bytes: a PDF's text layer, or text in any of the encodings of
// transcript_input.h; then converts it (see parse_transcript).
ParsedTranscript parse_transcript_bytes(std::string_view bytes, const ImportOptions& options);

// Converts the transcript `bytes` and writes the file set into `directory` (created when
// missing). Throws TranscriptRefused when the transcript or the name does not fit; nothing is
// written then. An existing set of the same name and volume is refused unless
// options.replace is set.
//
// Writing: the new .X, .T and .D (and .E when the volume has none) go to durable temporary
// files first, with a journal naming them when they replace a volume; then commit_volumes
// puts them in place (volume_commit.h). The annotation file of an existing volume is never
// written: its entries set the line flags and page markers of the new .T, and entries whose
// line the new text does not have are listed in the summary. Before the first rename every
// case of options.program_directory that holds the volume gets its indexed flag reset to 0;
// after the renames its record gets the new page range and information. A failure before the
// new volume is complete leaves the old volume (or none) as it was (VolumeNotWritten with
// replaced_nothing); a stop after it is finished by the next import of the same volume, which
// completes the renames. With options.defer_commit the temporaries are written without a sync
// and returned in ImportSummary::pending, for the caller to commit with others.
ImportSummary import_transcript_text(std::string_view bytes, const std::filesystem::path& directory,
                                     std::string_view base_name, int volume, const ImportOptions& options,
                                     const FileFaultHook& hook = {});

// The same for a transcript file, which is mapped into memory while it is converted (a file
// that another program shortens meanwhile is outside what this supports). A file that cannot
// be read is a RunTimeError (53 when it is missing, 75 for a folder).
ImportSummary import_transcript_file(const std::filesystem::path& transcript, const std::filesystem::path& directory,
                                     std::string_view base_name, int volume, const ImportOptions& options,
                                     const FileFaultHook& hook = {});

// Finishes or undoes an import of the volume that was stopped half-way: with its journal
// present the remaining renames are done and the case records updated; without one, stray
// temporary files of the volume are removed. Returns what was done, or "" when nothing was
// left over.
std::string recover_interrupted_import(const std::filesystem::path& directory, std::string_view base_name, int volume,
                                       const std::filesystem::path& program_directory, const FileFaultHook& hook = {});

}  // namespace vbtx::importer
