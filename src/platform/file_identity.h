#pragma once
// The identity of a host file: two paths name the same file (through a hard link, a symbolic
// link or another spelling) exactly when their identities are equal, as
// std::filesystem::equivalent tells for one pair. Worked out once per file, it lets many files
// be compared through a set instead of pair by pair.

#include <filesystem>
#include <optional>
#include <string>

namespace vbtx {

// The device and file number of the file at `path` (symbolic links followed) as text; nothing
// when the file cannot be looked at (it is missing, say).
std::optional<std::string> file_identity(const std::filesystem::path& path);

}  // namespace vbtx
