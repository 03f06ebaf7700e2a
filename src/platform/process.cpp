/*
 * Finds a program by name and runs it as a child until it ends, or puts it in the place of this
 * process. find_program() does the PATH search; run_child() and replace_process() take a path as
 * given and search nothing. A failed start comes back as an errno value, not as an exception, so
 * callers have to look at the result.
 */
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace vbtx {

namespace {

// The regular-file test is needed because X_OK also succeeds for a directory that may be searched.
// stat follows links, so a link to a program counts.
bool is_executable_file(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Ignores SIGINT and SIGQUIT for its lifetime and puts the previous actions back after.
class KeyboardSignalsIgnored {
 public:
  // Signal actions belong to the whole process, so other threads ignore both signals too while
  // this object lives.
  KeyboardSignalsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &previous_interrupt_);
    sigaction(SIGQUIT, &ignore, &previous_quit_);
  }
  ~KeyboardSignalsIgnored() {
    sigaction(SIGINT, &previous_interrupt_, nullptr);
    sigaction(SIGQUIT, &previous_quit_, nullptr);
  }
  KeyboardSignalsIgnored(const KeyboardSignalsIgnored&) = delete;
  KeyboardSignalsIgnored& operator=(const KeyboardSignalsIgnored&) = delete;

 private:
  struct sigaction previous_interrupt_ {};
  struct sigaction previous_quit_ {};
};

}  // namespace

std::optional<std::filesystem::path> find_program(std::string_view name, const SettingReader& settings) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string_view::npos) {
    std::filesystem::path path{std::string(name)};
    if (is_executable_file(path)) return path;
    return std::nullopt;
  }
  std::optional<std::string> setting;
  if (settings) setting = settings("PATH");
  // The view may point into `setting`, which has to live as long as the loop.
  std::string_view directories = setting ? std::string_view(*setting) : default_program_path;
  while (true) {
    const std::size_t colon = directories.find(':');
    std::string directory(directories.substr(0, colon));
    if (directory.empty()) directory = ".";
    std::filesystem::path candidate = std::filesystem::path(directory) / std::string(name);
    if (is_executable_file(candidate)) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    directories.remove_prefix(colon + 1);
  }
}

ChildOutcome run_child(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       const ChildOptions& options) {
  // Copied because argv needs writable characters; the pointers taken below stay valid only while
  // `strings` is left alone.
  std::vector<std::string> strings = arguments;
  if (strings.empty()) strings.push_back(program.string());
  std::vector<char*> argv;
  for (std::string& a : strings) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::optional<KeyboardSignalsIgnored> ignored;
  // Done before the spawn, so there is no moment when a key typed for the child ends the parent.
  // The optional restores the actions on every return.
  if (options.keyboard_signals_to_child) ignored.emplace();

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Ignored signals stay ignored across exec, so without this reset the child would inherit the
  // parent's SIG_IGN and not react to the keyboard.
  if (options.keyboard_signals_to_child) {
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child changes directory before it executes the program, so a relative `program` is
  // resolved from the new directory.
  if (!options.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.directory.c_str());

  ChildOutcome outcome;
  pid_t child = 0;
  outcome.start_error = posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (outcome.start_error != 0) return outcome;

  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    // Any other failure leaves exit_status and signal both empty, although started() is true.
    if (errno != EINTR) return outcome;
  }
  if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  return outcome;
}

std::filesystem::path own_executable() {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : path;
}

int replace_process(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  // Reached only when execv failed, since on success it does not return.
  return errno;
}

}  // namespace vbtx
