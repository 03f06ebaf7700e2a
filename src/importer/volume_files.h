#pragma once
// How the converter lays down the files of a volume: each new file is written to a temporary
// file created exclusively beside its target (the platform's NewFile: O_EXCL | O_NOFOLLOW, a
// unique name), made durable, and renamed into place; the folder is synced after the
// renames. A temporary is made durable either at once (fdatasync) or, for many volumes
// written together, with all the others by one sync of the file system. Every call goes
// through the platform's file calls (file_calls.h), so the platform's fault injection reaches
// each of them; a hook of the converter's own sees every step first as well.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace vbtx {
class FileSystemSync;
class FileHold;
}  // namespace vbtx

namespace vbtx::importer {

enum class FileStep { create, write, sync, rename, remove, sync_folder, case_record };

// Called before each step with the file it concerns. A hook that throws makes the step fail
// as a host error would (a RunTimeError for a full disk, say); one that ends the process
// stops the converter at that point.
using FileFaultHook = std::function<void(FileStep, const std::filesystem::path&)>;

// When a temporary file is made durable: as it is written, or later by a sync of its file
// system that covers many (sync_file_system).
enum class Durability { now, with_the_group };

// Writes `bytes` to a new temporary file in the folder of `target`, durable now or closed for
// the group's sync. Returns its path. On a failure the temporary file is removed and a
// RunTimeError thrown.
std::filesystem::path write_temporary(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                      Durability durability, const FileFaultHook& hook);

// Makes everything written on the file system of `sync` durable (a FileStep::sync of its
// folder).
void sync_file_system(const FileSystemSync& sync, const FileFaultHook& hook);

// Renames `from` over `to` (same folder). With `replaced`, the file that `to` named is kept
// open there (a FileHold) instead of being freed inside the rename.
void rename_into_place(const std::filesystem::path& from, const std::filesystem::path& to, const FileFaultHook& hook,
                       std::vector<FileHold>* replaced = nullptr);

// Makes the renames and removals in a folder durable.
void sync_folder(const std::filesystem::path& folder, const FileFaultHook& hook);

// Removes a file; a file already gone is no error. With `removed`, the file is kept open there
// (a FileHold) instead of being freed by the removal.
void remove_if_present(const std::filesystem::path& path, const FileFaultHook& hook,
                       std::vector<FileHold>* removed = nullptr);

}  // namespace vbtx::importer
