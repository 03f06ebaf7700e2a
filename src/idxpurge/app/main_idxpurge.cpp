// IDXPURGE: the master index purge utility, run from the shell in the program directory.

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "idxpurge/idxpurge.h"
#include "platform/program_version.h"

namespace {

// Lines on standard output; on a terminal the screen is cleared and coloured with the PC
// palette's ANSI equivalents.
class StdioTerminal : public vbtx::PurgeTerminal {
 public:
  StdioTerminal() : tty_in_(isatty(STDIN_FILENO) != 0), tty_out_(isatty(STDOUT_FILENO) != 0) {}

  void clear_screen() override {
    if (tty_out_) std::fputs("\x1b[H\x1b[2J", stdout);
  }
  void set_colour(int foreground, int background) override {
    if (!tty_out_) return;
    static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // PC colour number -> ANSI colour
    std::printf("\x1b[%d;%d;%dm", foreground >= 8 ? 1 : 22, 30 + ansi[foreground & 7], 40 + ansi[background & 7]);
  }
  void print_line(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  std::optional<std::string> read_line(std::string_view prompt) override {
    std::fwrite(prompt.data(), 1, prompt.size(), stdout);
    std::fflush(stdout);
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  void wait_key() override {
    if (!tty_in_) {
      std::cin.get();
      return;
    }
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    char c;
    [[maybe_unused]] auto n = read(STDIN_FILENO, &c, 1);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  }
  ~StdioTerminal() override {
    if (tty_out_) std::fputs("\x1b[0m", stdout);
  }

 private:
  bool tty_in_;
  bool tty_out_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--version") {
    vbtx::print_program_version("idxpurge");
    return 0;
  }
  if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::printf("Usage: idxpurge\n\nEmpties the master case index of a case in the current directory and marks\n"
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
