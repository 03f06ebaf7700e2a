/*
 * Reads and writes numbered records at computed byte offsets in a host file. The constructor opens
 * the file and takes the open-mode lock, and the object then owns the descriptor until it is
 * closed, moved away or destroyed. The record calls check their arguments and turn the record
 * number into an offset for the byte-level calls, which refuse a closed file. Host errors leave
 * through throw_errno with the caller's place.
 */
#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_calls.h"
#include "platform/file_lock.h"
#include "platform/run_time_error.h"

namespace vbtx {

RecordFile::RecordFile(const std::filesystem::path& path, std::size_t record_length, Mode mode,
                       std::source_location place)
    : record_length_(record_length), path_(path) {
  // record_count divides by this length, so zero is refused before anything is opened.
  if (record_length == 0) throw RunTimeError(err::bad_record_length, place, path.string());
  // A file opened for writing is never one reached through a symbolic link.
  const int flags = mode == Mode::input ? O_RDONLY : (O_RDWR | O_CREAT | O_NOFOLLOW);
  fd_ = file_calls::open(path, flags, 0644);
  if (fd_ < 0) {
    if (errno == ELOOP) throw RunTimeError(err::path_file_access, place, path.string() + " is a symbolic link");
    throw_errno(errno, place, path.string());
  }
  struct stat st {};
  // Opening a directory read-only succeeds on the host, so it has to be caught here.
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    // The destructor does not run when a constructor throws, so the descriptor is closed by hand
    // before each throw from here on.
    close();
    throw RunTimeError(err::path_file_access, place, path.string());
  }
  const LockKind kind = mode == Mode::exclusive ? LockKind::exclusive : LockKind::shared;
  if (!try_lock_region(fd_, LockRegion::open_mode, kind)) {
    close();
    throw RunTimeError(err::path_file_access, place, in_use_detail(path));
  }
}

RecordFile::RecordFile(RecordFile&& other) noexcept
    : fd_(other.fd_), record_length_(other.record_length_), path_(std::move(other.path_)) {
  // Without this both objects would close the same descriptor number, which by then may belong to
  // another file.
  other.fd_ = -1;
}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    record_length_ = other.record_length_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

RecordFile::~RecordFile() { close(); }

void RecordFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::vector<std::uint8_t> RecordFile::read(long n, std::source_location place) const {
  std::vector<std::uint8_t> buffer(record_length_);
  read(n, buffer, place);
  return buffer;
}

void RecordFile::read(long n, std::span<std::uint8_t> out, std::source_location place) const {
  if (n < 1) throw RunTimeError(err::bad_record_number, place, path_.string());
  // With 128-byte records, record 3 starts at byte 256. The length read is that of out, not the
  // record length, so a longer span runs on into the next record.
  auto bytes = read_bytes(static_cast<std::uint64_t>(n - 1) * record_length_, out.size(), place);
  std::memcpy(out.data(), bytes.data(), out.size());
}

void RecordFile::write(long n, std::span<const std::uint8_t> bytes, std::source_location place) {
  if (n < 1) throw RunTimeError(err::bad_record_number, place, path_.string());
  if (bytes.size() > record_length_) throw RunTimeError(err::bad_record_length, place, path_.string());
  // The whole record is written, so zeros replace the tail of a longer earlier record.
  std::vector<std::uint8_t> record(record_length_, 0);
  std::memcpy(record.data(), bytes.data(), bytes.size());
  write_bytes(static_cast<std::uint64_t>(n - 1) * record_length_, record, place);
}

std::vector<std::uint8_t> RecordFile::read_bytes(std::uint64_t offset, std::size_t length,
                                                 std::source_location place) const {
  if (fd_ < 0) throw RunTimeError(err::bad_file_number, place, path_.string());
  std::vector<std::uint8_t> buffer(length, 0);
  std::size_t done = 0;
  while (done < length) {
    // pread may return fewer bytes than asked, so the loop goes on from done; a signal only
    // repeats the call.
    const ssize_t got = ::pread(fd_, buffer.data() + done, length - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      throw_errno(errno, place, path_.string());
    }
    if (got == 0) break;  // past the end: the rest stays zero
    done += static_cast<std::size_t>(got);
  }
  return buffer;
}

void RecordFile::write_bytes(std::uint64_t offset, std::span<const std::uint8_t> bytes, std::source_location place) {
  if (fd_ < 0) throw RunTimeError(err::bad_file_number, place, path_.string());
  if (bytes.empty()) return;
  if (file_calls::pwrite_all(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset)) != 0)
    throw_errno(errno, place, path_.string());
}

std::uint64_t RecordFile::size_bytes(std::source_location place) const {
  if (fd_ < 0) throw RunTimeError(err::bad_file_number, place, path_.string());
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throw_errno(errno, place, path_.string());
  return static_cast<std::uint64_t>(st.st_size);
}

long RecordFile::record_count(std::source_location place) const {
  const auto size = size_bytes(place);
  // Rounds up: 300 bytes in 128-byte records give 427 / 128 = 3, and an empty file gives 0.
  // size_bytes throws first on a closed file, so the zero length of a default-made object is never
  // the divisor.
  return static_cast<long>((size + record_length_ - 1) / record_length_);
}

void RecordFile::truncate(std::uint64_t bytes, std::source_location place) {
  if (fd_ < 0) throw RunTimeError(err::bad_file_number, place, path_.string());
  if (file_calls::ftruncate(fd_, static_cast<off_t>(bytes)) != 0) throw_errno(errno, place, path_.string());
}

void RecordFile::flush(std::source_location place) {
  if (fd_ < 0) return;
  // EINVAL and EROFS mean that the descriptor does not support synchronising, which is not treated
  // as a failure.
  if (file_calls::fdatasync(fd_) != 0 && errno != EINVAL && errno != EROFS) throw_errno(errno, place, path_.string());
}

bool refused_as_in_use(const RunTimeError& error) { return error.number() == err::path_file_access; }

void make_durable(RecordFile& file, std::source_location place) { file.flush(place); }

}  // namespace vbtx
