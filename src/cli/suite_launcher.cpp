// In `vbtx`: the suite, `keytest` and `condensed` are run by vbtx-suite, which this process
// becomes with the same arguments (suite_commands.h says why).

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/suite_commands.h"
#include "platform/process.h"

#ifndef VBTX_SUITE_FROM_BINDIR
// A path relative to the folder of the running executable, which the build may define otherwise.
// For a vbtx in /usr/bin the default leads to /usr/bin/../libexec/verbatrix-kq.
#define VBTX_SUITE_FROM_BINDIR "../libexec/verbatrix-kq"
#endif

namespace vbtx::cli {
namespace {

namespace fs = std::filesystem;

int run_in_suite_program(const char* command, const std::vector<std::string>& args) {
  const fs::path self = own_executable();
  const fs::path folder = self.parent_path();
  std::vector<fs::path> places = {folder / suite_program_name, folder / VBTX_SUITE_FROM_BINDIR / suite_program_name};
  std::vector<std::string> argv = {suite_program_name};
  // The suite itself has an empty command and adds nothing: its argument list is just the program
  // name, while keytest gives "vbtx-suite", "keytest" and then the user's arguments.
  if (*command) argv.push_back(command);
  argv.insert(argv.end(), args.begin(), args.end());
  // This is the reason reported when neither place holds the program.
  int error = ENOENT;
  for (const fs::path& place : places) {
    std::error_code ec;
    if (!fs::is_regular_file(place, ec)) continue;
    // A successful replacement does not come back, so reaching the next round or the message below
    // means that it failed. The error of the last attempt is the one shown.
    error = replace_process(place, argv);
  }
  std::fprintf(stderr, "vbtx: %s cannot be started (%s); it belongs beside vbtx (%s) or in %s.\n", suite_program_name,
               std::strerror(error), places[0].string().c_str(),
               places[1].lexically_normal().parent_path().string().c_str());
  return 1;
}

const CommandRegistration suite(suite_command, suite_summary,
                                [](const std::vector<std::string>& args) { return run_in_suite_program("", args); });
const CommandRegistration keytest("keytest", keytest_summary, [](const std::vector<std::string>& args) {
  return run_in_suite_program("keytest", args);
});
const CommandRegistration condensed("condensed", condensed_summary, [](const std::vector<std::string>& args) {
  return run_in_suite_program("condensed", args);
});

}  // namespace
}  // namespace vbtx::cli
