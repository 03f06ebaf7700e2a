#pragma once
// A file written in sequence from its start or at its end, such as a report on disk. Every
// failure is a RunTimeError with the number of the host error and the caller's place.
//
// A write or close that fails takes back what this file object wrote, so that no partial
// report is left behind: a file written from its start is removed, and a file written at its
// end is cut back to the size it had when it was opened (what was there before is kept). The
// file is closed after such a failure; the error's detail names the file and says which was
// done.

#include <filesystem>
#include <source_location>
#include <string_view>

namespace vbtx {

class OutputFile {
 public:
  enum class Mode {
    replace,  // created or emptied, written from its start
    append,   // created or kept, written at its end
  };

  OutputFile() = default;
  // Opens `path` for writing, creating it (mode 0644 before the umask) when it is absent.
  OutputFile(const std::filesystem::path& path, Mode mode,
             std::source_location place = std::source_location::current());
  ~OutputFile();
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool is_open() const { return fd_ >= 0; }

  // Writes all of `bytes`; a write that stops short is retried until all are written or the
  // host reports an error (then the file is taken back, see above).
  void write(std::string_view bytes, std::source_location place = std::source_location::current());
  // Closes the file; a close that reports an error (a full disk on some file systems) takes
  // the file back and throws. The file is closed either way.
  void close(std::source_location place = std::source_location::current());

 private:
  [[noreturn]] void take_back_and_throw(int error, std::source_location place);

  int fd_ = -1;
  std::filesystem::path path_;
  Mode mode_ = Mode::replace;
  bool regular_ = false;        // a regular file, which a failure takes back
  long long size_at_open_ = 0;  // the file's size before this object wrote to it
};

}  // namespace vbtx
