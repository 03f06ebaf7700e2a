#pragma once
// The pick-list of keyword list files that the Load commands of the viewer and the report
// programs (and the viewer's Erase) show.

#include <filesystem>
#include <optional>

#include "platform/console.h"
#include "screen/saved_screens.h"
#include "selection/session.h"

namespace vbtx {

// Lists the keyword list files of the program directory (through BX.LST) in the box of rows 5
// to 22, columns 11 to 26, titled "Keyword lists:", and returns the file of the chosen list.
// Nothing when the user leaves the list or the chosen entry names no list. A listing that
// cannot be made is an empty one. The file may have gone since the listing: the caller
// decides what then happens.
std::optional<std::filesystem::path> pick_keyword_list_file(Session& session, Console& console, ScreenStack& stack);

}  // namespace vbtx
