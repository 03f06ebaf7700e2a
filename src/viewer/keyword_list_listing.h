#pragma once
// The listing of the keyword list files of the program directory, as the Load commands of the
// keyword list editors show it in their pick-list.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_path.h"

namespace vbtx {

// Runs FILESCAN for *.KWL of the program directory into the listing file (the program
// directory's BX.LST) and reads the listing back: the entry lines (at most 99), each beginning
// with the list's name. The drive settings are those of the run; the program directory is
// reached through a drive of its own, so the listing is of that directory whatever the
// process's current directory is. A listing that cannot be made throws RunTimeError.
std::vector<std::string> keyword_list_file_listing(const std::filesystem::path& program_directory,
                                                   const SettingReader& settings, const std::filesystem::path& listing);

}  // namespace vbtx
