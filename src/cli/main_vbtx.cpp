// `vbtx`: the interactive suite, and the commands for users and scripts.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/unmapped_drive.h"
#include "platform/heap_settings.h"
#include "platform/program_version.h"
#include "platform/run_time_error.h"

namespace {

void print_help() {
  std::printf("Usage: vbtx [COMMAND] [ARGUMENTS]\n\n");
  std::printf("With no command, vbtx starts the Verbatrix KQ suite in the current directory.\n\n");
  std::printf("Commands:\n");
  auto commands = vbtx::cli::registered_commands();
  std::sort(commands.begin(), commands.end(), [](auto& a, auto& b) { return a.name < b.name; });
  // The summaries start in one column, one blank after the longest name.
  int width = 0;
  for (const auto& c : commands) width = std::max(width, static_cast<int>(c.name.size()));
  for (const auto& c : commands)
    if (!c.name.empty()) std::printf("  %-*s %s\n", width, c.name.c_str(), c.summary.c_str());
  std::printf("\n`vbtx COMMAND --help` tells more about a command.\n");
}

// Every command's output is checked: a standard output that could not be written (a full
// disk, a closed pipe, /dev/full) is an error with a message and a non-zero exit, whatever
// the command itself returned.
int checked_output(int status, const std::string& name) {
  errno = 0;
  std::cout.flush();
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || std::cout.fail();
  // A command that failed has said why (its own output check included).
  if (!failed || status != 0) return status;
  const int e = errno;
  std::fprintf(stderr, "vbtx%s%s: the output could not be written%s%s\n", name.empty() ? "" : " ", name.c_str(),
               e != 0 ? ": " : "", e != 0 ? std::strerror(e) : "");
  return status != 0 ? status : 1;
}

}  // namespace

int main(int argc, char** argv) {
  vbtx::keep_large_blocks_in_the_heap();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string name;
  if (!args.empty()) {
    if (args[0] == "--version") {
      vbtx::print_program_version("vbtx");
      return 0;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
      print_help();
      return checked_output(0, "");
    }
    name = args[0];
    args.erase(args.begin());
  }
  for (const auto& c : vbtx::cli::registered_commands()) {
    if (c.name != name) continue;
    try {
      return checked_output(c.run(args), name);
    } catch (const vbtx::RunTimeError& e) {
      // A document or an argument on a drive that is not set up: the user's setting to make.
      if (auto drive = vbtx::cli::unmapped_drive_message(e)) {
        std::fprintf(stderr, "vbtx %s: %s\n", name.c_str(), drive->c_str());
        return checked_output(2, name);
      }
      std::fprintf(stderr, "vbtx: %s\n", e.what());
      return checked_output(1, name);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "vbtx: %s\n", e.what());
      return checked_output(1, name);
    }
  }
  std::fprintf(stderr, "vbtx: unknown command \"%s\". `vbtx --help` lists the commands.\n", name.c_str());
  return 2;
}
