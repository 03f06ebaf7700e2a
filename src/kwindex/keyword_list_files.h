#pragma once
// The keyword list files of the program directory, as the Load command lists them.

#include <string>
#include <vector>

#include "selection/session.h"

namespace vbtx {

// Runs FILESCAN for *.KWL of the program directory into its BX.LST and reads the listing
// back: the entry lines (at most 99), each beginning with the list's name.
std::vector<std::string> keyword_list_file_listing(const Session& session);

}  // namespace vbtx
