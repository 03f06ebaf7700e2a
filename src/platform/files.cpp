/*
 * Reads whole files, and replaces files so that the target name leads to the old content or the
 * new, not to a mixture. A NewFile writes to a temporary beside its target; make_durable() syncs
 * and closes it, put_in_place() renames it over the target, and commit() then syncs the folder.
 * The descriptor and the temporary name record what the object still owns, and discard() clears up
 * both after a failure or on destruction. commit_together() takes a set of files through the same
 * stages.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>
#include <set>

#include "platform/file_calls.h"
#include "platform/file_faults.h"
#include "platform/run_time_error.h"

namespace vbtx {

namespace fs = std::filesystem;

bool file_exists(const fs::path& path) {
  std::error_code ec;
  // With the error code, a failed lookup gives false instead of an exception.
  return fs::is_regular_file(path, ec);
}

namespace {

fs::path folder_of(const fs::path& path) {
  const fs::path folder = path.parent_path();
  // A bare name such as A.TXT has an empty parent, which could not be opened for a sync.
  return folder.empty() ? fs::path(".") : folder;
}

// A name no other temporary of this or another process is likely to have; the exclusive
// create settles the rest.
std::string unique_suffix() {
  static std::atomic<unsigned long> serial{0};
  static const unsigned long seed = [] {
    std::random_device device;
    return static_cast<unsigned long>(device()) ^ (static_cast<unsigned long>(::getpid()) << 16);
  }();
  // The serial gives each call in the process its own generator seed, also when threads call at
  // once.
  std::mt19937_64 mix(seed + serial.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string s;
  for (int i = 0; i < 6; ++i) s += letters[mix() % (sizeof letters - 1)];
  return s;
}

[[noreturn]] void throw_open_error(int e, std::source_location place, const fs::path& path) {
  // O_NOFOLLOW makes open() fail with ELOOP when the last part of the path is a symbolic link.
  if (e == ELOOP) throw RunTimeError(err::path_file_access, place, path.string() + " is a symbolic link");
  throw_errno(e, place, path.string());
}

}  // namespace

void remove_file(const fs::path& path, std::source_location place) {
  if (file_calls::unlink(path) != 0) throw_errno(errno, place, path.string());
}

void rename_file(const fs::path& from, const fs::path& to, std::source_location place) {
  if (file_calls::rename(from, to) != 0) throw_errno(errno, place, from.string() + " -> " + to.string());
  sync_folder(folder_of(to), place);
}

void sync_folder(const fs::path& folder, std::source_location place) {
  if (file_calls::sync_folder(folder) != 0) throw_errno(errno, place, folder.string());
}

std::string read_file(const fs::path& path, std::source_location place) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw_errno(errno, place, path.string());
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Saved first, because close() may change errno.
      const int e = errno;
      ::close(fd);
      throw_errno(e == EISDIR ? EISDIR : e, place, path.string());
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return content;
}

// Splits at LF and drops one CR before it. A last line without LF is kept, unless it is only the
// DOS end-of-file character 0x1A: "A\r\n\x1a" gives the single line "A". An empty file gives no
// lines.
std::vector<std::string> read_text_lines(const fs::path& path, std::source_location place) {
  const std::string content = read_file(path, place);
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < content.size(); ++i) {
    const char c = content[i];
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
      // A moved-from string has an unspecified value, so it is emptied before the next line is
      // gathered.
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) {
    if (line.back() == '\r') line.pop_back();
    if (!(line.size() == 1 && line[0] == '\x1a')) lines.push_back(std::move(line));
  }
  return lines;
}

NewFile::NewFile(const fs::path& target, std::source_location place) : target_(target) {
  mode_t mode = 0644;
  struct stat st {};
  // A regular file already at the target passes its permission bits on, so replacing it does not
  // change them.
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 07777;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path temporary = temporary_path_for(target);
    fd_ = file_calls::open(temporary, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
    if (fd_ >= 0) {
      temporary_ = std::move(temporary);
      // The umask may have taken bits the file it replaces has.
      if (mode != 0644) ::fchmod(fd_, mode);
      return;
    }
    // Only a name collision is worth another try with a new suffix; other errors would come back
    // each time.
    if (errno != EEXIST) throw_open_error(errno, place, temporary);
  }
  throw RunTimeError(err::file_already_exists, place, target.string() + ": no free temporary name");
}

NewFile::NewFile(NewFile&& other) noexcept
    : fd_(other.fd_),
      durable_(other.durable_),
      size_(other.size_),
      target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)) {
  // With no descriptor and no temporary name, the source's destructor neither closes the file nor
  // deletes it.
  other.fd_ = -1;
  other.temporary_.clear();
}

NewFile& NewFile::operator=(NewFile&& other) noexcept {
  if (this != &other) {
    discard();
    fd_ = other.fd_;
    durable_ = other.durable_;
    size_ = other.size_;
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
    other.fd_ = -1;
    other.temporary_.clear();
  }
  return *this;
}

NewFile::~NewFile() { discard(); }

// Can be called repeatedly, as each resource is forgotten once handled. It may change errno, so
// callers save the value they want to report beforehand.
void NewFile::discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) {
    try {
      file_calls::unlink(temporary_);
    } catch (const InjectedCrash&) {
      // A simulated crash at this call: the process is gone, the temporary stays.
    }
  }
  temporary_.clear();
}

void NewFile::write(std::span<const std::uint8_t> bytes, std::source_location place) { write_at(size_, bytes, place); }

void NewFile::write(std::string_view text, std::source_location place) {
  write_at(size_, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), place);
}

void NewFile::write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes, std::source_location place) {
  if (fd_ < 0) throw RunTimeError(err::bad_file_number, place, target_.string());
  if (bytes.empty()) return;
  if (file_calls::pwrite_all(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset)) != 0)
    throw_errno(errno, place, target_.string());
  // The size is the furthest end written, and write() appends there. With size 100, 20 bytes at
  // offset 40 leave it at 100; 10 bytes at offset 120 make it 130.
  size_ = std::max<std::uint64_t>(size_, offset + bytes.size());
}

void NewFile::start_writeback() {
  if (fd_ >= 0 && !durable_) file_calls::start_writeback(fd_);
}

// The file is closed as well, so a later write fails with bad_file_number. The content is then on
// the disk, but still under the temporary name.
void NewFile::make_durable(std::source_location place) {
  if (durable_) return;
  if (fd_ < 0) throw RunTimeError(err::bad_file_number, place, target_.string());
  if (file_calls::fdatasync(fd_) != 0) {
    const int e = errno;
    discard();
    throw_errno(e, place, target_.string());
  }
  close_unsynced(place);
}

// Does no sync itself, yet sets durable_, so a later make_durable() or put_in_place() skips
// fdatasync. A caller that uses it directly must get the data to the disk another way, such as
// FileSystemSync.
void NewFile::close_unsynced(std::source_location place) {
  if (durable_) return;
  if (fd_ < 0) throw RunTimeError(err::bad_file_number, place, target_.string());
  // A close can report a failure of a network file system's write-back.
  const int closed = ::close(fd_);
  // Forgotten even when the close failed, so that discard() does not close the same number again,
  // which may by then belong to another file.
  fd_ = -1;
  if (closed != 0) {
    const int e = errno;
    discard();
    throw_errno(e, place, target_.string());
  }
  durable_ = true;
}

// Passes ownership of the temporary to the caller, who must rename or delete it; the destructor no
// longer will. Nothing is synced here.
fs::path NewFile::release() {
  fs::path temporary = std::move(temporary_);
  temporary_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  return temporary;
}

void NewFile::put_in_place(std::source_location place) {
  // The content must be on the disk before the rename; otherwise a power cut could leave the
  // target name on incomplete data.
  make_durable(place);
  // Reached with an empty name after release() or an earlier put_in_place(), when durable_ is
  // already set.
  if (temporary_.empty()) throw RunTimeError(err::bad_file_number, place, target_.string());
  if (file_calls::rename(temporary_, target_) != 0) {
    const int e = errno;
    discard();
    throw_errno(e, place, target_.string());
  }
  // The temporary name no longer exists, so discard() must not try to unlink it.
  temporary_.clear();
}

void NewFile::commit(std::source_location place) {
  put_in_place(place);
  // The rename itself is durable only after this. If the sync fails, the error is thrown with the
  // new file already in place.
  sync_folder(folder_of(target_), place);
}

void commit_together(std::span<NewFile* const> files, std::source_location place) {
  // Starting all the writes first lets the disk work on them together, which shortens the waits in
  // the next loop.
  for (NewFile* f : files) f->start_writeback();
  // Each file is durable before the first rename, so a failed write or sync leaves all targets
  // untouched. The renames are still separate steps: if the second fails, the first stays done.
  for (NewFile* f : files) f->make_durable(place);
  std::set<fs::path> folders;
  for (NewFile* f : files) {
    // The set holds each folder once, so three files in one folder cost one folder sync.
    folders.insert(folder_of(f->target()));
    f->put_in_place(place);
  }
  for (const auto& folder : folders) sync_folder(folder, place);
}

void commit_together(std::initializer_list<NewFile*> files, std::source_location place) {
  commit_together(std::span<NewFile* const>(files.begin(), files.size()), place);
}

FileSystemSync::FileSystemSync(const fs::path& folder, std::source_location place)
    : folder_(folder.empty() ? fs::path(".") : folder) {
  // Create the object before the writes it is to cover: sync() reports only write-back errors that
  // arose after this open.
  fd_ = file_calls::open(folder_, O_RDONLY | O_DIRECTORY);
  if (fd_ < 0) throw_errno(errno, place, folder_.string());
}

FileSystemSync::~FileSystemSync() {
  if (fd_ >= 0) ::close(fd_);
}

void FileSystemSync::sync(std::source_location place) const {
  if (file_calls::sync_file_system(fd_) != 0) throw_errno(errno, place, folder_.string());
}

// O_PATH refers to the file without opening its content, and with O_NOFOLLOW a symbolic link is
// held itself. While held, the inode number cannot be reused. A failed open throws nothing and
// leaves fd_ negative.
FileHold::FileHold(const fs::path& path) : fd_(file_calls::open(path, O_PATH | O_NOFOLLOW)) {}

FileHold::FileHold(FileHold&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileHold& FileHold::operator=(FileHold&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileHold::~FileHold() {
  if (fd_ >= 0) ::close(fd_);
}

void replace_file(const fs::path& path, std::string_view content, std::source_location place) {
  // If a later step throws before the rename, the destructor deletes the temporary and the old
  // file remains.
  NewFile file(path, place);
  file.write(content, place);
  file.commit(place);
}

fs::path temporary_path_for(const fs::path& target) {
  fs::path temporary = target;
  // Appending to the full path keeps the temporary in the target's folder, so the rename stays
  // within one directory: A.DAT becomes, say, A.DAT.Q7K2ZP.TMP~.
  temporary += "." + unique_suffix() + ".TMP~";
  return temporary;
}

// Goes by name alone and cannot tell an abandoned temporary from one still being written, so no
// writer of the target may be at work. A folder that cannot be read gives 0.
int remove_stale_temporaries(const fs::path& target) {
  const std::string prefix = target.filename().string() + ".";
  std::error_code ec;
  int removed = 0;
  for (const auto& e : fs::directory_iterator(folder_of(target), ec)) {
    const std::string name = e.path().filename().string();
    // The name, a dot, six letters or digits, ".TMP~".
    if (name.size() != prefix.size() + 6 + 5 || name.rfind(prefix, 0) != 0 || !name.ends_with(".TMP~")) continue;
    if (!e.is_regular_file(ec) && !e.is_symlink(ec)) continue;
    // A file that cannot be removed is left uncounted, and the scan goes on.
    if (file_calls::unlink(e.path()) == 0) ++removed;
  }
  return removed;
}

// Writes to the file itself, without a temporary: unless appending, the old content is gone once
// this returns. The caller must close the descriptor.
int open_for_output(const fs::path& path, bool append, std::source_location place) {
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  const int fd = file_calls::open(path, flags, 0644);
  if (fd < 0) throw_open_error(errno, place, path);
  return fd;
}

}  // namespace vbtx
