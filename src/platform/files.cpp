#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/run_time_error.h"

namespace vbtx {

namespace fs = std::filesystem;

bool file_exists(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

void remove_file(const fs::path& path, std::source_location place) {
  if (::unlink(path.c_str()) != 0) throw_errno(errno, place, path.string());
}

void rename_file(const fs::path& from, const fs::path& to, std::source_location place) {
  if (std::rename(from.c_str(), to.c_str()) != 0) throw_errno(errno, place, from.string() + " -> " + to.string());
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

std::vector<std::string> read_text_lines(const fs::path& path, std::source_location place) {
  const std::string content = read_file(path, place);
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < content.size(); ++i) {
    const char c = content[i];
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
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

void replace_file(const fs::path& path, std::string_view content, std::source_location place) {
  fs::path temporary = path;
  temporary += ".TMP~";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw_errno(errno, place, temporary.string());
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t put = ::write(fd, content.data() + done, content.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      const int e = put < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(temporary.c_str());
      throw_errno(e, place, path.string());
    }
    done += static_cast<std::size_t>(put);
  }
  if (::close(fd) != 0) {
    const int e = errno;
    ::unlink(temporary.c_str());
    throw_errno(e, place, path.string());
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int e = errno;
    ::unlink(temporary.c_str());
    throw_errno(e, place, path.string());
  }
}

}  // namespace vbtx
