/*
 * Writes a file through one descriptor and undoes its own work when a write or close fails. The
 * constructor records whether the target is a regular file and, for appending, its starting size.
 * write() and close() hand a failure to take_back_and_throw, which uses both facts to remove the
 * file or cut it back before it throws. A descriptor of -1 marks an object that is closed, moved
 * from or failed.
 */
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/file_calls.h"
#include "platform/files.h"
#include "platform/run_time_error.h"

namespace vbtx {

// Created or truncated through the file layer, so never through a symbolic link, and every
// write passes the fault-injection seam.
OutputFile::OutputFile(const std::filesystem::path& path, Mode mode, std::source_location place)
    : fd_(open_for_output(path, mode == Mode::append, place)), path_(path), mode_(mode) {
  struct stat st {};
  if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
    regular_ = true;
    if (mode == Mode::append) size_at_open_ = st.st_size;
  }
}

// Errors of this close go unreported and nothing is taken back, so a caller that must know the
// data arrived calls close() first.
OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      mode_(other.mode_),
      regular_(other.regular_),
      size_at_open_(other.size_at_open_) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    mode_ = other.mode_;
    regular_ = other.regular_;
    size_at_open_ = other.size_at_open_;
  }
  return *this;
}

void OutputFile::take_back_and_throw(int error, std::source_location place) {
  std::string what;
  if (!regular_) {
    // A device or a pipe keeps what it was given.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    throw_errno(error, place, path_.string());
  }
  if (mode_ == Mode::replace) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    what = file_calls::unlink(path_) == 0 ? "the partial file was removed" : "the partial file could not be removed";
  } else {
    // close() has already given up the descriptor when it comes here, so the cut then goes by
    // path.
    const bool cut = fd_ >= 0 ? file_calls::ftruncate(fd_, static_cast<off_t>(size_at_open_)) == 0
                              : ::truncate(path_.c_str(), static_cast<off_t>(size_at_open_)) == 0;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    what = cut ? "the lines added to it were taken back" : "the lines added to it could not be taken back";
  }
  throw_errno(error, place, path_.string() + ": " + what);
}

void OutputFile::write(std::string_view bytes, std::source_location place) {
  if (fd_ < 0) throw RunTimeError(err::bad_file_number, place);
  if (file_calls::write_all(fd_, bytes.data(), bytes.size()) != 0) take_back_and_throw(errno, place);
}

void OutputFile::close(std::source_location place) {
  if (fd_ < 0) return;
  // fd_ is cleared first, so neither the take-back nor the destructor closes the same descriptor a
  // second time.
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && errno != EINTR) take_back_and_throw(errno, place);
}

}  // namespace vbtx
