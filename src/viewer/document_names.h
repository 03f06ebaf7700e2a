#pragma once
// Names of the files of a document set. A document is one volume of a transcript; its files
// share a base name and are told apart by a letter for the kind and the volume number:
// base name SMITH, volume 2 give SMITH.X2, SMITH.T2, SMITH.E2, SMITH.D2 and SMITH.Z2.

#include <filesystem>
#include <source_location>
#include <string>
#include <string_view>

namespace vbtx {

// The letters of the file kinds.
namespace document_file {
inline constexpr char x = 'X';  // header, page table, occurrence chains
inline constexpr char t = 'T';  // the text as a stream of tokens
inline constexpr char e = 'E';  // annotations
inline constexpr char d = 'D';  // dictionary
inline constexpr char z = 'Z';  // present when video material belongs to the document
}  // namespace document_file

// "SMITH" + kind 'X' + volume 2 -> "SMITH.X2". The volume is written as decimal digits without
// a sign or blank.
std::string document_file_name(std::string_view base_name, char kind, int volume);

// The base name of a document as its case file record gives it: the name field up to its first
// blank, with the two-character drive field in front when its second character is ":".
std::string document_base_name(std::string_view drive_field, std::string_view name_field);

// The volume of a case file record's volume field: the text converted to a number (leading
// blanks allowed, as the DOS VAL does) and written back as digits.
int document_volume(std::string_view volume_field);

// The host path of one file of a document set. `base` is the host path of the base name
// (a directory and the name, e.g. /cases/B/SMITH). An existing file is found without regard to
// case; a missing one is given with its name in upper case.
std::filesystem::path document_file_path(const std::filesystem::path& base, char kind, int volume);

class RecordFile;

// Opens an existing file of a document set for reading and writing, or for reading only when
// writing is not permitted (a write-protected disk): readers work on either, and a write to a
// read-only file is then error 70. A missing file is error 53.
RecordFile open_document_file(const std::filesystem::path& path, std::size_t record_length,
                              std::source_location place = std::source_location::current());

}  // namespace vbtx
