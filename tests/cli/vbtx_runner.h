#pragma once
// Runs the vbtx executable of the build as a child program, with an argument vector (no
// shell), in a given directory, and collects its exit status and both output streams.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"

extern char** environ;

namespace vbtx::testing {

struct CommandRun {
  int status = -1;  // the exit status; -1 when the program did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error

  // Standard output as lines, without their line ends.
  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    std::size_t from = 0;
    while (from < out.size()) {
      std::size_t end = out.find('\n', from);
      if (end == std::string::npos) end = out.size();
      result.push_back(out.substr(from, end - from));
      from = end + 1;
    }
    return result;
  }
};

// A fresh directory, removed with everything in it at the end.
class CommandDirectory {
 public:
  CommandDirectory() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("vbtx-cli-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~CommandDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Runs `vbtx args...` with `directory` as its current directory; the output streams go
// through files in `scratch`, or standard output to `standard_output` when it is given (a
// device such as /dev/full; nothing is read back from it).
inline CommandRun run_vbtx(const std::filesystem::path& directory, const std::vector<std::string>& args,
                           const std::filesystem::path& scratch, const std::filesystem::path& standard_output = {}) {
  const std::filesystem::path out_file = standard_output.empty() ? scratch / ".vbtx-stdout" : standard_output;
  const std::filesystem::path err_file = scratch / ".vbtx-stderr";
  std::string program = VBTX_EXECUTABLE;
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  argv.push_back(program.data());
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  CommandRun run;
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return run;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (standard_output.empty()) {
    run.out = read_file(out_file);
    std::filesystem::remove(out_file);
  }
  run.err = read_file(err_file);
  std::filesystem::remove(err_file);
  return run;
}

}  // namespace vbtx::testing
