#pragma once
// Child programs: finding a program on the PATH of the settings, and running it with an
// argument vector (never through a shell) until it ends.
//
// The suite starts three kinds of child: the outside video program, the user's shell of case
// maintenance and, in tests, helpers. A caller that shows a screen hands the terminal over
// for the time the child runs (TerminalHandover, platform/terminal.h); run_child only starts
// the program and waits for it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_path.h"

namespace vbtx {

// The PATH used when the settings give none.
inline constexpr std::string_view default_program_path = "/usr/local/bin:/usr/bin:/bin";

// The file that the program name `name` stands for: `name` itself when it holds a "/", else
// the first executable regular file of that name in the directories of the setting PATH (an
// empty entry is the current directory). Nothing when there is no such file, so that a
// missing program is known before the terminal is handed over.
std::optional<std::filesystem::path> find_program(std::string_view name, const SettingReader& settings);

struct ChildOptions {
  // The directory the child starts in; the parent's current directory when empty.
  std::filesystem::path directory;
  // For an interactive child (a shell): while it runs, an interrupt or quit typed at the
  // keyboard is the child's alone. The parent ignores SIGINT and SIGQUIT until the child has
  // ended, as a caller of system() does, and the child gets both with their default actions.
  bool keyboard_signals_to_child = false;
};

struct ChildOutcome {
  // 0 when the child was started, otherwise the errno of the failed start.
  int start_error = 0;
  // The child's exit status when it ended normally.
  std::optional<int> exit_status;
  // The signal that ended the child, if one did.
  std::optional<int> signal;

  bool started() const { return start_error == 0; }
};

// Runs `program` (a path, as find_program gives it) with `arguments` (argument 0 first) and
// the environment of this process, and waits until it ends. An empty argument vector passes
// the program's path as argument 0.
ChildOutcome run_child(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                       const ChildOptions& options = {});

// The path of the executable this process runs (as the kernel gives it); empty when unknown.
std::filesystem::path own_executable();

// Replaces this process by `program` with `arguments` (argument 0 first) and the same
// environment, standard streams and terminal. Returns only when that fails, with the errno.
int replace_process(const std::filesystem::path& program, const std::vector<std::string>& arguments);

}  // namespace vbtx
