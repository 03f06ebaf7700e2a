// `casemove CASEFILE`: the case file editor on the terminal.

#include <cstdio>
#include <exception>
#include <string>

#include "casemove/casemove.h"
#include "casemove/command_line.h"
#include "platform/program_version.h"
#include "platform/terminal.h"

// The exit code is 0 for --version, --help and a run that the user ended; it is 1 for an argument
// that gives no case file name, for a case file error and for an exception caught below.
int main(int argc, char** argv) {
  const std::string argument = argc > 1 ? argv[1] : "";
  if (argument == "--version") {
    vbtx::print_program_version("casemove");
    return 0;
  }
  if (argument == "--help" || argument == "-h") {
    std::printf(
        "Usage: casemove CASEFILE\n\nMoves the document files of selected documents of a case to another drive and\n"
        "directory, checks every copy and updates the case file. A name without \".\"\n"
        "gets \".CAS\" appended.\n");
    return 0;
  }
  const auto case_file = vbtx::case_file_argument(argument);
  if (!case_file) {
    std::fputs(vbtx::casemove_usage_text().c_str(), stdout);
    return 1;
  }
  try {
    vbtx::CasemoveOptions options;
    options.case_file_name = *case_file;
    auto terminal = vbtx::Terminal::open();
    vbtx::Console console = terminal->console();
    const vbtx::CasemoveEnd end = vbtx::run_casemove(console, options);
    terminal->present();
    return end == vbtx::CasemoveEnd::exited ? 0 : 1;
  } catch (const std::exception& e) {
    // The locals of the try block, terminal among them, are already destroyed when this line runs,
    // so nothing here may use the console.
    std::fprintf(stderr, "casemove: %s\n", e.what());
    return 1;
  }
}
