#pragma once
// Putting the new files of converted volumes in place, one volume or a group of volumes in
// one folder, so that at any stop, power cut or write error each volume is either its old
// self (for a new volume: none) or its new self, whole, with the annotation file it had.
//
// A volume that replaces one in place (its .X is there) has a journal (import_journal.h):
// once the journal is durable the new volume is complete on disk, and an import that finds
// the journal finishes the renames. A new volume needs none: its .X, without which there is
// no volume, is renamed into place last, after the other files are in place and durable;
// until then the next import finds only temporaries, which it removes.
//
// The steps, each taken for the whole group before the next:
//  1. the temporaries that were not synced as they were written are made durable by one sync
//     of their file system (written and journals alike);
//  2. the cases that hold a replaced volume get its indexed flag reset, in one pass over the
//     case files;
//  3. the first renames: the journal of a replaced volume, every file but the .X of a new
//     one; then one sync of the folder;
//  4. the last renames: the files of a replaced volume, the .X of a new one; one sync of the
//     folder;
//  5. the case records of the replaced volumes get their new pages and information, in one
//     pass;
//  6. the journals are removed (without a sync: a journal that comes back after a power cut
//     names no temporaries any more, and the next import only removes it).
// A failure of a volume's own step fails that volume; a failure of a step taken for the group
// fails every volume that was at it. Either way each failed volume learns which of the two
// states it is in.

#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "importer/volume_files.h"

namespace vbtx {
class FileSystemSync;
class FileHold;
}  // namespace vbtx

namespace vbtx::importer {

// A write of the new volume failed. `replaced_nothing` is true when the old volume (or, for a
// new one, no volume) is on disk as it was; false when the new files are in place but a
// later step failed (the message says which and what importing again does).
class VolumeNotWritten : public std::runtime_error {
 public:
  VolumeNotWritten(const std::string& message, bool replaced_nothing)
      : std::runtime_error(message), replaced_nothing_(replaced_nothing) {}
  bool replaced_nothing() const { return replaced_nothing_; }

 private:
  bool replaced_nothing_;
};

struct NewVolumeFile {
  std::filesystem::path target, temporary;
};

// A converted volume whose new files are written to temporaries beside their targets and not
// yet in place.
struct PendingVolume {
  std::filesystem::path directory;
  std::string base;  // in upper case
  int volume = 0;
  bool replacing = false;                   // an .X of the volume is in place
  bool durable = false;                     // the temporaries were synced as they were written
  std::vector<NewVolumeFile> files;         // in the order they go in place, the .X last
  std::filesystem::path journal_temporary;  // a replacing volume's journal, beside its place

  // What the commit did: the cases holding the replaced volume, and the failure, if any.
  std::vector<std::string> cases;
  std::optional<VolumeNotWritten> failure;
};

// Puts the volumes in place, all in one folder (see the steps above), and records the outcome
// of each in its `cases` and `failure`. `file_system` makes durable the volumes that are not
// yet (it must have been opened before their temporaries were written); it may be null when
// all are durable. `program_directory` holds the cases to tell. With `freed`, the old files
// that the renames replace and the journals removed are kept open there (FileHold) for the
// caller to close on other threads, instead of being freed one by one inside the commit.
void commit_volumes(std::span<PendingVolume> volumes, const std::filesystem::path& program_directory,
                    const FileSystemSync* file_system, const FileFaultHook& hook = {},
                    std::vector<FileHold>* freed = nullptr);

// Removes the temporaries of a volume that will not be committed.
void discard_volume(const PendingVolume& volume);

}  // namespace vbtx::importer
