/*
 * Writes lines and colours through C stdio and reads input through std::cin, or straight from the
 * descriptor for a single key. Whether each stream is a terminal is asked once, at construction,
 * and the output answer decides whether escape sequences are sent, while the input answer decides
 * how a key is awaited.
 */
#include "platform/line_terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "platform/standard_streams.h"

namespace vbtx {

std::string ansi_colour_sequence(int foreground, int background) {
  // The two numberings swap the red and blue bits. Foreground 12 on background 1 gives bold, 30 +
  // 1 and 40 + 4: "1;31;44". The 22 for colours below 8 switches off bold left by an earlier
  // bright one.
  static const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // PC colour number -> ANSI colour
  return "\x1b[" + std::to_string((foreground & 15) >= 8 ? 1 : 22) + ";" + std::to_string(30 + ansi[foreground & 7]) +
         ";" + std::to_string(40 + ansi[background & 7]) + "m";
}

LineTerminal::LineTerminal()
    : input_is_terminal_(is_terminal(StandardStream::input)),
      output_is_terminal_(is_terminal(StandardStream::output)) {}

LineTerminal::~LineTerminal() {
  if (output_is_terminal_) {
    std::fputs("\x1b[0m", stdout);
    std::fflush(stdout);
  }
}

void LineTerminal::clear_screen() {
  if (output_is_terminal_) std::fputs("\x1b[H\x1b[2J", stdout);
}

void LineTerminal::set_colour(int foreground, int background) {
  if (!output_is_terminal_) return;
  std::fputs(ansi_colour_sequence(foreground, background).c_str(), stdout);
}

void LineTerminal::print_line(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::optional<std::string> LineTerminal::read_line(std::string_view prompt) {
  std::fwrite(prompt.data(), 1, prompt.size(), stdout);
  // A prompt has no line end, so without the flush it could sit in the buffer while the read
  // waits.
  std::fflush(stdout);
  std::string line;
  // A last line without a line end is still returned; only a read that finds no characters at all
  // gives nothing.
  if (!std::getline(std::cin, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void LineTerminal::wait_key() {
  if (!input_is_terminal_) {
    std::cin.get();
    return;
  }
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) {
    std::cin.get();
    return;
  }
  // The change is made on a copy, so that the saved settings can be put back after the read. VMIN
  // 1 with VTIME 0 makes the read block until one byte arrives.
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  char c;
  [[maybe_unused]] auto n = ::read(STDIN_FILENO, &c, 1);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

}  // namespace vbtx
