#pragma once
// A private CUPS scheduler for tests: cupsd with its configuration in a temporary folder,
// listening only on a unix socket of its own, with queues whose device is the tests' own
// backend (tests/support/cups_capture_backend), which keeps each job's bytes and title.
//
//   CupsScheduler cups({{"capture"}, {"held", CupsScheduler::held}});
//   if (!cups.running()) GTEST_SKIP() << cups.why_not();
//   ... print to "capture" ...
//   auto jobs = cups.wait_for_jobs(1);   // {id, title, bytes} in job order
//
// The first queue is the default destination. A `held` queue is stopped: its jobs wait and
// can be listed and cancelled. A `refusing` queue does not accept jobs. `max_jobs` bounds the
// jobs the scheduler keeps (MaxJobs). libcups is pointed at the scheduler through
// CUPS_SERVER and cupsSetServer for the life of the object. As root, cupsd runs the backend
// (mode 0700) as root; as another user it runs as that user (User and Group directives), and
// when cupsd cannot start at all `running()` is false with the reason.

#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace vbtx::testing {

enum class CupsQueueState { idle, held, refusing };
struct CupsQueue {
  std::string name;
  CupsQueueState state = CupsQueueState::idle;
};

class CupsScheduler {
 public:
  using Queue = CupsQueue;
  static constexpr CupsQueueState idle = CupsQueueState::idle;
  static constexpr CupsQueueState held = CupsQueueState::held;
  static constexpr CupsQueueState refusing = CupsQueueState::refusing;
  struct Job {
    int id = 0;
    std::string title;
    std::string bytes;
  };

  // `extra` holds further cupsd.conf directives, one a line.
  explicit CupsScheduler(std::vector<Queue> queues = {Queue{"capture"}}, int max_jobs = 0, std::string extra = {}) {
    try {
      start(queues, max_jobs, extra);
    } catch (const std::exception& e) {
      why_ = std::string("the scheduler's folder cannot be made: ") + e.what();
      stop();
    }
  }

  ~CupsScheduler() {
    stop();
    cupsSetServer(nullptr);
    ::unsetenv("CUPS_SERVER");
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  CupsScheduler(const CupsScheduler&) = delete;
  CupsScheduler& operator=(const CupsScheduler&) = delete;

  bool running() const { return pid_ > 0; }
  const std::string& why_not() const { return why_; }
  const std::string& socket() const { return socket_; }
  const std::filesystem::path& folder() const { return root_; }

  // The jobs the backend has finished, in job order.
  std::vector<Job> jobs() const {
    std::vector<Job> found;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(root_ / "out", ec)) {
      if (e.path().extension() != ".data") continue;
      Job job;
      job.id = std::atoi(e.path().stem().c_str());
      job.bytes = slurp(e.path());
      job.title = slurp(root_ / "out" / (e.path().stem().string() + ".title"));
      found.push_back(job);
    }
    std::sort(found.begin(), found.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
    return found;
  }
  // The finished jobs once there are `count` of them, or after `limit` whatever there is.
  std::vector<Job> wait_for_jobs(std::size_t count, std::chrono::seconds limit = std::chrono::seconds(20)) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      auto found = jobs();
      if (found.size() >= count || std::chrono::steady_clock::now() >= deadline) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

 private:
  // Writes the configuration and starts cupsd; throws when the folder cannot be made.
  void start(const std::vector<Queue>& queues, int max_jobs, const std::string& extra) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/vbtx-cups-XXXXXX";
    if (!::mkdtemp(pattern)) {
      why_ = "no temporary folder";
      return;
    }
    root_ = pattern;
    ::chmod(root_.c_str(), 0755);
    for (const char* d : {"bin/backend", "spool", "tmp", "cache", "state", "log", "out", "ppd", "ssl"})
      fs::create_directories(root_ / d);
    ::chmod((root_ / "out").c_str(), 0777);
    fs::copy_file(fs::path(VBTX_SOURCE_DIR) / "tests/support/cups_capture_backend", root_ / "bin/backend/vbtxcapture");
    ::chmod((root_ / "bin/backend/vbtxcapture").c_str(), 0700);
    for (const char* d : {"filter", "cgi-bin", "daemon", "notifier", "monitor", "driver"})
      if (fs::exists(fs::path("/usr/lib/cups") / d))
        fs::create_directory_symlink(fs::path("/usr/lib/cups") / d, root_ / "bin" / d);
    for (const char* f : {"raw.types", "raw.convs"})
      if (fs::exists(fs::path("/etc/cups") / f)) fs::copy_file(fs::path("/etc/cups") / f, root_ / f);
    socket_ = (root_ / "cups.sock").string();
    {
      std::ofstream conf(root_ / "cupsd.conf");
      conf << "LogLevel info\nListen " << socket_ << "\nBrowsing Off\nDefaultShared No\nWebInterface No\n"
           << (max_jobs > 0 ? "MaxJobs " + std::to_string(max_jobs) + "\n" : "") << extra
           << "<Location />\n  Order Allow,Deny\n  Allow all\n</Location>\n"
           << "<Policy default>\n  <Limit All>\n    Order Deny,Allow\n  </Limit>\n</Policy>\n";
      std::ofstream files(root_ / "cups-files.conf");
      files << "ServerRoot " << root_.string() << "\nStateDir " << (root_ / "state").string() << "\nServerBin "
            << (root_ / "bin").string() << "\nCacheDir " << (root_ / "cache").string()
            << "\nDataDir /usr/share/cups\nRequestRoot " << (root_ / "spool").string() << "\nTempDir "
            << (root_ / "tmp").string() << "\nAccessLog " << (root_ / "log/access_log").string() << "\nErrorLog "
            << (root_ / "log/error_log").string() << "\nPageLog " << (root_ / "log/page_log").string() << "\nPrintcap "
            << (root_ / "printcap").string() << "\n";
      if (::getuid() != 0) {
        // cupsd runs as the user who starts it: it cannot change to another one.
        if (const passwd* pw = ::getpwuid(::getuid())) files << "User " << pw->pw_name << "\n";
        if (const group* gr = ::getgrgid(::getgid())) files << "Group " << gr->gr_name << "\n";
      }
      std::ofstream printers(root_ / "printers.conf");
      for (std::size_t i = 0; i < queues.size(); ++i) {
        const Queue& q = queues[i];
        printers << (i == 0 ? "<DefaultPrinter " : "<Printer ") << q.name
                 << ">\nInfo test queue\nDeviceURI vbtxcapture:" << (root_ / "out").string() << "\nState "
                 << (q.state == held ? "Stopped" : "Idle") << "\nAccepting " << (q.state == refusing ? "No" : "Yes")
                 << "\nShared No\n"
                 << (i == 0 ? "</DefaultPrinter>\n" : "</Printer>\n");
      }
    }
    std::vector<std::string> args = {
        "cupsd", "-f", "-c", (root_ / "cupsd.conf").string(), "-s", (root_ / "cups-files.conf").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (root_ / "log/stdout").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (root_ / "log/stdout").c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int started = ::posix_spawnp(&pid_, "cupsd", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
      pid_ = -1;
      why_ = "cupsd cannot be started (is the cups-daemon package installed?)";
      return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        why_ = "cupsd ended at once: " + tail(root_ / "log/error_log") + tail(root_ / "log/stdout");
        return;
      }
      if (answers()) {
        ::setenv("CUPS_SERVER", socket_.c_str(), 1);
        cupsSetServer(socket_.c_str());
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    why_ = "cupsd did not answer: " + tail(root_ / "log/error_log");
    stop();
  }

  static std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::string tail(const std::filesystem::path& p) {
    std::string text = slurp(p);
    return text.size() > 600 ? text.substr(text.size() - 600) : text;
  }
  bool answers() const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socket_.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
  }
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
  }

  std::filesystem::path root_;
  std::string socket_;
  std::string why_;
  pid_t pid_ = -1;
};

}  // namespace vbtx::testing
