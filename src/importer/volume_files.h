#pragma once
// How the converter lays down the files of a volume: each new file is written to a temporary
// file created exclusively beside its target (O_EXCL | O_NOFOLLOW, a unique name), made
// durable, and renamed into place; the folder is synced after the renames. Every call goes
// through the platform's file calls (file_calls.h), so the platform's fault injection reaches
// each of them; a hook of the converter's own sees every step first as well.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

namespace vbtx::importer {

enum class FileStep { create, write, sync, rename, remove, sync_folder, case_record };

// Called before each step with the file it concerns. A hook that throws makes the step fail
// as a host error would (a RunTimeError for a full disk, say); one that ends the process
// stops the converter at that point.
using FileFaultHook = std::function<void(FileStep, const std::filesystem::path&)>;

// Writes `bytes` to a new temporary file in the folder of `target` and makes it durable.
// Returns its path. On a failure the temporary file is removed and a RunTimeError thrown.
std::filesystem::path write_durable_temporary(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                              const FileFaultHook& hook);

// Renames `from` over `to` (same folder).
void rename_into_place(const std::filesystem::path& from, const std::filesystem::path& to, const FileFaultHook& hook);

// Makes the renames and removals in a folder durable.
void sync_folder(const std::filesystem::path& folder, const FileFaultHook& hook);

// Removes a file; a file already gone is no error.
void remove_if_present(const std::filesystem::path& path, const FileFaultHook& hook);

}  // namespace vbtx::importer
