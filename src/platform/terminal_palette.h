#pragma once
// The PC text palette on a curses terminal: colour numbers and colour pair numbers.
//
// Curses numbers its eight colours black, red, green, yellow, blue, magenta, cyan, white;
// the PC black, blue, green, cyan, red, magenta, brown, white. A terminal with 16 colours
// shows the bright PC colours 8-15 as curses colours 8-15; one with 8 shows them as the
// dark colour in bold.

#include <array>
#include <cstdint>

namespace vbtx {

inline constexpr std::array<int, 8> curses_colour_of_pc = {0, 4, 2, 6, 1, 5, 3, 7};

// The curses colour of PC colour 0-15 on a terminal with `colours` colours.
constexpr int curses_colour(int pc_colour, int colours) {
  int base = curses_colour_of_pc[pc_colour & 7];
  return (pc_colour & 8) && colours >= 16 ? base + 8 : base;
}

// Whether a foreground needs bold to look bright.
constexpr bool needs_bold(int pc_foreground, int colours) { return (pc_foreground & 8) && colours < 16; }

// The colour pair number of a foreground (0-15) and background (0-7). White on black, the
// terminal's default pair, is pair 0; the other pairs are 1 to 127 with 16 colours, 1 to 63
// with 8 (where the foreground's bright bit is shown as bold instead).
constexpr int colour_pair_number(int pc_foreground, int pc_background, int colours) {
  int fg = colours >= 16 ? (pc_foreground & 15) : (pc_foreground & 7);
  return ((fg ^ 7) << 3) | (pc_background & 7);
}

// The PC colours of a pair number (the inverse of colour_pair_number).
constexpr std::array<int, 2> pc_colours_of_pair(int pair) { return {((pair >> 3) ^ 7), pair & 7}; }

}  // namespace vbtx
