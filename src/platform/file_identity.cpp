/*
 * Builds a file's identity from stat() as device and inode, the colon keeping 1:23 and 12:3 apart.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>

namespace vbtx {

std::optional<std::string> file_identity(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

}  // namespace vbtx
