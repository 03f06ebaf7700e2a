#pragma once
// The real terminal: shows a Screen through ncursesw and reads keys through the key
// translation tables (terminal_keys.h). Only platform/curses/terminal_curses.cpp touches curses.
//
// While a Terminal is open the terminal is in the program's modes; it is given back intact
// when the Terminal is destroyed, at exit, on SIGINT, SIGTERM, SIGHUP and on a fatal signal,
// and for the time a child program runs (suspend/resume, or a TerminalHandover).

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace vbtx {

// Thrown when the terminal cannot be used, for example when standard input is not a
// terminal. The message is meant for the user as it stands.
class TerminalUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The interface is all that the programs see; the backend on ncursesw (platform/curses) is
// linked only into the executables that open a terminal, so that a library or a test that
// merely hands a terminal over to a child program does not bring in the curses library.
class Terminal : public Keyboard {
 public:
  // Takes over the terminal on standard input and output with the curses backend. Only one
  // Terminal may be open at a time. Throws TerminalUnavailable when standard input or output
  // is not a terminal or the terminal type is unknown.
  static std::unique_ptr<Terminal> open();
  ~Terminal() override = default;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  Screen& screen() { return screen_; }
  Console console() { return Console(screen_, *this); }

  // Sends the cells that changed since the last call, the cursor and any tones asked for.
  // While the terminal is smaller than 80 x 25 it shows a plain message instead.
  virtual void present() = 0;
  // Sends the whole screen again on the next present (after the terminal was disturbed).
  virtual void redraw_all() = 0;

  // Shows pending changes, then waits at most `wait` for a key. Escape sequences are
  // translated into PC keys; a sequence the tables do not know gives a key of kind none
  // with its bytes in `raw`. Esc alone is told from the start of a sequence by a short wait
  // for the rest of the sequence.
  Key read_key(std::chrono::milliseconds wait) override = 0;
  // Read from the Linux console where possible; unknown on other terminals.
  ShiftState shift_state() override = 0;
  // Whether shift_state can ever be other than unknown on this terminal.
  bool shift_state_known() const { return linux_console_; }

  // A line of code page 437 text that stays on the display once the terminal is given back
  // at the end: the normal screen is cleared and the line shown on `row` (1-25) from column
  // 1, the cursor on the row below, as the last line a DOS program wrote stays on its screen.
  void set_closing_line(int row, std::string text) {
    closing_row_ = std::clamp(row, 1, screen_rows);
    closing_line_ = std::move(text);
  }

  // Gives the terminal back in its original modes (for a child program) and takes it again.
  virtual void suspend() = 0;
  virtual void resume() = 0;
  bool suspended() const { return suspended_; }

  // The terminal type the backend works with ($TERM).
  const std::string& terminal_type() const { return terminal_type_; }

 protected:
  Terminal() = default;
  Screen screen_;
  bool suspended_ = false;
  bool linux_console_ = false;
  std::string terminal_type_;
  int closing_row_ = 0;
  std::string closing_line_;
};

// Suspends the terminal for its lifetime, for a child program that uses the terminal itself.
class TerminalHandover {
 public:
  explicit TerminalHandover(Terminal& terminal) : terminal_(terminal) { terminal_.suspend(); }
  ~TerminalHandover() { terminal_.resume(); }
  TerminalHandover(const TerminalHandover&) = delete;
  TerminalHandover& operator=(const TerminalHandover&) = delete;

 private:
  Terminal& terminal_;
};

}  // namespace vbtx
