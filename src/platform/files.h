#pragma once
// Whole-file operations with DOS error numbers: probes, delete, rename, text files, and the
// replacement of a whole file through a temporary file and a rename, so that a file is either
// the old one or the new one if the program is stopped half-way.

#include <filesystem>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace vbtx {

bool file_exists(const std::filesystem::path& path);

// Deletes a file; a missing file is error 53.
void remove_file(const std::filesystem::path& path, std::source_location place = std::source_location::current());

// Renames a file, replacing the destination.
void rename_file(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::source_location place = std::source_location::current());

// The bytes of a whole file; a missing file is error 53.
std::string read_file(const std::filesystem::path& path, std::source_location place = std::source_location::current());

// The lines of a text file without their CR LF or LF ends; a form feed stays in its line.
std::vector<std::string> read_text_lines(const std::filesystem::path& path,
                                         std::source_location place = std::source_location::current());

// Writes a whole file through "<name>.TMP~" and a rename over the old file. On a failure the
// temporary file is deleted and the old file is left as it was.
void replace_file(const std::filesystem::path& path, std::string_view content,
                  std::source_location place = std::source_location::current());

}  // namespace vbtx
