#include "platform/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file_calls.h"
#include "platform/files.h"
#include "platform/run_time_error.h"

namespace vbtx {

// Created or truncated through the file layer, so never through a symbolic link, and every
// write passes the fault-injection seam.
OutputFile::OutputFile(const std::filesystem::path& path, Mode mode, std::source_location place)
    : fd_(open_for_output(path, mode == Mode::append, place)) {}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

OutputFile::OutputFile(OutputFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void OutputFile::write(std::string_view bytes, std::source_location place) {
  if (fd_ < 0) throw RunTimeError(err::bad_file_number, place);
  if (file_calls::write_all(fd_, bytes.data(), bytes.size()) != 0) throw_errno(errno, place);
}

void OutputFile::close(std::source_location place) {
  if (fd_ < 0) return;
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && errno != EINTR) throw_errno(errno, place);
}

}  // namespace vbtx
