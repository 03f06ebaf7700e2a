// IDXPURGE: the master index purge utility, run from the shell in the program directory.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "idxpurge/idxpurge.h"
#include "platform/line_terminal.h"
#include "platform/program_version.h"

namespace {

// The utility's terminal: the platform's line-mode terminal on standard input and output.
class StdioTerminal : public vbtx::PurgeTerminal {
 public:
  void clear_screen() override { terminal_.clear_screen(); }
  void set_colour(int foreground, int background) override { terminal_.set_colour(foreground, background); }
  void print_line(std::string_view text) override { terminal_.print_line(text); }
  std::optional<std::string> read_line(std::string_view prompt) override { return terminal_.read_line(prompt); }
  void wait_key() override { terminal_.wait_key(); }

 private:
  vbtx::LineTerminal terminal_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--version") {
    vbtx::print_program_version("idxpurge");
    return 0;
  }
  if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::printf(
        "Usage: idxpurge\n\nEmpties the master case index of a case in the current directory and marks\n"
        "every document of the case as not indexed. The case ID is asked for.\n");
    return 0;
  }
  StdioTerminal terminal;
  try {
    vbtx::run_idxpurge(terminal, std::filesystem::current_path());
  } catch (const std::exception&) {
    // Any run-time error ends the utility at once, without a message.
    return 1;
  }
  return 0;
}
