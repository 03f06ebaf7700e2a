#pragma once
// The document list of the case file editor: one entry per document of the case file, in
// file order, with where its files lie and how large they are.
//
// An entry's files are found the way every program of the suite finds them (the record's
// drive field when its second character is ":", then the name field up to its first blank,
// then "." + kind letter + volume digits), so the mover copies exactly the files that the
// viewer and the reports read. The drive letter and path of an entry say the same place for
// the screen and the messages: "B" and "\DEPO\" for a record B: and \DEPO\SMITH; the current
// drive and directory for a record with no drive and no path; a relative path as it stands.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "casefile/case_file.h"
#include "platform/dos_path.h"

namespace vbtx {

inline constexpr const char* files_not_found_status = "File(s) not found.";

// The letters of the files that make up a moved document, in the order they are copied.
// The .Z file, which only marks that video material belongs to the document, goes with them
// when it is present (see moved_file_kinds).
inline constexpr char counted_file_kinds[4] = {'T', 'D', 'X', 'E'};

// The current directory as the mover shows it: the DOS drive letter (always C, the current
// drive) and the path of the process's working directory below the drive's root, upper case,
// beginning and ending with "\" ("\" for the root itself). A working directory outside the
// drive's root cannot be written as a DOS path and shows as ".\".
struct CurrentDirectory {
  char drive = 'C';
  std::string path = "\\";
};
CurrentDirectory current_directory(const DosPath& dos);

struct DocumentEntry {
  bool selected = false;
  std::string id;  // the name field after its last "\" or ":"
  int volume = 0;  // the numeric value of the volume field
  char drive_letter = 'C';
  std::string path;            // always ends with "\"
  std::uint64_t size = 0;      // bytes of the .T, .D, .X and .E files found
  bool files_missing = false;  // one of those four cannot be found

  // The record's own DOS base name (drive and name up to the first blank) and the volume
  // digits: what the files are opened by.
  std::string record_base;
  std::string volume_digits;

  // "File(s) not found." or empty.
  std::string status() const { return files_missing ? files_not_found_status : ""; }
  // The size in KB, rounded up: 1 byte is 1 KB, 2,048 bytes are 2 KB, 0 bytes are 0 KB.
  long kilobytes() const { return static_cast<long>((size + 1023) / 1024); }
};

// The entry of one document record; the size and status are not filled in.
DocumentEntry make_document_entry(const DocumentRecord& record, const CurrentDirectory& current);

// The DOS name of one file of the entry as the suite opens it: record base + "." + kind +
// volume digits ("B:\DEPO\SMITH.T2").
std::string record_file_name(const DocumentEntry& entry, char kind);

// The source path as the messages show it: drive letter + ":" + path + ID + "." + kind +
// volume digits ("B:\DEPO\SMITH.T2").
std::string source_path_text(const DocumentEntry& entry, char kind);

// The destination path of one file: the destination + ID + "." + kind + volume digits.
std::string destination_path_text(std::string_view destination, const DocumentEntry& entry, char kind);

// Adds up the lengths of the entry's .T, .D, .X and .E files and sets files_missing when one
// of them cannot be found (a name that cannot be mapped to the host counts as not found).
void measure_document_files(DocumentEntry& entry, const DosPath& dos);

// The kinds to move for this entry: .T, .D, .X and .E, then .Z when it exists at the source.
std::vector<char> moved_file_kinds(const DocumentEntry& entry, const DosPath& dos);

// The sum over the selected entries of their KB.
long total_selected_kilobytes(const std::vector<DocumentEntry>& entries);

// The name field a moved document gets: the destination without its drive (the text after
// its ":", if any) followed by the ID. Its drive field is the destination's drive letter in
// upper case and ":" when the destination has one, otherwise two spaces.
std::string moved_name_field(std::string_view destination, const DocumentEntry& entry);
std::string moved_drive_field(std::string_view destination);

// Rewrites the drive and name fields of a moved document's record (bytes 3-22 blanked, then
// filled as above); the volume and every other field stay as they are.
void rewrite_moved_record(DocumentRecord& record, std::string_view destination, const DocumentEntry& entry);

}  // namespace vbtx
