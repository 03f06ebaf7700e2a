#pragma once
// A file opened for reading only, for readers that must never create or change what they read
// (a search in a folder the user may not write to). It is never created; like a shared
// RecordFile open it takes the shared open lock, so it is refused with error 75 while another
// program holds the file exclusively. Reads are by byte offset; bytes past the end of the file
// read as zero bytes, as the run time pads a short record.

#include <cstdint>
#include <filesystem>
#include <source_location>

namespace vbtx {

class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  // A missing file is error 53, a directory or a file held exclusively error 75.
  explicit ReadOnlyFile(const std::filesystem::path& path,
                        std::source_location place = std::source_location::current());
  ReadOnlyFile(ReadOnlyFile&& other) noexcept;
  ReadOnlyFile& operator=(ReadOnlyFile&& other) noexcept;
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  ~ReadOnlyFile();

  bool is_open() const { return fd_ >= 0; }
  const std::filesystem::path& path() const { return path_; }
  // The size of the file when it was opened.
  std::uint64_t size() const { return size_; }
  // Reads `length` bytes at `offset` into `out`; what lies past the end reads as zero bytes
  // (also when the file was shortened since it was opened).
  void read_at(std::uint64_t offset, std::uint8_t* out, std::size_t length,
               std::source_location place = std::source_location::current()) const;

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::filesystem::path path_;
};

}  // namespace vbtx
