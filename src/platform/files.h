#pragma once
// Whole-file operations with DOS error numbers: probes, delete, rename, text files, and the
// one way a file is written anew: a temporary file created exclusively beside it, made
// durable, renamed into its place and the folder synced, so that after a crash or a power cut
// the file is either the old one or the whole new one. Nothing here writes through a symbolic
// link: temporaries are created with O_EXCL | O_NOFOLLOW, and a rename replaces a link itself,
// never the file it points to. Every change passes the fault-injection seam of file_calls.h.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vbtx {

bool file_exists(const std::filesystem::path& path);

// Deletes a file; a missing file is error 53.
void remove_file(const std::filesystem::path& path, std::source_location place = std::source_location::current());

// Renames a file, replacing the destination, and syncs the destination's folder so that the
// new name is durable.
void rename_file(const std::filesystem::path& from, const std::filesystem::path& to,
                 std::source_location place = std::source_location::current());

// Makes the names created, renamed or removed in a folder durable.
void sync_folder(const std::filesystem::path& folder, std::source_location place = std::source_location::current());

// The bytes of a whole file; a missing file is error 53.
std::string read_file(const std::filesystem::path& path, std::source_location place = std::source_location::current());

// The lines of a text file without their CR LF or LF ends; a form feed stays in its line.
std::vector<std::string> read_text_lines(const std::filesystem::path& path,
                                         std::source_location place = std::source_location::current());

// A new version of a file (or a new file) being written. The constructor creates a temporary
// file in the target's folder, exclusively and under a unique name ("<name>.<6 letters>.TMP~");
// the writes go to it; commit() makes it durable (fdatasync), renames it over the target and
// syncs the folder. Until commit() returns, the target is as it was. A NewFile destroyed
// without a commit removes its temporary file. The temporary takes the permission bits of the
// file it replaces.
class NewFile {
 public:
  NewFile() = default;
  explicit NewFile(const std::filesystem::path& target, std::source_location place = std::source_location::current());
  NewFile(NewFile&& other) noexcept;
  NewFile& operator=(NewFile&& other) noexcept;
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  ~NewFile();

  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temporary() const { return temporary_; }
  bool is_open() const { return fd_ >= 0; }
  // Bytes written so far (the end of the furthest write).
  std::uint64_t size() const { return size_; }

  // Appends to the file.
  void write(std::span<const std::uint8_t> bytes, std::source_location place = std::source_location::current());
  void write(std::string_view text, std::source_location place = std::source_location::current());
  // Writes at a byte offset, for files built out of order.
  void write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes,
                std::source_location place = std::source_location::current());

  // Starts the writing of what was written so far to the disk, without waiting: files that
  // are made durable one after the other are quicker to sync when each has started before
  // (a hint; make_durable() still waits for the data).
  void start_writeback();

  // fdatasync, close, rename over the target, sync the folder. On a failure before the rename
  // the temporary is removed and the target is untouched.
  void commit(std::source_location place = std::source_location::current());

  // The steps of commit(), for several files that are put in place together
  // (commit_together): make_durable() syncs and closes the temporary; put_in_place() renames
  // it over the target without syncing the folder.
  void make_durable(std::source_location place = std::source_location::current());
  void put_in_place(std::source_location place = std::source_location::current());

  // For files that are made durable as a group (a FileSystemSync of their file system,
  // opened before they were written) rather than one by one: closes the temporary without
  // syncing it. put_in_place() then renames it without a sync of its own: the group's sync
  // must have returned before.
  void close_unsynced(std::source_location place = std::source_location::current());

  // Gives the temporary up, written and closed (make_durable() or close_unsynced() first): it is
  // no longer removed when the NewFile is discarded or destroyed, and is the caller's to rename
  // or remove. Returns its path.
  std::filesystem::path release();

  // Closes and removes the temporary; the target stays as it was.
  void discard() noexcept;

 private:
  int fd_ = -1;
  bool durable_ = false;
  std::uint64_t size_ = 0;
  std::filesystem::path target_;
  std::filesystem::path temporary_;
};

// Commits several new files as one step: every one is made durable first, then each is
// renamed into place in the order given, then each folder is synced once. A crash can leave
// some renamed and some not, never a target that is not whole.
void commit_together(std::span<NewFile* const> files, std::source_location place = std::source_location::current());
void commit_together(std::initializer_list<NewFile*> files,
                     std::source_location place = std::source_location::current());

// The file system of a folder, made durable as a whole (syncfs): when sync() returns, every
// file written and every name created, renamed or removed on it is on the disk, whichever
// process wrote it. One such sync costs one write-back and one flush of the device where a
// sync of every file and folder would cost one each. A write-back error of the file system
// is reported by the next sync() of a FileSystemSync that was open when it happened: open it
// before the writes it is to cover.
class FileSystemSync {
 public:
  explicit FileSystemSync(const std::filesystem::path& folder,
                          std::source_location place = std::source_location::current());
  FileSystemSync(const FileSystemSync&) = delete;
  FileSystemSync& operator=(const FileSystemSync&) = delete;
  ~FileSystemSync();

  void sync(std::source_location place = std::source_location::current()) const;
  const std::filesystem::path& folder() const { return folder_; }

 private:
  int fd_ = -1;
  std::filesystem::path folder_;
};

// A file kept open, neither read nor written (O_PATH), so that its blocks stay allocated while
// the name it had is renamed over or removed: the file system frees them at the last close,
// when the hold is destroyed. A file system frees a replaced file inside the rename, under the
// folder's lock (and, mounted with discard, trims its blocks there and then); a program that
// replaces many files holds the old ones and lets other threads close the holds, in parallel
// and outside the lock. A file that is not there gives an empty hold.
class FileHold {
 public:
  FileHold() = default;
  explicit FileHold(const std::filesystem::path& path);
  FileHold(FileHold&& other) noexcept;
  FileHold& operator=(FileHold&& other) noexcept;
  FileHold(const FileHold&) = delete;
  FileHold& operator=(const FileHold&) = delete;
  ~FileHold();

  bool holds() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Writes a whole file through a NewFile. On a failure the temporary file is removed and the
// old file is left as it was.
void replace_file(const std::filesystem::path& path, std::string_view content,
                  std::source_location place = std::source_location::current());

// A unique name for a temporary file beside `target` ("<name>.<6 letters>.TMP~"); nothing is
// created. Create it exclusively (O_CREAT | O_EXCL | O_NOFOLLOW).
std::filesystem::path temporary_path_for(const std::filesystem::path& target);

// Removes the temporary files of `target` ("<name>.<6 letters>.TMP~" beside it) that a
// program stopped by a crash left. Only a caller that holds the target's lock (so that no
// other program is writing one now) may call it. Returns how many were removed.
int remove_stale_temporaries(const std::filesystem::path& target);

// Opens a file the program writes from the start (a report file, a copy): created when
// missing, truncated when present, and refused with error 75 when the name is a symbolic
// link. Returns the descriptor; writes go through file_calls.h.
int open_for_output(const std::filesystem::path& path, bool append = false,
                    std::source_location place = std::source_location::current());

}  // namespace vbtx
