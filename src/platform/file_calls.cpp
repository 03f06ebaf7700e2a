/*
 * Wraps the host's file calls so that a chosen one can be made to fail or to stop the program as a
 * crash would. Outside an injection a call goes straight to the host. Between begin and end, a
 * changing call first passes enter, which counts it and decides its fate, and then leaves in a
 * journal what it takes to undo it; the sync calls strike out what they make durable. After an
 * injected crash, lose_unsynced_data undoes what is left, and it must run before end or another
 * begin, since both empty the journal. All of this lives in one State under one mutex.
 */
#include "platform/file_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_fault_state.h"
#include "platform/file_faults.h"

namespace vbtx {

namespace fs = std::filesystem;

namespace file_fault_state {

// Read before each wrapped call without the mutex, so that ordinary runs pay for one atomic load
// and no lock.
std::atomic<bool> active{false};

namespace {

enum class Call { create, write, truncate, sync, rename, remove };

// Names a file by device and inode, which a rename leaves alone, so journal entries still find
// their file under a new name. The ordering lets it be a key of the set and the map.
struct Inode {
  dev_t dev = 0;
  ino_t ino = 0;
  auto operator<=>(const Inode&) const = default;
};

// One change that is not yet durable, with what it takes to undo it.
struct Change {
  // A content change becomes durable when its file is synced, the other three when their folder is
  // synced; a sync of the whole file system covers both.
  enum class Kind { content, created, renamed, removed };
  Kind kind = Kind::content;
  Inode inode;
  fs::path folder;  // the folder whose sync makes a name change durable
  fs::path path;    // content, created, removed: the name; renamed: the new name
  fs::path from;    // renamed: the old name
  // content: the file's durable bytes; renamed: the durable bytes of the file it replaced, if
  // any; removed: the durable bytes of the removed file.
  std::optional<std::string> bytes;
};

struct State {
  std::mutex mutex;
  long count = 0;
  // The number of the call to hit, counted from 1. With 0 nothing is hit, because count is raised
  // before the two are compared.
  long at = 0;
  Effect effect = Effect::none;
  int error = 0;
  bool fired = false;
  bool crashed = false;
  std::vector<Change> journal;
  std::set<Inode> dirty;            // inodes with a content change in the journal
  std::map<Inode, fs::path> where;  // the current name of the inodes the journal knows
};

State& state() {
  static State s;
  return s;
}

// lstat describes a symbolic link itself, not its target, as rename and unlink act on the link
// too.
std::optional<Inode> inode_of(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return Inode{st.st_dev, st.st_ino};
}

std::optional<Inode> inode_of(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return Inode{st.st_dev, st.st_ino};
}

// Gives one spelling to a name however the caller wrote it: in the folder /w, both a/./b and
// c/../a/b become /w/a/b. Links are not resolved, and the file need not exist.
fs::path normal(const fs::path& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  if (ec) p = path;
  return p.lexically_normal();
}

fs::path folder_of(const fs::path& path) { return normal(path).parent_path(); }

// Linux shows the name of an open descriptor as a link under /proc/self/fd. An empty path tells
// the caller that there is no name to go by.
fs::path path_of(int fd) {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  return ec ? fs::path() : p;
}

// Opens the file by name instead of using the caller's descriptor, which may be open for writing
// only and whose position must not move.
std::optional<std::string> raw_read(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

// Goes to the host directly, so putting bytes back is neither counted nor journaled. An existing
// file is truncated in place and keeps its inode.
void raw_write(const fs::path& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  ::close(fd);
}

// Counts a changing call and decides its fate: 0 to go on, an errno value to fail with, or
// a thrown InjectedCrash. After a crash every changing call fails with EIO and does nothing.
int enter(Call) {
  State& s = state();
  long crash_call = 0;
  {
    std::lock_guard lock(s.mutex);
    if (s.crashed) return EIO;
    ++s.count;
    if (s.count != s.at || s.effect == Effect::none) return 0;
    s.fired = true;
    if (s.effect == Effect::error) return s.error;
    s.crashed = true;
    crash_call = s.count;
  }
  throw InjectedCrash{crash_call};
}

// The bytes of a file as they are on the disk: from the journal when the file has changes that
// are not durable, otherwise as the file reads now. Called with the mutex held.
std::optional<std::string> durable_bytes(State& s, const Inode& inode, const fs::path& path) {
  // A dirty inode has a single content entry, because later changes are not recorded, so the first
  // match is the right one.
  if (s.dirty.count(inode))
    for (const Change& c : s.journal)
      if (c.kind == Change::Kind::content && c.inode == inode) return c.bytes;
  return raw_read(path);
}

// The journal entry and the dirty mark must go together: a mark left behind would keep the next
// change from being recorded.
void forget_content(State& s, const Inode& inode) {
  std::erase_if(s.journal, [&](const Change& c) { return c.kind == Change::Kind::content && c.inode == inode; });
  s.dirty.erase(inode);
}

// Called before the content of an open file changes.
void note_content_change(int fd, const fs::path* known_path = nullptr) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const auto inode = inode_of(fd);
  // Only the first change since the last sync is kept. When durable bytes A become B and then C,
  // the entry still holds A, which is what a crash would bring back.
  if (!inode || s.dirty.count(*inode)) return;
  fs::path path;
  // The map is asked first because it follows renames made through this layer; the caller's path
  // and /proc serve for a file not met before.
  if (auto it = s.where.find(*inode); it != s.where.end())
    path = it->second;
  else
    path = known_path ? normal(*known_path) : path_of(fd);
  if (path.empty()) return;
  auto bytes = raw_read(path);
  if (!bytes) return;
  s.journal.push_back(Change{Change::Kind::content, *inode, {}, path, {}, std::move(bytes)});
  s.dirty.insert(*inode);
  s.where[*inode] = path;
}

// Called before an open that truncates an existing file.
void note_truncating_open(const fs::path& path) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // The file is looked up by name because no descriptor exists yet, and once the open has
  // truncated it the old bytes are gone.
  const auto inode = inode_of(path);
  if (!inode || s.dirty.count(*inode)) return;
  auto bytes = raw_read(path);
  if (!bytes) return;
  s.journal.push_back(Change{Change::Kind::content, *inode, {}, normal(path), {}, std::move(bytes)});
  s.dirty.insert(*inode);
  s.where[*inode] = normal(path);
}

}  // namespace

void begin(long k, Effect effect, int error) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.count = 0;
  s.at = k;
  s.effect = effect;
  s.error = error;
  s.fired = false;
  s.crashed = false;
  s.journal.clear();
  s.dirty.clear();
  s.where.clear();
  // Switched on under the mutex and after the reset, so the first counted call finds an empty
  // journal and a count of 0.
  active.store(true);
}

// The count and the fired flag are left standing, so calls and fired can still be asked
// afterwards.
void end() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  active.store(false);
  s.crashed = false;
  s.journal.clear();
  s.dirty.clear();
  s.where.clear();
}

long calls() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.count;
}

bool fired() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.fired;
}

// Undoes the journal from the newest entry to the oldest, because each entry describes names as
// they stood right after its change. After "create T, rename T to D" the rename must be undone
// first; otherwise the entry for T finds no file there. With keep_latest_names, the last name
// change of each folder stays: create T, write it, rename it to D without a sync, and D is left as
// an empty file.
void lose_unsynced_data(bool keep_latest_names) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // The latest name change of each folder, when those reach the disk.
  std::set<const Change*> kept;
  if (keep_latest_names) {
    std::set<fs::path> seen;
    // Walking backwards, the first name change met in a folder is its latest, and insert succeeds
    // only for that one.
    for (auto c = s.journal.rbegin(); c != s.journal.rend(); ++c)
      if (c->kind != Change::Kind::content && seen.insert(c->folder).second) kept.insert(&*c);
  }
  // A file put back by the replay gets a new inode; earlier changes find it through this map.
  std::map<Inode, Inode> renumbered;
  auto now = [&](Inode i) {
    for (auto it = renumbered.find(i); it != renumbered.end(); it = renumbered.find(i)) i = it->second;
    return i;
  };
  // An undo step acts only when the name still holds the file the entry speaks of, so another file
  // that took the name later is left alone.
  auto is = [&](const fs::path& path, const Inode& inode) {
    const auto found = inode_of(path);
    return found && *found == now(inode);
  };
  for (auto c = s.journal.rbegin(); c != s.journal.rend(); ++c) {
    if (kept.count(&*c)) continue;
    switch (c->kind) {
      case Change::Kind::content: {
        // The file may have been renamed since its bytes were recorded, so its current name is
        // used before the recorded one.
        auto it = s.where.find(c->inode);
        const fs::path path = it != s.where.end() ? it->second : c->path;
        if (c->bytes && is(path, c->inode)) raw_write(path, *c->bytes);
        break;
      }
      case Change::Kind::created:
        if (is(c->path, c->inode)) ::unlink(c->path.c_str());
        s.where.erase(c->inode);
        break;
      case Change::Kind::renamed:
        if (is(c->path, c->inode)) {
          ::rename(c->path.c_str(), c->from.c_str());
          s.where[c->inode] = c->from;
          // The replaced file can come back only after the moved one has left the name; written
          // earlier, these bytes would overwrite the moved file.
          if (c->bytes) raw_write(c->path, *c->bytes);
        }
        break;
      case Change::Kind::removed:
        if (c->bytes && !inode_of(c->path)) {
          raw_write(c->path, *c->bytes);
          if (const auto fresh = inode_of(c->path)) renumbered[c->inode] = *fresh;
        }
        break;
    }
  }
  s.journal.clear();
  s.dirty.clear();
  s.where.clear();
  // Calls work again, as after a restart, while the injection stays active: count is not reset and
  // has already reached at, so the following calls are journaled but not hit.
  s.crashed = false;
}

}  // namespace file_fault_state

namespace file_calls {

namespace seam = file_fault_state;

namespace {

bool injecting() { return seam::active.load(std::memory_order_relaxed); }

int refuse(int e) {
  errno = e;
  return -1;
}

// Goes on after a short write: if 6 of 10 bytes are taken, the next call writes the other 4 at
// offset + 6. The descriptor's own position does not move.
int pwrite_loop(int fd, const void* data, std::size_t size, off_t offset) {
  const auto* p = static_cast<const unsigned char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::pwrite(fd, p + done, size - done, offset + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return -1;
    // A write that takes nothing sets no errno, and repeating it could loop forever, so it is
    // reported as a full disk.
    if (put == 0) return refuse(ENOSPC);
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

int write_loop(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd, p + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return -1;
    // As in pwrite_loop, though here the descriptor's position advances by itself and no offset is
    // carried along.
    if (put == 0) return refuse(ENOSPC);
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

}  // namespace

int open(const fs::path& path, int flags, mode_t mode) {
  if (!injecting()) return ::open(path.c_str(), flags | O_CLOEXEC, mode);
  using namespace seam;
  const bool creates = (flags & O_CREAT) != 0;
  if (creates)
    if (const int e = enter(Call::create)) return refuse(e);
  // Must be asked before the open: afterwards a file just created cannot be told from one that was
  // there, and undoing a creation deletes the file.
  const bool existed = inode_of(path).has_value();
  if (existed && (flags & O_TRUNC) && (flags & O_ACCMODE) != O_RDONLY) note_truncating_open(path);
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0) return fd;
  const auto inode = inode_of(fd);
  State& s = state();
  // Taken only now because enter and note_truncating_open lock the same mutex, which is not
  // recursive.
  std::lock_guard lock(s.mutex);
  if (inode) {
    s.where[*inode] = normal(path);
    if (creates && !existed)
      s.journal.push_back(Change{Change::Kind::created, *inode, folder_of(path), normal(path), {}, {}});
  }
  return fd;
}

int pwrite_all(int fd, const void* data, std::size_t size, off_t offset) {
  if (injecting()) {
    // The order matters: a refused call must leave both file and journal untouched, and the old
    // bytes must be read before the write changes them.
    if (const int e = seam::enter(seam::Call::write)) return refuse(e);
    seam::note_content_change(fd);
  }
  return pwrite_loop(fd, data, size, offset);
}

int write_all(int fd, const void* data, std::size_t size) {
  if (injecting()) {
    if (const int e = seam::enter(seam::Call::write)) return refuse(e);
    seam::note_content_change(fd);
  }
  return write_loop(fd, data, size);
}

int create_exclusive(const std::filesystem::path& path, mode_t mode) {
  return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

// Closing makes nothing durable and changes no file, so it is neither counted nor journaled.
int close(int fd) { return ::close(fd); }

int ftruncate(int fd, off_t size) {
  if (injecting()) {
    if (const int e = seam::enter(seam::Call::truncate)) return refuse(e);
    seam::note_content_change(fd);
  }
  int rc;
  do rc = ::ftruncate(fd, size);
  while (rc != 0 && errno == EINTR);
  return rc;
}

int fdatasync(int fd) {
  if (!injecting()) return ::fdatasync(fd);
  using namespace seam;
  if (const int e = enter(Call::sync)) return refuse(e);
  // While an injection is active the journal decides what is durable; the host sync would
  // only make the sweeps slow.
  const int rc = 0;
  (void)fd;
  if (rc == 0)
    if (const auto inode = inode_of(fd)) {
      State& s = state();
      std::lock_guard lock(s.mutex);
      // Only the contents are durable now. An entry for the file's creation or rename stays until
      // its folder is synced, so a synced file can still lose its name.
      forget_content(s, *inode);
    }
  return rc;
}

void start_writeback(int fd) {
#ifdef SYNC_FILE_RANGE_WRITE
  // Offset 0 and length 0 mean the whole file. The call only starts the writing and promises
  // nothing about durability, so its result is dropped and the journal is left alone.
  if (!injecting()) (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
#endif
}

int sync_folder(const fs::path& folder) {
  // The parent path of a bare file name is empty and stands for the current directory.
  const fs::path name = folder.empty() ? fs::path(".") : folder;
  if (injecting())
    if (const int e = seam::enter(seam::Call::sync)) return refuse(e);
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fd;
  // During an injection the folder is still opened, so a missing folder fails as usual; only the
  // slow fsync is left out.
  int rc = injecting() ? 0 : ::fsync(fd);
  // A file system that cannot sync a folder (EINVAL) keeps its names by other means.
  if (rc != 0 && errno == EINVAL) rc = 0;
  // close may overwrite errno, which the caller needs to read the reason for a failed sync.
  const int e = errno;
  ::close(fd);
  errno = e;
  if (rc == 0 && injecting()) {
    using namespace seam;
    State& s = state();
    std::lock_guard lock(s.mutex);
    const fs::path key = seam::normal(name);
    // Content entries stay: syncing a folder makes its names durable, not the bytes of the files
    // in it.
    std::erase_if(s.journal, [&](const Change& c) { return c.kind != Change::Kind::content && c.folder == key; });
  }
  return rc;
}

int sync_file_system(int fd) {
  if (!injecting()) {
    int rc;
    do rc = ::syncfs(fd);
    while (rc != 0 && errno == EINTR);
    return rc;
  }
  using namespace seam;
  if (const int e = enter(Call::sync)) return refuse(e);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -1;
  // Everything on the file system is durable now: contents and names alike.
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Entries of other devices stay, since syncfs reaches only the file system that holds fd. The
  // map of current names stays too, because a sync moves no file.
  std::erase_if(s.journal, [&](const Change& c) { return c.inode.dev == st.st_dev; });
  std::erase_if(s.dirty, [&](const Inode& i) { return i.dev == st.st_dev; });
  return 0;
}

namespace {

// renameat2 with RENAME_NOREPLACE; a file system that does not know it gets a hard link and
// an unlink, which refuse an existing name as well.
int host_rename_no_replace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // link fails with EEXIST when the target name is taken, so the check and the taking of the name
  // are one step. For a moment the file has both names.
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

int rename_no_replace(const fs::path& from, const fs::path& to) {
  if (!injecting()) return host_rename_no_replace(from, to);
  using namespace seam;
  if (const int e = enter(Call::rename)) return refuse(e);
  // Looked up before the rename, because afterwards the old name no longer leads to the file.
  const auto moved = inode_of(from);
  const int rc = host_rename_no_replace(from, to);
  if (rc != 0 || !moved) return rc;
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.journal.push_back(Change{Change::Kind::renamed, *moved, folder_of(to), normal(to), normal(from), std::nullopt});
  s.where[*moved] = normal(to);
  return rc;
}

int rename(const fs::path& from, const fs::path& to) {
  if (!injecting()) return ::rename(from.c_str(), to.c_str());
  using namespace seam;
  if (const int e = enter(Call::rename)) return refuse(e);
  State& s = state();
  std::optional<Inode> moved, replaced;
  std::optional<std::string> replaced_bytes;
  {
    std::lock_guard lock(s.mutex);
    moved = inode_of(from);
    replaced = inode_of(to);
    // Taken before the rename removes the old file, and from its durable state: if D held "old" on
    // disk and "mid" unsynced when it was replaced, a crash must bring back "old".
    if (replaced) replaced_bytes = durable_bytes(s, *replaced, to);
  }
  const int rc = ::rename(from.c_str(), to.c_str());
  if (rc != 0 || !moved) return rc;
  std::lock_guard lock(s.mutex);
  if (replaced) {
    // The replaced file's durable bytes now travel in the rename entry, so its own content entry
    // would have no file left to restore.
    forget_content(s, *replaced);
    s.where.erase(*replaced);
  }
  s.journal.push_back(
      Change{Change::Kind::renamed, *moved, folder_of(to), normal(to), normal(from), std::move(replaced_bytes)});
  s.where[*moved] = normal(to);
  return rc;
}

int unlink(const fs::path& path) {
  if (!injecting()) return ::unlink(path.c_str());
  using namespace seam;
  if (const int e = enter(Call::remove)) return refuse(e);
  State& s = state();
  std::optional<Inode> inode;
  std::optional<std::string> bytes;
  {
    std::lock_guard lock(s.mutex);
    inode = inode_of(path);
    if (inode) bytes = durable_bytes(s, *inode, path);
  }
  const int rc = ::unlink(path.c_str());
  // A failed removal changed nothing, so the file's earlier entries must stay as they are.
  if (rc != 0 || !inode) return rc;
  std::lock_guard lock(s.mutex);
  forget_content(s, *inode);
  s.where.erase(*inode);
  // Holds the durable bytes, not the latest ones: a file removed with unsynced changes comes back
  // as it was at its last sync.
  s.journal.push_back(Change{Change::Kind::removed, *inode, folder_of(path), normal(path), {}, std::move(bytes)});
  return rc;
}

}  // namespace file_calls

}  // namespace vbtx
