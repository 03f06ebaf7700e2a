#pragma once
// The terminal of a line-mode utility: lines written one below the other on standard output
// and lines read from standard input. On a terminal the screen can be cleared and the text
// coloured with the ANSI equivalents of the PC palette, and a single key can be waited for;
// when input or output is not a terminal (a pipe, a file), those are left out and a key is
// one byte of the input.

#include <optional>
#include <string>
#include <string_view>

namespace vbtx {

class LineTerminal {
 public:
  LineTerminal();
  // Puts the terminal's colours back to its defaults.
  ~LineTerminal();
  LineTerminal(const LineTerminal&) = delete;
  LineTerminal& operator=(const LineTerminal&) = delete;

  void clear_screen();
  // Colours of the text that follows: foreground 0-15 (8-15 bright, shown as bold) and
  // background 0-7.
  void set_colour(int foreground, int background);
  // Writes `text` and ends the line.
  void print_line(std::string_view text);
  // Writes `prompt` and reads the line typed after it, without its line end; nothing at the
  // end of the input.
  std::optional<std::string> read_line(std::string_view prompt);
  // Waits for one key: on a terminal without waiting for Enter and without echo.
  void wait_key();

 private:
  bool input_is_terminal_;
  bool output_is_terminal_;
};

// The ANSI sequence that selects a PC foreground (0-15) and background (0-7) colour.
std::string ansi_colour_sequence(int foreground, int background);

}  // namespace vbtx
