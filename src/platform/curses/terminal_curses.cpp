// The terminal backend on ncursesw. This is the only file that includes curses.
//
// Output goes through curses: only the cells that differ from what was last sent are handed
// to it. Input is read from standard input directly and translated by terminal_keys, so that
// the raw bytes stay visible and Esc is told from a sequence start by a short wait.

#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#if __has_include(<linux/tiocl.h>)
#include <linux/tiocl.h>
#define VBTX_HAVE_TIOCLINUX 1
#endif

#include <curses.h>

#include "platform/cp437.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_palette.h"

namespace vbtx {

namespace {

// State the signal handlers need; set while a Terminal is open. Only async-signal-safe work
// is done with it: writing the saved restore sequence and setting the saved modes back.
struct SignalState {
  std::atomic<bool> open{false};
  struct termios original_modes {};
  bool have_modes = false;
  char restore_sequence[256] = {};
  std::size_t restore_length = 0;
  std::atomic<bool> resized{false};
};
SignalState signal_state;
SCREEN* screen_handle = nullptr;

constexpr int fatal_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void give_terminal_back_from_signal() {
  if (!signal_state.open.load()) return;
  if (signal_state.restore_length > 0) {
    ssize_t ignored = write(STDOUT_FILENO, signal_state.restore_sequence, signal_state.restore_length);
    (void)ignored;
  }
  if (signal_state.have_modes) tcsetattr(STDIN_FILENO, TCSAFLUSH, &signal_state.original_modes);
  signal_state.open.store(false);
}

extern "C" void on_fatal_signal(int signal_number) {
  give_terminal_back_from_signal();
  // The default action of the signal ends the program as it would have without us.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
  raise(signal_number);
}

extern "C" void on_window_change(int) { signal_state.resized.store(true); }

extern "C" void give_terminal_back_at_exit() {
  if (signal_state.open.load()) {
    endwin();
    signal_state.open.store(false);
  }
}

void append_capability(std::string& out, const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  // Padding marks ("$<5>") are dropped; they only matter on very slow terminals.
  for (const char* p = value; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = std::strchr(p, '>');
      if (close) {
        p = close;
        continue;
      }
    }
    out += *p;
  }
}

bool has_capability(const char* name) {
  char* value = tigetstr(name);
  return value != nullptr && value != reinterpret_cast<char*>(-1);
}

}  // namespace

// The terminal on ncursesw.
class CursesTerminal final : public Terminal {
 public:
  CursesTerminal();
  ~CursesTerminal() override;
  void present() override;
  void redraw_all() override;
  Key read_key(std::chrono::milliseconds wait) override;
  ShiftState shift_state() override;
  void suspend() override;
  void resume() override;

 private:
  struct Backend;
  std::unique_ptr<Backend> backend_;
};

struct CursesTerminal::Backend {
  KeyFlavour flavour = KeyFlavour::xterm;
  std::string input;        // bytes read but not yet translated
  std::string typed;        // folded characters of typed or pasted text not yet handed out
  char last_character = 0;  // the character key handed out last (0 after any other key)
  Screen::Cells shown{};
  bool all_dirty = true;
  bool too_small = false;
  std::uint64_t presented_generation = ~0ull;
  long tones_sent = 0;
  int colours = 0;
  bool colour = false;
  bool utf8 = true;
  bool cursor_style = false;  // the terminal can set the cursor style (Ss)
  int cursor_mode = -1;       // what curs_set was last given
  int cursor_style_sent = -1;
  struct sigaction previous[sizeof(fatal_signals) / sizeof(fatal_signals[0])]{};
  struct sigaction previous_winch {};

  attr_t attributes_of(std::uint8_t attribute, short& pair) const {
    int fg = attribute & 15, bg = (attribute >> 4) & 7;
    attr_t a = A_NORMAL;
    if (attribute & blink_bit) a |= A_BLINK;
    if (colour) {
      pair = static_cast<short>(colour_pair_number(fg, bg, colours));
      if (needs_bold(fg, colours)) a |= A_BOLD;
    } else {
      pair = 0;
      if (bg != 0 && fg != bg) a |= A_REVERSE;
      if (fg & 8) a |= A_BOLD;
    }
    return a;
  }

  void draw_cell(int row, int column, Cell cell) {
    short pair = 0;
    attr_t a = attributes_of(cell.attribute, pair);
    wchar_t text[2] = {L' ', 0};
    if (utf8)
      text[0] = static_cast<wchar_t>(cp437_glyph(cell.character));
    else
      text[0] = static_cast<wchar_t>(static_cast<unsigned char>(cp437_ascii_fallback(cell.character)));
    cchar_t cc;
    setcchar(&cc, text, a, pair, nullptr);
    if (row == LINES && column == COLS)
      mvins_wch(row - 1, column - 1, &cc);  // the last cell: adding would scroll
    else
      mvadd_wch(row - 1, column - 1, &cc);
  }
};

std::unique_ptr<Terminal> Terminal::open() {
  if (!isatty(STDIN_FILENO)) throw TerminalUnavailable("the screen needs a terminal: standard input is not a terminal");
  if (!isatty(STDOUT_FILENO))
    throw TerminalUnavailable("the screen needs a terminal: standard output is not a terminal");
  if (signal_state.open.load()) throw TerminalUnavailable("the terminal is already in use");
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0)
    throw TerminalUnavailable("the screen needs a terminal type: set TERM (for example TERM=xterm-256color)");
  std::unique_ptr<CursesTerminal> t(new CursesTerminal());
  t->terminal_type_ = term;
  return t;
}

CursesTerminal::CursesTerminal() : backend_(std::make_unique<Backend>()) {
  Backend& b = *backend_;
  std::setlocale(LC_ALL, "");
  b.utf8 = MB_CUR_MAX > 1;
  const char* term = std::getenv("TERM");
  b.flavour = key_flavour_for(term ? term : "");

  if (tcgetattr(STDIN_FILENO, &signal_state.original_modes) == 0) signal_state.have_modes = true;

  // The window-size handler goes in before curses starts, so curses leaves it alone.
  struct sigaction winch {};
  winch.sa_handler = on_window_change;
  sigemptyset(&winch.sa_mask);
  sigaction(SIGWINCH, &winch, &b.previous_winch);

  // The fatal-signal handlers go in first as well: curses then installs none of its own, and
  // the handlers do nothing until the terminal is open.
  struct sigaction fatal {};
  fatal.sa_handler = on_fatal_signal;
  sigemptyset(&fatal.sa_mask);
  for (std::size_t i = 0; i < sizeof(fatal_signals) / sizeof(fatal_signals[0]); ++i)
    sigaction(fatal_signals[i], &fatal, &b.previous[i]);

  screen_handle = newterm(nullptr, stdout, stdin);
  if (screen_handle == nullptr) {
    for (std::size_t i = 0; i < sizeof(fatal_signals) / sizeof(fatal_signals[0]); ++i)
      sigaction(fatal_signals[i], &b.previous[i], nullptr);
    sigaction(SIGWINCH, &b.previous_winch, nullptr);
    throw TerminalUnavailable(std::string("the terminal type \"") + (term ? term : "") +
                              "\" is not known to this system");
  }
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  // Ctrl+S and Ctrl+Q reach the program instead of stopping the output.
  struct termios modes {};
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
  }

  if (has_colors()) {
    start_color();
    b.colours = COLORS >= 16 && COLOR_PAIRS >= 128 ? 16 : 8;
    if (COLOR_PAIRS >= 64) {
      b.colour = true;
      assume_default_colors(COLOR_WHITE, COLOR_BLACK);
      int pairs = b.colours >= 16 ? 128 : 64;
      for (int p = 1; p < pairs; ++p) {
        auto pc = pc_colours_of_pair(p);
        init_pair(static_cast<short>(p), static_cast<short>(curses_colour(pc[0], b.colours)),
                  static_cast<short>(curses_colour(pc[1], b.colours)));
      }
    }
  }
  b.cursor_style = has_capability("Ss");

  // What a signal handler writes to give the terminal back: leave the alternate screen,
  // normal cursor, normal attributes.
  std::string restore;
  append_capability(restore, "sgr0");
  append_capability(restore, "cnorm");
  if (b.cursor_style) append_capability(restore, "Se");
  append_capability(restore, "rmcup");
  restore += "\r\n";
  if (restore.size() < sizeof(signal_state.restore_sequence)) {
    std::memcpy(signal_state.restore_sequence, restore.data(), restore.size());
    signal_state.restore_length = restore.size();
  }
  static bool at_exit_registered = false;
  if (!at_exit_registered) {
    std::atexit(give_terminal_back_at_exit);
    at_exit_registered = true;
  }
  signal_state.open.store(true);

#ifdef VBTX_HAVE_TIOCLINUX
  if (b.flavour == KeyFlavour::linux_console) {
    char request = TIOCL_GETSHIFTSTATE;
    linux_console_ = ioctl(STDIN_FILENO, TIOCLINUX, &request) == 0;
  }
#endif
  clear();
  redraw_all();
  present();
}

CursesTerminal::~CursesTerminal() {
  Backend& b = *backend_;
  if (suspended_) {
    suspended_ = false;
  } else {
    if (b.cursor_style) putp(tigetstr("Se"));
    curs_set(1);
    endwin();
    if (closing_row_ > 0) {
      // The normal screen is in front again: the line is written there, where the shell
      // goes on below it.
      if (has_capability("clear")) putp(tigetstr("clear"));
      if (has_capability("cup")) putp(tiparm(tigetstr("cup"), closing_row_ - 1, 0));
      const std::string text = b.utf8 ? cp437_to_utf8(closing_line_) : closing_line_;
      std::fputs(text.c_str(), stdout);
      std::fputs("\r\n", stdout);
      std::fflush(stdout);
    }
  }
  for (std::size_t i = 0; i < sizeof(fatal_signals) / sizeof(fatal_signals[0]); ++i)
    sigaction(fatal_signals[i], &b.previous[i], nullptr);
  sigaction(SIGWINCH, &b.previous_winch, nullptr);
  if (screen_handle) delscreen(screen_handle);
  screen_handle = nullptr;
  signal_state.open.store(false);
}

void CursesTerminal::redraw_all() { backend_->all_dirty = true; }

void CursesTerminal::present() {
  Backend& b = *backend_;
  if (suspended_) return;
  if (signal_state.resized.exchange(false)) {
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
      resizeterm(size.ws_row, size.ws_col);
    clear();
    b.all_dirty = true;
  }
  if (!b.all_dirty && b.presented_generation == screen_.generation()) return;
  if (LINES < screen_rows || COLS < screen_columns) {
    if (!b.too_small) {
      erase();
      attrset(A_NORMAL);
      mvaddstr(0, 0, "The terminal is too small:");
      mvaddstr(1, 0, "the screen needs 80 x 25.");
      curs_set(0);
      b.cursor_mode = 0;
      refresh();
      b.too_small = true;
    }
    b.all_dirty = true;
    b.presented_generation = screen_.generation();
    return;
  }
  if (b.too_small) {
    erase();
    b.too_small = false;
    b.all_dirty = true;
  }
  const Screen::Cells& cells = screen_.cells();
  if (b.all_dirty) {
    for (int i = 0; i < screen_cells; ++i) b.draw_cell(i / screen_columns + 1, i % screen_columns + 1, cells[i]);
    b.all_dirty = false;
  } else {
    for_each_changed_cell(b.shown, cells, [&](int row, int column, Cell cell) { b.draw_cell(row, column, cell); });
  }
  b.shown = cells;
  int mode = screen_.cursor_visible() ? 1 : 0;
  if (mode != b.cursor_mode) {
    curs_set(mode);
    b.cursor_mode = mode;
  }
  if (b.cursor_style && screen_.cursor_visible()) {
    CursorShape shape = screen_.cursor_shape();
    // A tall PC cursor is a block; a short one an underline.
    int style = shape.last_line - shape.first_line >= 4 ? 2 : 4;
    if (style != b.cursor_style_sent) {
      putp(tiparm(tigetstr("Ss"), style));
      b.cursor_style_sent = style;
    }
  }
  move(screen_.cursor_row() - 1, screen_.cursor_column() - 1);
  if (screen_.tone_count() != b.tones_sent) {
    beep();
    b.tones_sent = screen_.tone_count();
  }
  refresh();
  b.presented_generation = screen_.generation();
}

namespace {

// Waits up to `ms` for input and appends what is there. Returns false at end of input.
bool read_input(std::string& input, int ms) {
  struct pollfd fd {
    STDIN_FILENO, POLLIN, 0
  };
  int ready = poll(&fd, 1, ms);
  if (ready <= 0) return true;
  if (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) {
    if (!(fd.revents & POLLIN)) return false;
  }
  char buffer[256];
  ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n == 0) return false;
  if (n > 0) input.append(buffer, static_cast<std::size_t>(n));
  return true;
}

// How long the rest of an escape sequence may take to arrive after its first bytes.
constexpr int sequence_wait_ms = 30;

}  // namespace

Key CursesTerminal::read_key(std::chrono::milliseconds wait) {
  Backend& b = *backend_;
  present();
  if (!b.typed.empty()) {
    const Key key = Key::character(static_cast<std::uint8_t>(b.typed.front()));
    b.typed.erase(0, 1);
    return key;
  }
  if (b.input.empty()) {
    auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      int ms = static_cast<int>(std::max<long long>(0, std::min<long long>(left.count(), 100)));
      if (!read_input(b.input, ms)) throw TerminalUnavailable("the terminal was closed");
      if (!b.input.empty()) break;
      if (signal_state.resized.load()) present();
      if (std::chrono::steady_clock::now() >= until) return Key{};
    }
  }
  if (static_cast<unsigned char>(b.input[0]) >= 0x80) {
    // Text beyond ASCII, typed or pasted: folded as a whole, so that a pasted dash between two
    // words gets the form the importer gives it; each folded character is a key of its own.
    TypedText typed = parse_typed_text(b.input, b.last_character);
    for (int waited = 0; typed.incomplete && waited < sequence_wait_ms; waited += 5) {
      if (!read_input(b.input, 5)) break;
      typed = parse_typed_text(b.input, b.last_character);
    }
    Key key;
    key.raw = b.input.substr(0, typed.length);
    b.input.erase(0, typed.length);
    if (!typed.characters.empty()) {
      key.kind = KeyKind::character;
      key.code = static_cast<std::uint8_t>(typed.characters.front());
      b.typed = typed.characters.substr(1);
      b.last_character = typed.characters.back();
    }
    return key;
  }
  KeyParse parse = parse_key_bytes(b.input, b.flavour);
  int waited = 0;
  while (parse.status == KeyParse::Status::incomplete && waited < sequence_wait_ms) {
    std::size_t before = b.input.size();
    if (!read_input(b.input, 5)) break;
    waited += 5;
    if (b.input.size() != before) parse = parse_key_bytes(b.input, b.flavour);
  }
  if (parse.status == KeyParse::Status::incomplete) parse = finish_key_bytes(b.input, b.flavour);
  Key key = parse.key;
  if (parse.status != KeyParse::Status::key) key = Key{};
  key.raw = b.input.substr(0, parse.length);
  b.input.erase(0, parse.length);
  b.last_character = key.kind == KeyKind::character ? static_cast<char>(key.code) : 0;
  return key;
}

ShiftState CursesTerminal::shift_state() {
#ifdef VBTX_HAVE_TIOCLINUX
  if (linux_console_) {
    char request = TIOCL_GETSHIFTSTATE;
    if (ioctl(STDIN_FILENO, TIOCLINUX, &request) == 0) return (request & 1) ? ShiftState::down : ShiftState::up;
  }
#endif
  return ShiftState::unknown;
}

void CursesTerminal::suspend() {
  if (suspended_) return;
  Backend& b = *backend_;
  if (b.cursor_style) putp(tigetstr("Se"));
  b.cursor_style_sent = -1;
  def_prog_mode();
  curs_set(1);
  b.cursor_mode = -1;
  endwin();
  std::fflush(stdout);
  // While the child has the terminal, a signal that ends this program leaves it alone.
  signal_state.open.store(false);
  suspended_ = true;
}

void CursesTerminal::resume() {
  if (!suspended_) return;
  suspended_ = false;
  signal_state.open.store(true);
  reset_prog_mode();
  backend_->input.clear();
  backend_->typed.clear();
  clearok(curscr, TRUE);
  signal_state.resized.store(true);  // the child may have left the terminal another size
  redraw_all();
  present();
}

}  // namespace vbtx
