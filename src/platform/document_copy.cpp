#include "platform/document_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vbtx {

namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes now; false when the close reports an error.
  bool close() {
    if (fd_ < 0) return true;
    const int r = ::close(fd_);
    fd_ = -1;
    return r == 0;
  }

 private:
  int fd_;
};

// Fills `buffer` as far as the file allows; the number of bytes read, or -1 on an error.
long read_block(int fd, std::vector<std::uint8_t>& buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t got = ::read(fd, buffer.data() + done, buffer.size() - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<long>(done);
}

// Writes all of `length` bytes; false on an error or a write that takes nothing.
bool write_block(int fd, const std::uint8_t* data, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t put = ::write(fd, data + done, length - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (put == 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

int open_for_reading(const std::filesystem::path& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

}  // namespace

int create_new_file(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

void discard_new_file(int fd, const std::filesystem::path& path) {
  ::close(fd);
  ::unlink(path.c_str());
}

CopyResult copy_document_file(const std::filesystem::path& source, const std::filesystem::path& destination,
                              CopyBuffers& buffers, const CreateNewFile& create) {
  Descriptor in(open_for_reading(source));
  if (!in.ok()) return CopyResult::source_not_opened;
  Descriptor out(create(destination));
  if (!out.ok()) return errno == EEXIST ? CopyResult::destination_exists : CopyResult::destination_not_created;
  auto fail = [&](CopyResult result) {
    out.close();
    ::unlink(destination.c_str());
    return result;
  };
  for (;;) {
    const long got = read_block(in.get(), buffers.first);
    if (got < 0) return fail(CopyResult::read_failed);
    if (got == 0) break;
    if (!write_block(out.get(), buffers.first.data(), static_cast<std::size_t>(got)))
      return fail(CopyResult::write_failed);
    if (static_cast<std::size_t>(got) < buffers.first.size()) break;
  }
  // A full disk may only show when the data reach it.
  if (::fsync(out.get()) != 0 && errno != EINVAL && errno != EROFS) return fail(CopyResult::write_failed);
  if (!out.close()) {
    ::unlink(destination.c_str());
    return CopyResult::write_failed;
  }
  return CopyResult::copied;
}

VerifyResult verify_document_copy(const std::filesystem::path& source, const std::filesystem::path& destination,
                                  CopyBuffers& buffers) {
  Descriptor a(open_for_reading(source));
  if (!a.ok()) return VerifyResult::source_not_opened;
  Descriptor b(open_for_reading(destination));
  if (!b.ok()) return VerifyResult::destination_not_opened;
  auto fail = [&](VerifyResult result) {
    b.close();
    ::unlink(destination.c_str());
    return result;
  };
  for (;;) {
    const long got_a = read_block(a.get(), buffers.first);
    if (got_a < 0) return fail(VerifyResult::source_read_failed);
    const long got_b = read_block(b.get(), buffers.second);
    if (got_b < 0) return fail(VerifyResult::destination_read_failed);
    if (got_a != got_b ||
        std::memcmp(buffers.first.data(), buffers.second.data(), static_cast<std::size_t>(got_a)) != 0)
      return fail(VerifyResult::different);
    if (static_cast<std::size_t>(got_a) < buffers.first.size()) return VerifyResult::equal;
  }
}

}  // namespace vbtx
