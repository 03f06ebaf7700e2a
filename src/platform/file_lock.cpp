/*
 * Takes one-byte locks on open files with fcntl and waits for busy ones by polling. The waiting
 * constructor and try_lock() both go through try_lock_region(), which turns the errno value from
 * set_lock() into held or not held. A FileLock then keeps the descriptor and region, and releasing
 * it unlocks that byte. The descriptor is borrowed from the RecordFile and is not closed here.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/run_time_error.h"

namespace vbtx {

namespace {

constexpr std::chrono::milliseconds default_lock_wait{5000};

int set_lock(int fd, LockRegion region, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(region);
  lock.l_len = 1;
  lock.l_pid = 0;  // required by open file description locks
  int result;
  do {
    result = ::fcntl(fd, F_OFD_SETLK, &lock);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

}  // namespace

std::chrono::milliseconds lock_wait() {
  if (const char* text = std::getenv("VBTX_LOCK_WAIT")) {
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    // When no number was read, end equals text; NaN fails the comparisons. Both give the default,
    // while 0.25 gives 250 ms.
    if (end != text && seconds >= 0 && seconds < 3600)
      return std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  }
  return default_lock_wait;
}

bool try_lock_region(int fd, LockRegion region, LockKind kind) {
  const int error = set_lock(fd, region, kind == LockKind::exclusive ? F_WRLCK : F_RDLCK);
  if (error == 0) return true;
  // Only these two errors mean that another open file holds the region.
  if (error == EAGAIN || error == EACCES) return false;
  // EBADF: a read-only open cannot hold a write lock; its writes fail on their own. ENOLCK,
  // EINVAL, EOPNOTSUPP: the file system keeps no locks. Neither can be waited out.
  return true;
}

void unlock_region(int fd, LockRegion region) {
  if (fd >= 0) set_lock(fd, region, F_UNLCK);
}

std::string in_use_detail(const std::filesystem::path& file) { return file.string() + " is in use"; }

FileLock::FileLock(const RecordFile& file, LockRegion region, LockKind kind, std::chrono::milliseconds wait,
                   std::source_location place) {
  const int fd = file.native_handle();
  if (fd < 0) throw RunTimeError(err::bad_file_number, place, file.path().string());
  const auto deadline = std::chrono::steady_clock::now() + wait;
  auto pause = std::chrono::microseconds(100);
  while (!try_lock_region(fd, region, kind)) {
    // Checked after a failed try, so a wait of zero still makes one attempt.
    if (std::chrono::steady_clock::now() >= deadline)
      throw RunTimeError(err::path_file_access, place, in_use_detail(file.path()));
    std::this_thread::sleep_for(pause);
    // The pauses double from 100 to 6400 microseconds and then stay at 10000.
    pause = std::min(pause * 2, std::chrono::microseconds(10000));
  }
  fd_ = fd;
  region_ = region;
}

std::optional<FileLock> FileLock::try_lock(const RecordFile& file, LockRegion region, LockKind kind) {
  const int fd = file.native_handle();
  if (fd < 0 || !try_lock_region(fd, region, kind)) return std::nullopt;
  return FileLock(fd, region);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_), region_(other.region_) { other.fd_ = -1; }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    // The lock held so far must go first; once fd_ is overwritten, nothing here could unlock it.
    release();
    fd_ = other.fd_;
    region_ = other.region_;
    other.fd_ = -1;
  }
  return *this;
}

FileLock::~FileLock() { release(); }

void FileLock::release() {
  unlock_region(fd_, region_);
  fd_ = -1;
}

}  // namespace vbtx
