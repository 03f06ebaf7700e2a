/*
 * Puts single questions to the host through POSIX calls and keeps no answer: each call looks
 * again, so a result describes only the moment it was taken. A failed statvfs, stat, access or
 * open comes back as an empty optional, an empty text or false, without the reason.
 */
#include "platform/disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace vbtx {

std::optional<std::uint64_t> free_space(const std::filesystem::path& path) {
  struct statvfs info {};
  if (::statvfs(path.c_str(), &info) != 0) return std::nullopt;
  // f_bavail counts blocks of f_frsize bytes; 2,000,000 blocks of 4096 give 8,192,000,000, so both
  // are widened before the multiplication.
  return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

std::optional<RegularFile> regular_file(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return RegularFile{static_cast<std::uint64_t>(st.st_size), st.st_mtime};
}

std::filesystem::path temporary_file_path(std::string_view prefix, std::string_view extension) {
  // Atomic, so threads calling at once get different numbers: "a" and ".t" in process 120 give
  // a120-0.t, then a120-1.t.
  static std::atomic<unsigned> counter{0};
  const std::string name =
      std::string(prefix) + std::to_string(::getpid()) + "-" + std::to_string(counter++) + std::string(extension);
  return std::filesystem::temp_directory_path() / name;
}

bool folder_writable(const std::filesystem::path& folder) { return ::access(folder.c_str(), W_OK) == 0; }

bool file_readable(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

int current_process_id() { return static_cast<int>(::getpid()); }

std::string file_identity(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

}  // namespace vbtx
