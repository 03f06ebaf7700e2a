/*
 * Drives a group of pending volumes through a fixed chain of phases, where the `failure` field of
 * each volume is the shared state that says whether it still takes part. Each phase asks anew for
 * the volumes without a failure, so one that fails early is passed over by the later phases while
 * the others go on. Errors arrive as RunTimeError and are turned into a recorded failure by one of
 * two handlers: one undoes the volume's work, the other leaves the new files where they are. Which
 * handler applies depends on how far the volume has got, so the order of the phases must not
 * change.
 */
#include "importer/volume_commit.h"

#include <optional>

#include "importer/case_volume_update.h"
#include "importer/import_journal.h"
#include "platform/file_calls.h"
#include "platform/files.h"
#include "platform/run_time_error.h"

namespace vbtx::importer {

namespace fs = std::filesystem;

namespace {

std::string error_text(const RunTimeError& e) { return dos_error_text(e.number()) + " (" + e.detail() + ")"; }

std::string volume_name(const PendingVolume& v) { return v.base + " volume " + std::to_string(v.volume); }

fs::path journal_of(const PendingVolume& v) { return journal_path(v.directory, v.base, v.volume); }

// The commit of one group: where each volume has got to, and what a failure leaves.
class GroupCommit {
 public:
  // The object keeps references to the folder path and the hook and a view of the volumes, so it
  // must not outlive the call that supplied them.
  GroupCommit(std::span<PendingVolume> volumes, const fs::path& program_directory, const FileFaultHook& hook,
              std::vector<FileHold>* freed)
      : volumes_(volumes),
        program_directory_(program_directory),
        hook_(hook),
        freed_(freed),
        renamed_(volumes.size(), 0),
        journaled_(volumes.size(), false) {}

  void run(const FileSystemSync* file_system) {
    make_durable(file_system);
    reset_cases();
    first_renames();
    last_renames();
    update_cases();
    remove_journals();
  }

 private:
  bool live(std::size_t i) const { return !volumes_[i].failure; }

  // The volumes still going, replacing ones only when `replacing_only`.
  std::vector<std::size_t> going(bool replacing_only) const {
    // Returns indexes in ascending order; they address `volumes_`, `renamed_` and `journaled_`
    // alike.
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < volumes_.size(); ++i)
      if (live(i) && (!replacing_only || volumes_[i].replacing)) out.push_back(i);
    return out;
  }

  // Takes back what volume i has put in place so far and removes its temporaries: the old
  // volume (or none) is what is left.
  void fail_unchanged(std::size_t i, const RunTimeError& e) {
    PendingVolume& v = volumes_[i];
    // The journal goes before the temporaries: a stop in between must not leave a journal that
    // sends the next import to finish renames whose sources are gone.
    if (journaled_[i]) file_calls::unlink(journal_of(v));
    // For a replacing volume the count is still 0 here, since its files are renamed in
    // last_renames, whose failures go to fail_after. Thus this loop removes files of new volumes
    // and does not touch an old volume's files.
    for (std::size_t k = 0; k < renamed_[i]; ++k) file_calls::unlink(v.files[k].target);
    renamed_[i] = 0;
    discard_volume(v);
    const std::string unchanged =
        v.replacing ? "Nothing was replaced: " + volume_name(v) + " is as it was, with its annotations."
                    : "Nothing was written.";
    v.failure.emplace(error_text(e) + ". " + unchanged, true);
  }

  // Volume i is complete on disk but a later step failed.
  void fail_after(std::size_t i, const RunTimeError& e) {
    // Nothing is removed here. A replacing volume keeps its journal, which the repeated import
    // needs; a new volume gets here through the folder sync after its .X was renamed.
    PendingVolume& v = volumes_[i];
    if (v.replacing)
      v.failure.emplace(error_text(e) + " after the new files of " + volume_name(v) +
                            " were complete. Import it again to finish: the new volume then takes the place of "
                            "the old one, with its annotations.",
                        false);
    else
      v.failure.emplace(error_text(e) + " after the new files of " + volume_name(v) +
                            " were put in place; they may not be on the disk yet. Import it again with --replace "
                            "to write them once more.",
                        false);
  }

  // `fail` decides what a failed sync means: before the last renames the volumes can still be
  // undone, after them they cannot. One sync serves the group because its volumes share a folder.
  void sync_folder_or(const std::vector<std::size_t>& which,
                      void (GroupCommit::*fail)(std::size_t, const RunTimeError&)) {
    if (which.empty()) return;
    try {
      sync_folder(volumes_.front().directory, hook_);
    } catch (const RunTimeError& e) {
      for (std::size_t i : which)
        if (live(i)) (this->*fail)(i, e);
    }
  }

  void make_durable(const FileSystemSync* file_system) {
    std::vector<std::size_t> owed;
    for (std::size_t i : going(false))
      if (!volumes_[i].durable) owed.push_back(i);
    if (owed.empty()) return;
    try {
      // Declared outside the `if` so that a sync object opened here lives until the call below has
      // used it.
      std::optional<FileSystemSync> own;
      if (!file_system) file_system = &own.emplace(volumes_.front().directory);
      sync_file_system(*file_system, hook_);
    } catch (const RunTimeError& e) {
      // Volumes already durable do not depend on this sync and carry on.
      for (std::size_t i : owed) fail_unchanged(i, e);
    }
  }

  // Relies on the .X being last in a non-empty `files`; the result has the order of `which`.
  std::vector<fs::path> x_files(const std::vector<std::size_t>& which) const {
    std::vector<fs::path> out;
    for (std::size_t i : which) out.push_back(volumes_[i].files.back().target);
    return out;
  }

  void reset_cases() {
    const std::vector<std::size_t> replaced = going(true);
    if (replaced.empty()) return;
    try {
      const auto cases = reset_index_flags(program_directory_, x_files(replaced), hook_);
      // cases[k] belongs to replaced[k] because x_files kept the order.
      for (std::size_t k = 0; k < replaced.size(); ++k) volumes_[replaced[k]].cases = cases[k];
    } catch (const RunTimeError& e) {
      for (std::size_t i : replaced) fail_unchanged(i, e);
    }
  }

  void first_renames() {
    const std::vector<std::size_t> which = going(false);
    for (std::size_t i : which) {
      PendingVolume& v = volumes_[i];
      try {
        // Once the journal is in place a replacing volume waits; its old files stay untouched
        // until the folder sync below has made the journal durable.
        if (v.replacing) {
          rename_into_place(v.journal_temporary, journal_of(v), hook_);
          journaled_[i] = true;
        } else {
          // A new volume's files seldom replace anything (what an import stopped before its
          // .X left), so none is held.
          for (; renamed_[i] + 1 < v.files.size(); ++renamed_[i])
            rename_into_place(v.files[renamed_[i]].temporary, v.files[renamed_[i]].target, hook_);
        }
      } catch (const RunTimeError& e) {
        fail_unchanged(i, e);
      }
    }
    // The list is taken afresh, so a volume that failed in the loop keeps its own message.
    sync_folder_or(going(false), &GroupCommit::fail_unchanged);
  }

  void last_renames() {
    const std::vector<std::size_t> which = going(false);
    for (std::size_t i : which) {
      PendingVolume& v = volumes_[i];
      try {
        // Continues from the count first_renames left: with four files a new volume starts at 3
        // and renames its .X, while a replacing one starts at 0 and renames all four. The count
        // rises after a rename has succeeded, so on an error it covers exactly the files in place.
        for (; renamed_[i] < v.files.size(); ++renamed_[i])
          rename_into_place(v.files[renamed_[i]].temporary, v.files[renamed_[i]].target, hook_,
                            v.replacing ? freed_ : nullptr);
      } catch (const RunTimeError& e) {
        // A replaced volume's journal finishes it; a new one without its .X is no volume.
        if (v.replacing)
          fail_after(i, e);
        else
          fail_unchanged(i, e);
      }
    }
    sync_folder_or(going(false), &GroupCommit::fail_after);
  }

  void update_cases() {
    const std::vector<std::size_t> replaced = going(true);
    if (replaced.empty()) return;
    try {
      update_case_records(program_directory_, x_files(replaced), hook_);
    } catch (const RunTimeError& e) {
      // The journals stay, as remove_journals skips failed volumes.
      for (std::size_t i : replaced) fail_after(i, e);
    }
  }

  void remove_journals() {
    for (std::size_t i : going(true)) {
      try {
        remove_if_present(journal_of(volumes_[i]), hook_, freed_);
      } catch (const RunTimeError& e) {
        fail_after(i, e);
      }
    }
  }

  std::span<PendingVolume> volumes_;
  const fs::path& program_directory_;
  const FileFaultHook& hook_;
  std::vector<FileHold>* freed_;
  std::vector<std::size_t> renamed_;  // files of each volume renamed into place
  std::vector<bool> journaled_;       // the journal is in place
};

}  // namespace

void commit_volumes(std::span<PendingVolume> volumes, const fs::path& program_directory,
                    const FileSystemSync* file_system, const FileFaultHook& hook, std::vector<FileHold>* freed) {
  // The phases take the folder from the first volume, so an empty group must stop here.
  if (volumes.empty()) return;
  GroupCommit(volumes, program_directory, hook, freed).run(file_system);
}

// Results of unlink are ignored, so temporaries already renamed away do no harm.
void discard_volume(const PendingVolume& volume) {
  for (const NewVolumeFile& f : volume.files) file_calls::unlink(f.temporary);
  if (!volume.journal_temporary.empty()) file_calls::unlink(volume.journal_temporary);
}

}  // namespace vbtx::importer
