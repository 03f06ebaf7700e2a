#pragma once
// A file written in sequence from its start or at its end, such as a report on disk. Every
// failure is a RunTimeError with the number of the host error and the caller's place.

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
  // host reports an error.
  void write(std::string_view bytes, std::source_location place = std::source_location::current());
  // Closes the file; a close that reports an error (a full disk on some file systems) throws.
  // The file is closed either way.
  void close(std::source_location place = std::source_location::current());

 private:
  int fd_ = -1;
};

}  // namespace vbtx
