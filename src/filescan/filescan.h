#pragma once
// The directory lister: the sorted list of the ordinary files that match one DOS wildcard
// pattern, as the listing BX.LST that the suite's pick-lists read.
//
// A listing is four header lines of 49 spaces, one 39-column entry line per file and one
// trailer line of 49 spaces, every line ended by CR LF:
//
//   columns 1-9 base name, 10-13 extension, 14-22 size, 24-31 MM-DD-YY, 34-38 hh:mm, 39 a/p
//   "AB       C        1234 03-15-91   1:05p"
//
// The host's files are seen as DOS would see them: only regular files (a link counts as the
// file it names); directories, and names beginning with a dot, which count as hidden, are
// never listed; names are listed in upper case; names that are not 8.3 names are left out.
// Two host names that differ only in case are listed once.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_path.h"

namespace vbtx {

inline constexpr const char* bx_list_name = "BX.LST";
inline constexpr std::size_t listing_frame_width = 49;  // header and trailer lines
inline constexpr std::size_t listing_entry_width = 39;
inline constexpr int listing_header_lines = 4;

// One directory entry as the find-first service gives it: the 8.3 name with its dot, the
// size and the packed date and time of the last write.
struct FileEntry {
  std::string name;  // upper case, "AB.C"
  std::uint64_t size = 0;
  std::uint16_t wr_date = 0;  // bits 0-4 day, 5-8 month, 9-15 years since 1980
  std::uint16_t wr_time = 0;  // bits 0-4 seconds / 2, 5-10 minute, 11-15 hour
};

// Packs a local date and time the way the directory stores them. Years before 1980 become
// 1 January 1980 and years after 2107 become 31 December 2107.
std::uint16_t pack_dos_date(int year, int month, int day);
std::uint16_t pack_dos_time(int hour, int minute, int second);

// DOS matching of an 8.3 name against the last component of a pattern: name part and
// extension part are matched separately and without regard to case; "*" matches the rest of
// its part (characters after it in the part are ignored); "?" matches any one character, or
// nothing at the end of a part. A pattern without a dot matches only names without an
// extension.
bool dos_pattern_matches(std::string_view pattern, std::string_view name);

// The ordinary files that match `pattern` (an optional drive and directory and wildcards in
// the last component; empty means "*.*"), sorted by the whole name, dot included, byte by
// byte. A drive that is not mapped or a directory that does not exist gives no files. The
// pattern is used whole, however long: a long directory in front of "*.X*" is not cut.
std::vector<FileEntry> find_files(const DosPath& paths, std::string_view pattern);

// One entry line, 39 characters, without its line end.
std::string format_listing_entry(const FileEntry& entry);

// The whole listing for the entries given, CR LF after every line.
std::string format_listing(const std::vector<FileEntry>& entries);

// FILESCAN: the listing of the files matching `pattern` (empty = "*.*").
std::string filescan(const DosPath& paths, std::string_view pattern);

// Runs FILESCAN with its output into `listing` (BX.LST of the current directory by default),
// replacing the file as a whole. This is what the suite calls instead of a command shell.
void write_bx_list(const DosPath& paths, std::string_view pattern, const std::filesystem::path& listing = bx_list_name);

}  // namespace vbtx
