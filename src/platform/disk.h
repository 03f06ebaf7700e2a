#pragma once
// Facts about disks, folders and files that the standard library does not give: the free
// space of a file system, a regular file's length and time of last change, and whether a
// folder can be written or a file read. (Durable writes are in platform/files.h.)

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vbtx {

// The number of this process, for names that must differ between processes.
int current_process_id();

// Two paths name the same host file when their identities are equal (device and inode); an
// empty text for a path that does not exist.
std::string file_identity(const std::filesystem::path& path);

// The bytes an ordinary user can still write on the file system that holds `path`; nothing
// when the file system cannot tell.
std::optional<std::uint64_t> free_space(const std::filesystem::path& path);

struct RegularFile {
  std::uint64_t length = 0;
  std::time_t modified = 0;  // the time of the last write, in seconds since the epoch
};

// The length and time of `path` when it is a regular file (a symbolic link is followed);
// nothing when there is no such file or it is something else.
std::optional<RegularFile> regular_file(const std::filesystem::path& path);

// A path in the system's folder for temporary files that no other process and no earlier
// call of this process names: `prefix`, the process ID, a counter and `extension`. Nothing is
// created; a writer creates the file itself, exclusively.
std::filesystem::path temporary_file_path(std::string_view prefix, std::string_view extension);

// Whether this process may create files in the folder `folder`.
bool folder_writable(const std::filesystem::path& folder);

// Whether `path` can be opened for reading now.
bool file_readable(const std::filesystem::path& path);

}  // namespace vbtx
