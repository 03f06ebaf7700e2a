#include "platform/document_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/file_calls.h"
#include "platform/files.h"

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
  return file_calls::write_all(fd, data, length) == 0;
}

int open_for_reading(const std::filesystem::path& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

}  // namespace

int create_new_file(const std::filesystem::path& path) {
  return file_calls::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
}

bool same_file_contents(const std::filesystem::path& a, const std::filesystem::path& b, CopyBuffers& buffers) {
  struct stat sa {
  }, sb{};
  if (::stat(a.c_str(), &sa) != 0 || ::lstat(b.c_str(), &sb) != 0) return false;
  if (!S_ISREG(sb.st_mode) || sa.st_size != sb.st_size) return false;
  Descriptor fa(open_for_reading(a));
  Descriptor fb(open_for_reading(b));
  if (!fa.ok() || !fb.ok()) return false;
  for (;;) {
    const long got_a = read_block(fa.get(), buffers.first);
    const long got_b = read_block(fb.get(), buffers.second);
    if (got_a < 0 || got_b < 0 || got_a != got_b) return false;
    if (std::memcmp(buffers.first.data(), buffers.second.data(), static_cast<std::size_t>(got_a)) != 0) return false;
    if (static_cast<std::size_t>(got_a) < buffers.first.size()) return true;
  }
}

void discard_new_file(int fd, const std::filesystem::path& path) {
  // The unfinished copy is a temporary no program has seen: its removal is no change of the
  // folder that a crash could lose, so it passes by the file layer's journal.
  ::close(fd);
  ::unlink(path.c_str());
}

CopyResult copy_document_file(const std::filesystem::path& source, const std::filesystem::path& destination,
                              CopyBuffers& buffers, const CreateNewFile& create) {
  Descriptor in(open_for_reading(source));
  if (!in.ok()) return CopyResult::source_not_opened;
  // A copy made whole by an earlier run that was stopped before it could use it.
  struct stat st {
  }, source_st{};
  if (::lstat(destination.c_str(), &st) == 0) {
    // The document is already where it is to go: there is nothing to copy, and nothing may
    // be deleted as its source.
    if (::fstat(in.get(), &source_st) == 0 && source_st.st_dev == st.st_dev && source_st.st_ino == st.st_ino)
      return CopyResult::same_file;
    return same_file_contents(source, destination, buffers) ? CopyResult::copied_before
                                                            : CopyResult::destination_exists;
  }
  const std::filesystem::path temporary = temporary_path_for(destination);
  Descriptor out(create(temporary));
  if (!out.ok()) return errno == EEXIST ? CopyResult::destination_exists : CopyResult::destination_not_created;
  auto fail = [&](CopyResult result) {
    out.close();
    file_calls::unlink(temporary);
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
  if (file_calls::fdatasync(out.get()) != 0 && errno != EINVAL && errno != EROFS) return fail(CopyResult::write_failed);
  if (!out.close()) {
    file_calls::unlink(temporary);
    return CopyResult::write_failed;
  }
  // The whole copy takes the destination's name; nothing that appeared there meanwhile is
  // replaced.
  if (file_calls::rename_no_replace(temporary, destination) != 0) {
    const int e = errno;
    file_calls::unlink(temporary);
    return e == EEXIST ? CopyResult::destination_exists : CopyResult::write_failed;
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
    file_calls::unlink(destination);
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
