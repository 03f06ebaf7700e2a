#pragma once
// The subcommands of `vbtx`. Each lives in a file of its own in this folder and registers
// itself with a static CommandRegistration; `vbtx` with no command runs the suite.

#include <functional>
#include <string>
#include <vector>

namespace vbtx::cli {

// Runs a command on its arguments (the command name not included) and returns the exit
// status: 0 done, 1 failed, 2 bad input.
using CommandFunction = std::function<int(const std::vector<std::string>& args)>;

struct CommandInfo {
  std::string name;
  std::string summary;  // one line for `vbtx --help`
  CommandFunction run;
};

struct CommandRegistration {
  CommandRegistration(std::string name, std::string summary, CommandFunction run);
};

const std::vector<CommandInfo>& registered_commands();

// The name "" is the suite itself, started by `vbtx` with no arguments.
inline constexpr const char* suite_command = "";

}  // namespace vbtx::cli
