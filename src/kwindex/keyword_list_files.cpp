#include "kwindex/keyword_list_files.h"

#include "filescan/bx_list.h"
#include "filescan/filescan.h"
#include "platform/dos_path.h"

namespace vbtx {

std::vector<std::string> keyword_list_file_listing(const Session& session) {
  // The program directory is reached through a drive of its own, so the listing is of that
  // directory whatever the process's current directory is.
  const std::string directory = std::filesystem::absolute(session.program_directory).string();
  const SettingReader settings = session.settings;
  const DosPath paths([directory, settings](const std::string& name) -> std::optional<std::string> {
    if (name == "VBTX_DRIVE_P") return directory;
    return settings ? settings(name) : std::nullopt;
  });
  const std::filesystem::path listing = session.program_file(bx_list_name);
  write_bx_list(paths, "P:\\*.KWL", listing);
  return read_bx_list(listing);
}

}  // namespace vbtx
