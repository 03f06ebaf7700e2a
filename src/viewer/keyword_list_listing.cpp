/*
 * Lists the keyword list files by pointing drive P at the program directory, having the scan write
 * its listing file and reading that back.
 */
#include "viewer/keyword_list_listing.h"

#include "filescan/bx_list.h"
#include "filescan/filescan.h"

namespace vbtx {

std::vector<std::string> keyword_list_file_listing(const std::filesystem::path& program_directory,
                                                   const SettingReader& settings,
                                                   const std::filesystem::path& listing) {
  const std::string directory = std::filesystem::absolute(program_directory).string();
  const DosPath paths([directory, settings](const std::string& name) -> std::optional<std::string> {
    // Answered before the caller's settings are asked, so a P drive set there cannot redirect the
    // scan.
    if (name == "VBTX_DRIVE_P") return directory;
    return settings ? settings(name) : std::nullopt;
  });
  write_bx_list(paths, "P:\\*.KWL", listing);
  return read_bx_list(listing);
}

}  // namespace vbtx
