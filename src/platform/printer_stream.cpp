/*
 * Turns one setting into one of four outputs and carries printed bytes to it. The constructor only
 * picks the output and checks it locally; start(), run by the first non-empty write, makes the
 * job, opens the file or spawns the command. File and command bytes go straight to fd_, whereas
 * CUPS and PDF bytes gather in kept_ until close() passes them to send_job(). finish() releases
 * what is left for both close() and the destructor, so it returns its result instead of throwing.
 */
#include "platform/printer_stream.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/print_queue.h"
#include "platform/run_time_error.h"

extern char** environ;

namespace vbtx {

namespace {

// How long the printer may refuse bytes before the write is a device timeout.
constexpr int write_timeout_seconds = 60;

// A send that outlasts the SO_SNDTIMEO limit set in start() fails with EAGAIN, which is why that
// counts as a timeout. EPIPE, from a command that has gone, takes the default.
int device_error_for_errno(int host_errno) {
  switch (host_errno) {
    case ENOSPC:
    case EDQUOT: return err::out_of_paper;
    case EAGAIN:
    case ETIMEDOUT: return err::device_timeout;
    default: return err::device_fault;
  }
}

bool only_blanks(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

// A temporary file for a PDF on its way to the scheduler, removed when it goes.
class TemporaryPdf {
 public:
  TemporaryPdf() {
    const char* folder = std::getenv("TMPDIR");
    std::string name = std::string(folder && *folder ? folder : "/tmp") + "/vbtx-print-XXXXXX";
    // mkstemp replaces the X characters in place, so `name` must be writable and holds the real
    // path only after the call.
    const int fd = ::mkstemp(name.data());
    if (fd >= 0) {
      ::close(fd);
      // Set only on success: an empty path_ tells send_job() that there is no file, and the
      // destructor that there is nothing to remove.
      path_ = name;
    }
  }
  ~TemporaryPdf() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string file_bytes(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal can interrupt the read before any byte arrives; that is neither an error nor the
    // end of the file.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

// Whether `program` can be started: a path to an executable file, or a name found on PATH.
bool program_found(const std::string& program) {
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "/usr/bin:/bin";
  while (true) {
    const std::size_t colon = folders.find(':');
    std::string folder(folders.substr(0, colon));
    // An empty entry means the current directory: "/bin::/usr/bin" is searched as "/bin", "." and
    // "/usr/bin".
    if (folder.empty()) folder = ".";
    if (::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    folders.remove_prefix(colon + 1);
  }
}

}  // namespace

bool print_format_is_pdf(const SettingReader& settings) {
  if (!settings) return true;
  const auto value = settings(print_format_setting);
  // Only the exact text "text" turns PDF off; "TEXT" or an unknown word still means PDF.
  return !value || *value != "text";
}

// A quote toggles a state and is dropped, so it may open inside a word: a"b c"d becomes the single
// argument `ab cd`. A quote left open runs to the end of the command.
std::vector<std::string> split_command_line(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false, quoted = false;
  for (char c : command) {
    if (c == '"') {
      quoted = !quoted;
      // Counts as a word even if nothing follows, so that a pair of quotes with nothing between
      // them yields an empty argument.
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

PrinterStream::PrinterStream(const SettingReader& settings, std::source_location place) : settings_(settings) {
  std::string setting;
  // Kept apart from the text because an absent setting picks the default destination, while a
  // present but blank one is refused.
  bool set = false;
  if (settings) {
    if (auto value = settings(printer_setting)) {
      setting = *value;
      set = true;
    }
  }
  if (!set) {
    kind_ = Kind::cups;  // the default destination
    return;
  }
  if (only_blanks(setting)) throw RunTimeError(err::device_unavailable, place, "no printer is configured");
  // rfind with position 0 can match only at the start, so this is a prefix test. For
  // "file:/tmp/out" the 5 prefix characters are cut and target_ is "/tmp/out".
  if (setting.rfind(printer_file_prefix, 0) == 0 || setting.rfind(printer_pdf_prefix, 0) == 0) {
    const bool pdf = setting.rfind(printer_pdf_prefix, 0) == 0;
    target_ = setting.substr(std::string_view(pdf ? printer_pdf_prefix : printer_file_prefix).size());
    if (target_.empty()) throw RunTimeError(err::device_unavailable, place, "no printer file is named");
    kind_ = pdf ? Kind::pdf_file : Kind::file;
    // A folder that is not there is known before anything is printed.
    const std::filesystem::path folder = std::filesystem::path(target_).parent_path();
    std::error_code ec;
    // A bare file name has an empty parent, meaning the current directory, and passes. With `ec` a
    // failed lookup gives false instead of a filesystem exception, so it ends in the same device
    // error.
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
      throw RunTimeError(err::device_unavailable, place, target_);
    return;
  }
  if (names_print_destination(setting)) {
    kind_ = Kind::cups;
    target_ = setting;
    return;
  }
  const std::vector<std::string> arguments = split_command_line(setting);
  if (arguments.empty()) throw RunTimeError(err::device_unavailable, place, "no printer is configured");
  if (!program_found(arguments[0])) throw RunTimeError(err::device_unavailable, place, arguments[0]);
  kind_ = Kind::command;
  target_ = setting;
}

// After a close() this finds fd_ and child_ at -1 and job_ empty, so nothing is done twice.
PrinterStream::~PrinterStream() { finish(); }

bool PrinterStream::draws_pdf() const {
  if (!renderer_) return false;
  return kind_ == Kind::pdf_file || (kind_ == Kind::cups && print_format_is_pdf(settings_));
}

void PrinterStream::start(std::source_location place) {
  switch (kind_) {
    case Kind::cups:
      job_ = std::make_unique<PendingPrintJob>(target_, title_, printer_timeout(settings_), place);
      break;
    case Kind::pdf_file:
      // The file itself is drawn only in send_job(); testing here brings the error to the first
      // write instead of the end of the report.
      if (!renderer_) throw RunTimeError(err::device_unavailable, place, "PDF printing is not available here");
      break;
    case Kind::file:
      fd_ = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      if (fd_ < 0) throw RunTimeError(err::device_unavailable, place, target_);
      break;
    case Kind::command: {
      std::vector<std::string> arguments = split_command_line(target_);
      int pair[2];
      // A socket pair rather than a pipe, because the send timeout and MSG_NOSIGNAL work only on
      // sockets. Close-on-exec keeps pair[0] out of the child, which would otherwise hold its own
      // input open and never see the end of it.
      if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        throw RunTimeError(err::device_unavailable, place, target_);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      // The duplicate on standard input does not carry the close-on-exec flag, so it survives into
      // the command.
      posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
      // The command's own reports would land on the program's screen.
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
      std::vector<char*> argv;
      // The pointers lead into `arguments`, which must stay unchanged until the spawn is done.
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
      // The limit holds for a single send call, not for the whole report: each call may block for
      // up to 60 seconds.
      timeval timeout{write_timeout_seconds, 0};
      ::setsockopt(pair[0], SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
      fd_ = pair[0];
      child_ = child;
      break;
    }
  }
  // Reached only when nothing above threw. After a failed start the next write tries again, and
  // close() has no job to send.
  written_ = true;
}

void PrinterStream::check_available(std::source_location place) {
  if (kind_ == Kind::cups) check_print_destination(target_, printer_timeout(settings_), place);
}

void PrinterStream::write(std::string_view bytes, std::source_location place) {
  if (!open_) throw RunTimeError(err::bad_file_number, place, printer_device_name);
  // Must come before start(), or an empty write would make a job or start the command.
  if (bytes.empty()) return;
  if (!written_) start(place);
  if (kind_ == Kind::cups || kind_ == Kind::pdf_file) {
    kept_.append(bytes);
    return;
  }
  while (!bytes.empty()) {
    const ssize_t n = kind_ == Kind::file ? ::write(fd_, bytes.data(), bytes.size())
                                          : ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw RunTimeError(device_error_for_errno(errno), place, printer_device_name);
    }
    // A call may take only part of the bytes: if 120 of 300 are accepted, the loop goes on with
    // the remaining 180.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PrinterStream::write_line(std::string_view text, std::source_location place) {
  std::string line(text);
  line += "\r\n";
  write(line, place);
}

void PrinterStream::send_job(std::source_location place) {
  const std::string kept = std::move(kept_);
  // A moved-from string has no defined content, so it is emptied explicitly.
  kept_.clear();
  // report.bytes is a view into `kept`, which therefore has to outlive the renderer call.
  const PrintedReport report{kept, title_, print_on_, print_off_};
  if (kind_ == Kind::pdf_file) {
    renderer_(report, target_);
    return;
  }
  // Held locally so that the job is given up on every way out, including an exception from the
  // renderer.
  const std::unique_ptr<PendingPrintJob> job = std::move(job_);
  if (!print_format_is_pdf(settings_)) {
    job->send(raw_document_format, kept, place);
    return;
  }
  if (!renderer_) {
    job->send(text_document_format, kept, place);
    return;
  }
  TemporaryPdf pdf;
  if (pdf.path().empty()) throw_errno(errno, place, "a temporary file for the PDF");
  if (!renderer_(report, pdf.path())) return;  // nothing to draw: the job is cancelled
  job->send(pdf_document_format, file_bytes(pdf.path()), place);
}

PrinterStream::Finish PrinterStream::finish() {
  Finish result = Finish::ok;
  open_ = false;
  kept_.clear();
  job_.reset();  // a job whose document never came is cancelled
  // The descriptor is closed before the wait below, because a command that reads to the end of its
  // input would otherwise not finish before the deadline. EINVAL from fsync means that the target,
  // such as a pipe, cannot be synchronised, and is no failure.
  if (fd_ >= 0) {
    if (kind_ == Kind::file && ::fsync(fd_) != 0 && errno != EINVAL) result = Finish::failed;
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
        // As a raw wait status, 1 does not read as a normal exit, so a child that cannot be waited
        // for ends up as Finish::failed.
        status = 1;
        break;
      }
      // Tested after waitpid, so even a wait limit of zero notices a command that has already
      // ended.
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
    // An earlier result is kept; otherwise the SIGKILL status would turn timed_out into failed.
    if (result == Finish::ok && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) result = Finish::failed;
  }
  return result;
}

void PrinterStream::close(std::source_location place) {
  if (!open_) return;
  if (written_ && (kind_ == Kind::cups || kind_ == Kind::pdf_file)) {
    // Cleared first, so that if send_job() throws the stream is already closed and a second
    // close() does not send again.
    open_ = false;
    send_job(place);
    return;
  }
  switch (finish()) {
    case Finish::ok: return;
    case Finish::timed_out: throw RunTimeError(err::device_timeout, place, printer_device_name);
    case Finish::failed: throw RunTimeError(err::device_fault, place, printer_device_name);
  }
}

}  // namespace vbtx
