// `vbtx-set`: the set-up utility on the terminal, for the control file VBTX.CTL in the
// current directory.

#include <cstdio>
#include <exception>
#include <string>

#include "platform/dos_path.h"
#include "platform/program_version.h"
#include "platform/run_time_error.h"
#include "platform/terminal.h"
#include "setup/app/set_up_utility.h"

// Answers a version or usage request and ends, or else opens the terminal and runs the set-up on
// the control file in the current directory. An exception from the set-up is reported on stderr
// and gives exit code 1.
int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--version") {
    vbtx::print_program_version("vbtx-set");
    return 0;
  }
  if (argc > 1) {
    std::printf(
        "Usage: vbtx-set\n\nSets up the colours, the printer codes and the report margins of the\n"
        "Verbatrix KQ installation in the current directory (VBTX.CTL).\n");
    return 0;
  }
  try {
    const vbtx::DosPath dos;
    auto terminal = vbtx::Terminal::open();
    vbtx::Console console = terminal->console();
    // The name is matched without regard to case; with no match the plain name is kept, so a later
    // save has a file name to use.
    vbtx::SetUpContext context{vbtx::find_case_blind(".", "VBTX.CTL").value_or("VBTX.CTL"), dos};
    vbtx::run_set_up_utility(console, context);
    terminal->present();
    return 0;
  } catch (const vbtx::TerminalUnavailable& e) {
    std::fprintf(stderr, "vbtx-set: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vbtx-set: %s\n", e.what());
    return 1;
  }
}
