#include "importer/volume_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/run_time_error.h"

namespace vbtx::importer {

namespace {

void step(const FileFaultHook& hook, FileStep s, const std::filesystem::path& path) {
  if (hook) hook(s, path);
}

std::string unique_suffix() {
  static std::atomic<unsigned> counter{0};
  static const unsigned seed = std::random_device{}();
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, ".%d-%08x-%u.TMP~", static_cast<int>(::getpid()), seed,
                counter.fetch_add(1));
  return buffer;
}

}  // namespace

std::filesystem::path write_durable_temporary(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                              const FileFaultHook& hook) {
  const std::filesystem::path temporary = target.parent_path() / (target.filename().string() + unique_suffix());
  step(hook, FileStep::create, temporary);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) throw_errno(errno, std::source_location::current(), temporary.string());
  auto fail = [&](int error) { throw_errno(error, std::source_location::current(), temporary.string()); };
  try {
    step(hook, FileStep::write, temporary);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        fail(errno);
      }
      done += static_cast<std::size_t>(n);
    }
    step(hook, FileStep::sync, temporary);
    if (::fdatasync(fd) != 0) fail(errno);
  } catch (...) {
    ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw_errno(error, std::source_location::current(), temporary.string());
  }
  return temporary;
}

void rename_into_place(const std::filesystem::path& from, const std::filesystem::path& to, const FileFaultHook& hook) {
  step(hook, FileStep::rename, to);
  if (::rename(from.c_str(), to.c_str()) != 0) throw_errno(errno, std::source_location::current(), to.string());
}

void sync_folder(const std::filesystem::path& folder, const FileFaultHook& hook) {
  step(hook, FileStep::sync_folder, folder);
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw_errno(errno, std::source_location::current(), folder.string());
  const int result = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  if (result != 0 && error != EINVAL) throw_errno(error, std::source_location::current(), folder.string());
}

void remove_if_present(const std::filesystem::path& path, const FileFaultHook& hook) {
  step(hook, FileStep::remove, path);
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw_errno(errno, std::source_location::current(), path.string());
}

}  // namespace vbtx::importer
