#include "importer/volume_files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

#include "platform/disk.h"
#include "platform/file_calls.h"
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
  std::snprintf(buffer, sizeof buffer, ".%d-%08x-%u.TMP~", current_process_id(), seed, counter.fetch_add(1));
  return buffer;
}

}  // namespace

std::filesystem::path write_durable_temporary(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                              const FileFaultHook& hook) {
  const std::filesystem::path temporary = target.parent_path() / (target.filename().string() + unique_suffix());
  step(hook, FileStep::create, temporary);
  const int fd = file_calls::create_exclusive(temporary);
  if (fd < 0) throw_errno(errno, std::source_location::current(), temporary.string());
  auto fail = [&](int error) { throw_errno(error, std::source_location::current(), temporary.string()); };
  try {
    step(hook, FileStep::write, temporary);
    if (file_calls::write_all(fd, bytes.data(), bytes.size()) != 0) fail(errno);
    step(hook, FileStep::sync, temporary);
    if (file_calls::fdatasync(fd) != 0) fail(errno);
  } catch (...) {
    file_calls::close(fd);
    file_calls::unlink(temporary);
    throw;
  }
  if (file_calls::close(fd) != 0) {
    const int error = errno;
    file_calls::unlink(temporary);
    throw_errno(error, std::source_location::current(), temporary.string());
  }
  return temporary;
}

void rename_into_place(const std::filesystem::path& from, const std::filesystem::path& to, const FileFaultHook& hook) {
  step(hook, FileStep::rename, to);
  if (file_calls::rename(from, to) != 0) throw_errno(errno, std::source_location::current(), to.string());
}

void sync_folder(const std::filesystem::path& folder, const FileFaultHook& hook) {
  step(hook, FileStep::sync_folder, folder);
  if (file_calls::sync_folder(folder.empty() ? std::filesystem::path(".") : folder) != 0 && errno != EINVAL)
    throw_errno(errno, std::source_location::current(), folder.string());
}

void remove_if_present(const std::filesystem::path& path, const FileFaultHook& hook) {
  step(hook, FileStep::remove, path);
  if (file_calls::unlink(path) != 0 && errno != ENOENT)
    throw_errno(errno, std::source_location::current(), path.string());
}

}  // namespace vbtx::importer
