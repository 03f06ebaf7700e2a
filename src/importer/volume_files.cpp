/*
 * Carries out the single disk operations from which an import is built: writing temporaries,
 * syncing, renaming and removing. Each operation announces itself to the hook before it acts, so a
 * hook that throws stops it with the disk still untouched by that step. Failed renames, folder
 * syncs and removals are thrown with the path they concerned.
 */
#include "importer/volume_files.h"

#include <cerrno>

#include "platform/file_calls.h"
#include "platform/files.h"
#include "platform/run_time_error.h"

namespace vbtx::importer {

namespace {

void step(const FileFaultHook& hook, FileStep s, const std::filesystem::path& path) {
  if (hook) hook(s, path);
}

// Must run before the path is renamed over or unlinked, since afterwards the name no longer leads
// to the old file. A path that yields no hold adds nothing.
void keep(const std::filesystem::path& path, std::vector<FileHold>& holds) {
  FileHold hold(path);
  if (hold.holds()) holds.push_back(std::move(hold));
}

}  // namespace

// The returned file is not yet durable; finish_temporaries settles that.
NewFile write_temporary(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                        const FileFaultHook& hook) {
  step(hook, FileStep::create, target);
  NewFile file(target);
  step(hook, FileStep::write, file.temporary());
  file.write(bytes);
  file.start_writeback();
  return file;
}

std::vector<std::filesystem::path> finish_temporaries(std::vector<NewFile>& files, Durability durability,
                                                      const FileFaultHook& hook) {
  try {
    for (NewFile& file : files) {
      if (durability == Durability::now) {
        step(hook, FileStep::sync, file.temporary());
        file.make_durable();
      } else {
        file.close_unsynced();
      }
    }
  } catch (...) {
    // All or nothing: one failure discards the whole set, including files already synced. Paths
    // are therefore released in a second loop, after the last file has passed.
    for (NewFile& file : files) file.discard();
    throw;
  }
  std::vector<std::filesystem::path> paths;
  paths.reserve(files.size());
  for (NewFile& file : files) paths.push_back(file.release());
  return paths;
}

void sync_file_system(const FileSystemSync& sync, const FileFaultHook& hook) {
  step(hook, FileStep::sync, sync.folder());
  sync.sync();
}

void rename_into_place(const std::filesystem::path& from, const std::filesystem::path& to, const FileFaultHook& hook,
                       std::vector<FileHold>* replaced) {
  step(hook, FileStep::rename, to);
  if (replaced) keep(to, *replaced);
  if (file_calls::rename(from, to) != 0) throw_errno(errno, std::source_location::current(), to.string());
}

void sync_folder(const std::filesystem::path& folder, const FileFaultHook& hook) {
  step(hook, FileStep::sync_folder, folder);
  // An empty folder path means the current directory. EINVAL is accepted because some file systems
  // do not support syncing a directory.
  if (file_calls::sync_folder(folder.empty() ? std::filesystem::path(".") : folder) != 0 && errno != EINVAL)
    throw_errno(errno, std::source_location::current(), folder.string());
}

void remove_if_present(const std::filesystem::path& path, const FileFaultHook& hook, std::vector<FileHold>* removed) {
  step(hook, FileStep::remove, path);
  if (removed) keep(path, *removed);
  // A file that is already absent counts as removed.
  if (file_calls::unlink(path) != 0 && errno != ENOENT)
    throw_errno(errno, std::source_location::current(), path.string());
}

}  // namespace vbtx::importer
