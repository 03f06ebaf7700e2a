#pragma once
// A whole file mapped read-only into memory, for readers that walk a file by offsets (chains
// of records) and would otherwise read it a record at a time. The file is opened for reading
// only and never created; like a shared RecordFile open it is refused with error 75 while
// another process holds the file exclusively. The mapping stays valid when the file is renamed
// or deleted meanwhile; a file that another program shortens while it is mapped is outside what
// this type supports (the readers that use it read files no program shortens in place).

#include <cstdint>
#include <filesystem>
#include <source_location>
#include <span>

namespace vbtx {

class MappedFile {
 public:
  MappedFile() = default;
  // Maps the file at `path`; a missing file is error 53, a directory error 75, other host
  // failures their DOS numbers.
  explicit MappedFile(const std::filesystem::path& path, std::source_location place = std::source_location::current());
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  bool is_open() const { return open_; }
  // The bytes of the file as it was when it was mapped (empty for an empty file).
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
  std::size_t size() const { return size_; }

 private:
  void release();
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  bool open_ = false;
};

}  // namespace vbtx
