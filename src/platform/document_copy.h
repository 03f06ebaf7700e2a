#pragma once
// Copying one document file to its destination and checking the copy byte by byte, with the
// two 16,384-byte buffers of the mover.
//
// A copy never replaces anything. It is written to a temporary file beside the destination,
// forced to the disk and then given the destination's name by a rename that refuses an
// existing name, so a copy stopped half-way (a kill, a power cut) never leaves a part file
// under the destination's name. A destination that is already there and identical to the
// source (size and bytes) is a copy an earlier run made whole: it counts as copied. Any other
// file there is reported. A copy that fails half-way deletes what it wrote, and a verified
// copy has been forced to the disk, so a source may be deleted once its copy is verified.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace vbtx {

inline constexpr std::size_t copy_block_size = 16384;

// The two copy buffers; the mover keeps one pair for its whole run.
struct CopyBuffers {
  std::vector<std::uint8_t> first = std::vector<std::uint8_t>(copy_block_size);
  std::vector<std::uint8_t> second = std::vector<std::uint8_t>(copy_block_size);
};

// Creates `path` (the copy's temporary file) as a new file for writing and returns its
// descriptor, or -1 with errno set (EEXIST when something of that name is already there).
using CreateNewFile = std::function<int(const std::filesystem::path& path)>;
int create_new_file(const std::filesystem::path& path);
// Closes a descriptor that a CreateNewFile gave and removes the file it made.
void discard_new_file(int fd, const std::filesystem::path& path);

enum class CopyResult {
  copied,
  copied_before,       // the destination was already there, identical to the source
  same_file,           // the destination is the source itself: nothing to copy
  source_not_opened,   // the source cannot be opened for reading
  destination_exists,  // nothing was written
  destination_not_created,
  read_failed,   // the partial destination has been deleted
  write_failed,  // an error or a short write; the partial destination has been deleted
};

// Copies `source` to the new file `destination` block by block and forces it to the disk.
CopyResult copy_document_file(const std::filesystem::path& source, const std::filesystem::path& destination,
                              CopyBuffers& buffers, const CreateNewFile& create = create_new_file);

enum class VerifyResult {
  equal,
  source_not_opened,
  destination_not_opened,
  source_read_failed,       // the destination has been deleted
  destination_read_failed,  // the destination has been deleted
  different,                // lengths or contents differ; the destination has been deleted
};

// Whether `b` is a regular file of the same size and bytes as `a`.
bool same_file_contents(const std::filesystem::path& a, const std::filesystem::path& b, CopyBuffers& buffers);

// Reads both files block by block and compares them: equal lengths and contents are required.
VerifyResult verify_document_copy(const std::filesystem::path& source, const std::filesystem::path& destination,
                                  CopyBuffers& buffers);

}  // namespace vbtx
