#include "platform/printer_stream.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/run_time_error.h"

extern char** environ;

namespace vbtx {

namespace {

// How long the printer may refuse bytes before the write is a device timeout.
constexpr int write_timeout_seconds = 60;

int device_error_for_errno(int host_errno) {
  switch (host_errno) {
    case ENOSPC:
    case EDQUOT:
      return err::out_of_paper;
    case EAGAIN:
    case ETIMEDOUT:
      return err::device_timeout;
    default:
      return err::device_fault;
  }
}

bool only_blanks(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

std::vector<std::string> split_command_line(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false, quoted = false;
  for (char c : command) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

PrinterStream::PrinterStream(const SettingReader& settings, std::source_location place) {
  std::string setting = default_printer_command;
  if (settings) {
    if (auto value = settings(printer_setting)) setting = *value;
  }
  if (only_blanks(setting)) throw RunTimeError(err::device_unavailable, place, "no printer is configured");

  if (setting.rfind(printer_file_prefix, 0) == 0) {
    const std::string path = setting.substr(std::string_view(printer_file_prefix).size());
    if (path.empty()) throw RunTimeError(err::device_unavailable, place, "no printer file is named");
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) throw RunTimeError(err::device_unavailable, place, path);
    to_file_ = true;
    return;
  }

  std::vector<std::string> arguments = split_command_line(setting);
  if (arguments.empty()) throw RunTimeError(err::device_unavailable, place, "no printer is configured");
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
    throw RunTimeError(err::device_unavailable, place, setting);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
  // The command's own reports ("request id is ...") would land on the program's screen.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = -1;
  const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pair[1]);
  if (started != 0) {
    ::close(pair[0]);
    throw RunTimeError(err::device_unavailable, place, arguments[0]);
  }
  ::shutdown(pair[0], SHUT_RD);
  timeval timeout{write_timeout_seconds, 0};
  ::setsockopt(pair[0], SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  fd_ = pair[0];
  child_ = child;
}

PrinterStream::~PrinterStream() { finish(); }

void PrinterStream::write(std::string_view bytes, std::source_location place) {
  if (fd_ < 0) throw RunTimeError(err::bad_file_number, place, printer_device_name);
  while (!bytes.empty()) {
    const ssize_t n = to_file_ ? ::write(fd_, bytes.data(), bytes.size())
                               : ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw RunTimeError(device_error_for_errno(errno), place, printer_device_name);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PrinterStream::write_line(std::string_view text, std::source_location place) {
  std::string line(text);
  line += "\r\n";
  write(line, place);
}

PrinterStream::Finish PrinterStream::finish() {
  Finish result = Finish::ok;
  if (fd_ >= 0) {
    if (to_file_ && ::fsync(fd_) != 0 && errno != EINVAL) result = Finish::failed;
    if (::close(fd_) != 0) result = Finish::failed;
    fd_ = -1;
  }
  if (child_ > 0) {
    // The command is polled until it ends or the wait limit is over; then it is stopped and
    // reaped, so that no process is left behind.
    const auto deadline = std::chrono::steady_clock::now() + wait_limit_;
    int status = 0;
    for (;;) {
      const pid_t done = ::waitpid(child_, &status, WNOHANG);
      if (done == child_) break;
      if (done < 0 && errno != EINTR) {
        status = 1;
        break;
      }
      if (std::chrono::steady_clock::now() >= deadline) {
        ::kill(child_, SIGKILL);
        while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
        result = Finish::timed_out;
        break;
      }
      ::usleep(10000);
    }
    child_ = -1;
    if (result == Finish::ok && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) result = Finish::failed;
  }
  return result;
}

void PrinterStream::close(std::source_location place) {
  switch (finish()) {
    case Finish::ok:
      return;
    case Finish::timed_out:
      throw RunTimeError(err::device_timeout, place, printer_device_name);
    case Finish::failed:
      throw RunTimeError(err::device_fault, place, printer_device_name);
  }
}

}  // namespace vbtx
