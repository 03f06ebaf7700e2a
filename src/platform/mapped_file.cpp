/*
 * Maps a whole file read-only into memory and owns that mapping until it is released or moved to
 * another object. The constructor opens, checks and locks the file before mapping it, and the
 * descriptor is closed on the way out, since a mapping outlives it. The destructor and move
 * assignment both unmap through release().
 */
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file_lock.h"
#include "platform/run_time_error.h"

namespace vbtx {

MappedFile::MappedFile(const std::filesystem::path& path, std::source_location place) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw_errno(errno, place, path.string());
  // Closes the descriptor on every way out, including the throws below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw_errno(errno, place, path.string());
  // Opening a directory read-only succeeds, so it has to be refused here.
  if (S_ISDIR(st.st_mode)) throw RunTimeError(err::path_file_access, place, path.string());
  // A shared lock, as a shared open of a RecordFile takes, refused while the file is held
  // exclusively; it is given up with the descriptor once the file is mapped.
  if (!try_lock_region(fd, LockRegion::open_mode, LockKind::shared))
    throw RunTimeError(err::path_file_access, place, path.string() + " is in use");
  size_ = static_cast<std::size_t>(st.st_size);
  // mmap rejects a length of 0, so an empty file is open with a null pointer and size 0; open_
  // tells it from an object with no file.
  if (size_ > 0) {
    void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) throw_errno(errno, place, path.string());
    data_ = static_cast<const std::uint8_t*>(p);
  }
  open_ = true;
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      open_(std::exchange(other.open_, false)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  // Without this check a self-move would unmap the very data it is meant to keep.
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    open_ = std::exchange(other.open_, false);
  }
  return *this;
}

MappedFile::~MappedFile() { release(); }

void MappedFile::release() {
  // munmap needs the mapped length, so size_ is cleared only afterwards. Resetting the fields
  // makes a second release harmless.
  if (data_ != nullptr) ::munmap(const_cast<std::uint8_t*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
  open_ = false;
}

}  // namespace vbtx
