#pragma once
// A second program on the same installation for the tests of shared use: a child process
// made by fork() runs a piece of the test's code and reports through a pipe when it has
// reached a point (a lock taken, a file open), then waits until the test lets it go on.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace vbtx::testing {

class ChildProcess {
 public:
  // The child runs `work` with a function that tells the parent it is ready and waits for
  // `resume()`; it ends with the status `work` returns.
  explicit ChildProcess(const std::function<int(const std::function<void()>& ready_then_wait)>& work) {
    if (::pipe(to_parent_) != 0 || ::pipe(to_child_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(to_parent_[0]);
      ::close(to_child_[1]);
      auto ready_then_wait = [&] {
        const char c = 'r';
        if (::write(to_parent_[1], &c, 1) != 1) ::_exit(90);
        char go;
        if (::read(to_child_[0], &go, 1) != 1) ::_exit(91);
      };
      int status = 92;
      try {
        status = work(ready_then_wait);
      } catch (...) {
        status = 93;
      }
      ::_exit(status);
    }
    ::close(to_parent_[1]);
    ::close(to_child_[0]);
  }
  ~ChildProcess() {
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      wait();
    }
    ::close(to_parent_[0]);
    ::close(to_child_[1]);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Waits until the child has called its ready function; false when it ended first.
  bool wait_ready() {
    char c;
    return ::read(to_parent_[0], &c, 1) == 1;
  }
  void resume() {
    const char c = 'g';
    [[maybe_unused]] auto n = ::write(to_child_[1], &c, 1);
  }
  void kill() { ::kill(pid_, SIGKILL); }
  // The child's exit status; -1 when it was killed.
  int wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int to_parent_[2] = {-1, -1};
  int to_child_[2] = {-1, -1};
  bool waited_ = false;
};

}  // namespace vbtx::testing
