#pragma once
// How the converter lays down the files of a volume: each new file is written to a temporary
// file created exclusively beside its target (the platform's NewFile: O_EXCL | O_NOFOLLOW, a
// unique name), made durable, and renamed into place; the folder is synced after the
// renames. The temporaries of a volume are made durable one by one (fdatasync) once all are
// written, their writing to the disk started as each was written, or, for many volumes
// written together, with all the others by one sync of the file system. Every call goes
// through the platform's file calls (file_calls.h), so the platform's fault injection reaches
// each of them; a hook of the converter's own sees every step first as well.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace vbtx::importer {

enum class FileStep { create, write, sync, rename, remove, sync_folder, case_record };

// Called before each step with the file it concerns. A hook that throws makes the step fail
// as a host error would (a RunTimeError for a full disk, say); one that ends the process
// stops the converter at that point.
using FileFaultHook = std::function<void(FileStep, const std::filesystem::path&)>;

// When a temporary file is made durable: when the volume's files are all written, each by
// itself, or later by a sync of its file system that covers many (sync_file_system).
enum class Durability { now, with_the_group };

// Writes `bytes` to a new temporary file in the folder of `target` and starts its writing to
// the disk; it is made durable by finish_temporaries. On a failure the temporary file is
// removed and a RunTimeError thrown.
NewFile write_temporary(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                        const FileFaultHook& hook);

// Makes the temporaries durable one after the other (Durability::now: their writing to the
// disk overlaps, as each has started when it was written) or closes them for the group's sync,
// and gives them up: their paths, in order, are the caller's to rename or remove. On a
// failure every one is removed and a RunTimeError thrown.
std::vector<std::filesystem::path> finish_temporaries(std::vector<NewFile>& files, Durability durability,
                                                      const FileFaultHook& hook);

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
