#pragma once
// HELP.DAT: the help page that the selection menu hands to the screen routines for the
// viewer's help key. The file is a text file of exactly 25 lines; each becomes one screen
// row, padded with spaces to 80 characters or cut there, every character with attribute 02h.

#include <filesystem>
#include <optional>
#include <string>

namespace vbtx {

inline constexpr const char* help_file_name = "HELP.DAT";
inline constexpr std::uint8_t help_page_attribute = 0x02;

// The 4000-byte screen image of a HELP.DAT (character and attribute for each cell, row by
// row), or nothing when the file does not exist. A file of fewer than 25 lines is the
// run-time error 62 (input past end); lines after the 25th are not part of the page.
std::optional<std::string> read_help_page(const std::filesystem::path& path);

}  // namespace vbtx
