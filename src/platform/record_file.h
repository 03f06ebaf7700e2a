#pragma once
// Random-access files of fixed-length records, numbered from 1, as the DOS run time opens
// them. A read past the end of the file gives a record of zero bytes, as the run time does;
// a write past the end extends the file. Every host failure becomes a RunTimeError with the
// DOS error number and the caller's statement as its place. A file opened for writing is
// never reached through a symbolic link (error 75), and every change passes the
// fault-injection seam of file_calls.h.

#include <cstdint>
#include <filesystem>
#include <source_location>
#include <span>
#include <vector>

namespace vbtx {

class RunTimeError;

class RecordFile {
 public:
  enum class Mode {
    random,     // read and write; the file is created when missing
    input,      // read only; a missing file is error 53
    exclusive,  // read and write, refused with error 75 while another process holds it
  };
  // Files opened for random access or input are shared: while one is open, an exclusive open
  // of the same file elsewhere is refused, and while a file is open exclusively, the shared
  // opens are refused with error 75, as DOS file sharing does. The sharing is the open-mode
  // record lock of platform/file_lock.h, which holds across a network file system too.

  RecordFile() = default;
  RecordFile(const std::filesystem::path& path, std::size_t record_length, Mode mode = Mode::random,
             std::source_location place = std::source_location::current());
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  bool is_open() const { return fd_ >= 0; }
  // The host file descriptor, for the locks of platform/file_lock.h; -1 when closed.
  int native_handle() const { return fd_; }
  const std::filesystem::path& path() const { return path_; }
  std::size_t record_length() const { return record_length_; }

  // Reads record n (n >= 1; otherwise error 63) into a buffer of the record length.
  std::vector<std::uint8_t> read(long n, std::source_location place = std::source_location::current()) const;
  void read(long n, std::span<std::uint8_t> out, std::source_location place = std::source_location::current()) const;

  // Writes record n. A shorter buffer is padded with zero bytes; a longer one is error 59.
  void write(long n, std::span<const std::uint8_t> bytes, std::source_location place = std::source_location::current());

  // Byte-level access for blocks that are not records (a dictionary image, say).
  std::vector<std::uint8_t> read_bytes(std::uint64_t offset, std::size_t length,
                                       std::source_location place = std::source_location::current()) const;
  void write_bytes(std::uint64_t offset, std::span<const std::uint8_t> bytes,
                   std::source_location place = std::source_location::current());

  std::uint64_t size_bytes(std::source_location place = std::source_location::current()) const;
  // Records in the file, a partial last record counted.
  long record_count(std::source_location place = std::source_location::current()) const;
  void truncate(std::uint64_t bytes, std::source_location place = std::source_location::current());
  // Makes the written records durable (fdatasync): when it returns, a crash or a power cut
  // keeps them. A failure (a full disk on a network file system) is reported here. Records
  // that carry a promise about other records are written only after those are flushed.
  void flush(std::source_location place = std::source_location::current());
  void close();

 private:
  int fd_ = -1;
  std::size_t record_length_ = 0;
  std::filesystem::path path_;
};

// Whether an open failed because another program holds the file: the sharing refusal of the
// opens above (error 75), as opposed to a file that is missing or may not be read.
bool refused_as_in_use(const RunTimeError& error);

// The same as file.flush(), for call sites that read as a step of an ordered write.
void make_durable(RecordFile& file, std::source_location place = std::source_location::current());

}  // namespace vbtx
