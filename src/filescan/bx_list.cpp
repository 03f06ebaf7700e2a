/*
 * Picks the file entries out of a listing by counting lines, whatever their text.
 */
#include "filescan/bx_list.h"

#include "platform/files.h"

namespace vbtx {

std::vector<std::string> bx_list_entries(const std::vector<std::string>& lines) {
  std::vector<std::string> entries;
  int counter = -4;
  for (const auto& line : lines) {
    if (counter >= 100) break;
    ++counter;
    if (counter > 0) entries.push_back(line);
  }
  if (!entries.empty()) entries.pop_back();
  return entries;
}

std::vector<std::string> read_bx_list(const std::filesystem::path& listing) {
  return bx_list_entries(read_text_lines(listing));
}

// Without a blank, find gives npos and the whole entry is returned.
std::string entry_base_name(const std::string& entry) { return entry.substr(0, entry.find(' ')); }

}  // namespace vbtx
