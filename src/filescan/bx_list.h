#pragma once
// Reading BX.LST back, as every pick-list of the suite does: the four header lines are
// skipped, at most 99 further lines are taken, and the last line taken (the trailer of a
// complete listing) is dropped.

#include <filesystem>
#include <string>
#include <vector>

namespace vbtx {

inline constexpr int bx_list_max_entries = 99;

// The entry lines of a listing, in order. The reader starts a counter at -4 and reads while
// the file has lines and the counter is below 100, adding one before each line; lines read
// at a counter of 0 or less are skipped, the others stored, and the last one stored is
// dropped. A listing of more than 99 files therefore yields 99 entries. A missing file is
// error 53; a truncated one yields what it holds, less its last line.
std::vector<std::string> read_bx_list(const std::filesystem::path& listing);

// The same over the lines of a listing already in memory.
std::vector<std::string> bx_list_entries(const std::vector<std::string>& lines);

// The text of an entry before its first blank ("SMITH" of "SMITH    CAS ...").
std::string entry_base_name(const std::string& entry);

}  // namespace vbtx
