// `vbtx` with no command: the interactive suite in the current directory, from VBTX-KQ on.
// One process runs the programs one after another; the dispatcher chains them by name and
// hands each the same session, so the hand-over block and the five open channels travel
// from program to program as the previous one left them.

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/suite_commands.h"
#include "platform/dos_path.h"
#include "platform/error_log.h"
#include "platform/run_time_error.h"
#include "platform/standard_streams.h"
#include "platform/terminal.h"
#include "selection/hand_over_block.h"
#include "selection/program.h"
#include "selection/session.h"

namespace vbtx::cli {

std::unique_ptr<Program> make_suite_program(std::string_view name);

namespace {

int run_suite(const std::vector<std::string>& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "vbtx: the suite takes no arguments; `vbtx --help` lists the commands.\n");
    return 2;
  }
  std::string message;
  std::string missing;
  bool message_on_screen = false;
  {
    std::unique_ptr<Terminal> terminal;
    try {
      terminal = Terminal::open();
    } catch (const TerminalUnavailable& e) {
      std::fprintf(stderr, "vbtx: %s\n", e.what());
      return 1;
    }
    const DosPath dos;
    HandOverBlock block;
    Channels channels;
    Session session{block, channels, terminal->screen(), *terminal, dos};
    session.terminal = terminal.get();
    try {
      run_chain(session, make_suite_program, program_name::startup, &missing);
    } catch (const RunTimeError& e) {
      message = "vbtx: run-time error " + std::to_string(e.number()) + " (" + dos_error_text(e.number()) +
                ") in line " + std::to_string(report_place(e));
    } catch (const std::exception& e) {
      // Any other failure still ends the run with the files closed and the terminal given
      // back before the reason is printed.
      message = std::string("vbtx: the suite stopped: ") + e.what();
    }
    channels.close_all();
    if (message.empty()) {
      message = session.exit_message;
      // A line the program showed on a row of its screen stays on that row of the terminal
      // given back; it is written to standard error as well only when that goes elsewhere.
      if (!message.empty() && session.exit_message_row > 0) {
        terminal->set_closing_line(session.exit_message_row, message);
        message_on_screen = is_terminal(StandardStream::error);
      }
    }
    terminal->present();
  }
  if (!missing.empty()) std::fprintf(stderr, "vbtx: there is no program %s.\n", missing.c_str());
  if (!message.empty() && !message_on_screen) std::fprintf(stderr, "%s\n", message.c_str());
  return message.empty() && missing.empty() ? 0 : 1;
}

const CommandRegistration registration(suite_command, suite_summary, run_suite);

}  // namespace

}  // namespace vbtx::cli
