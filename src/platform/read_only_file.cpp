/*
 * Opens a file, takes a shared lock and serves reads by offset. The size is fixed when the file is
 * opened, and read_at() stays within it, leaving zeros for whatever the file does not supply. Each
 * open descriptor has one owner: a move leaves -1 behind, and the destructor closes what is still
 * held.
 */
#include "platform/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/file_lock.h"
#include "platform/run_time_error.h"

namespace vbtx {

ReadOnlyFile::ReadOnlyFile(const std::filesystem::path& path, std::source_location place) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw_errno(errno, place, path.string());
  struct stat st {};
  // Opening a directory read-only succeeds, so it must be refused here. The descriptor is closed
  // by hand because a constructor that throws runs no destructor.
  if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(std::exchange(fd_, -1));
    throw RunTimeError(err::path_file_access, place, path.string());
  }
  // A shared lock, as a shared open of a RecordFile takes: refused while the file is held
  // exclusively.
  if (!try_lock_region(fd_, LockRegion::open_mode, LockKind::shared)) {
    ::close(std::exchange(fd_, -1));
    throw RunTimeError(err::path_file_access, place, path.string() + " is in use");
  }
  size_ = static_cast<std::uint64_t>(st.st_size);
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), path_(std::move(other.path_)) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
    path_ = std::move(other.path_);
  }
  return *this;
}

ReadOnlyFile::~ReadOnlyFile() {
  if (fd_ >= 0) ::close(fd_);
}

void ReadOnlyFile::read_at(std::uint64_t offset, std::uint8_t* out, std::size_t length,
                           std::source_location place) const {
  // Zeroing first means that the early return and the short read below need no padding of their
  // own.
  if (length != 0) std::memset(out, 0, length);  // `out` may be null for no bytes
  if (fd_ < 0) throw RunTimeError(err::bad_file_number, place, path_.string());
  if (offset >= size_) return;
  // With size 100, offset 90 and length 20, 10 bytes are wanted and the last 10 stay zero. The
  // check above keeps the subtraction from wrapping.
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
  std::size_t done = 0;
  while (done < wanted) {
    const ssize_t n = ::pread(fd_, out + done, wanted - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw_errno(errno, place, path_.string());
    if (n == 0) break;  // the file was shortened meanwhile: the rest reads as zero bytes
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace vbtx
