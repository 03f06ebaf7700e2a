#pragma once
// Locks on the files that several programs, at one station or at several stations sharing a
// network folder, use at the same time: the case file, the control file, the annotation files
// and the master case index.
//
// The locks are open file description record locks (F_OFD_SETLK): they work on a network file
// system as on a local disk, they belong to one open file (so two opens in one process
// exclude each other just as two programs do), and they end with the file's close or the
// program's death, so a program that was killed never leaves a lock behind.
//
// Each kind of lock takes its own one-byte region far beyond any data a file holds, so the
// kinds never exclude one another and no lock ever covers the data that readers read.
//
// Waiting: a lock that another program holds is waited for by trying again at short
// intervals, up to the lock wait (VBTX_LOCK_WAIT in seconds, fractions allowed; 5 seconds
// when unset). A lock that cannot be had by then is the run-time error 75 (path/file access
// error) with a detail naming the file and saying that it is in use. A file system that keeps
// no locks at all (the locking calls fail with ENOLCK, EINVAL or EOPNOTSUPP) counts as
// locked, as a DOS disk without SHARE did.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <source_location>

#include "platform/record_file.h"

namespace vbtx {

// The regions of a file's lock space.
enum class LockRegion : std::uint64_t {
  // Shared by every open of a file, exclusive for an exclusive open (DOS file sharing):
  // while a program has a file open exclusively no other program opens it, and while any
  // program has it open an exclusive open is refused.
  open_mode = 0x4000'0000'0000'0000ULL,
  // Exclusive for one read-modify-write of a shared file: read what is on disk, change it,
  // write it back. Never held while a screen waits for a key.
  update = 0x4000'0000'0000'0001ULL,
  // Exclusive on a case's .DIX for a whole indexing run or purge: no second run and no
  // purge while one runs. Readers do not take it.
  index_run = 0x4000'0000'0000'0002ULL,
  // On a case's .DIX: exclusive while the indexer writes the index header and puts the new
  // master dictionary in place, shared while a reader opens the dictionary and reads the
  // header, so that a reader never pairs one dictionary with another's group table.
  index_publish = 0x4000'0000'0000'0003ULL,
};

enum class LockKind { shared, exclusive };

// The lock wait (see above).
std::chrono::milliseconds lock_wait();

// Tries once to take `region` of the open file `fd`; true when it is held now.
bool try_lock_region(int fd, LockRegion region, LockKind kind);
// Releases `region` of `fd` (nothing happens when it was not held).
void unlock_region(int fd, LockRegion region);

// A held lock, released when the object ends (or by release()).
class FileLock {
 public:
  FileLock() = default;
  // Takes the lock, waiting up to `wait`; error 75 "<file> is in use" when it cannot be had.
  FileLock(const RecordFile& file, LockRegion region, LockKind kind = LockKind::exclusive,
           std::chrono::milliseconds wait = lock_wait(), std::source_location place = std::source_location::current());
  // Takes the lock if it is free now; nothing when another program holds it.
  static std::optional<FileLock> try_lock(const RecordFile& file, LockRegion region,
                                          LockKind kind = LockKind::exclusive);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  bool held() const { return fd_ >= 0; }
  void release();

 private:
  FileLock(int fd, LockRegion region) : fd_(fd), region_(region) {}
  int fd_ = -1;
  LockRegion region_ = LockRegion::update;
};

// The detail of the error 75 of a file that another program holds: "<file> is in use".
std::string in_use_detail(const std::filesystem::path& file);

}  // namespace vbtx
