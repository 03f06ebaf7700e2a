#pragma once
// The colour pair of the PC text palette, shared by the screen and the control file.

#include <cstdint>

namespace vbtx {

// A foreground (0-15) and background (0-7) of the PC text palette: 0 black, 1 blue, 2 green,
// 3 cyan, 4 red, 5 magenta, 6 brown, 7 white; 8-15 are the bright forms of 0-7.
struct ColourPair {
  int foreground = 7;
  int background = 0;

  // The attribute byte of the pair. Out-of-range numbers are taken modulo 16 and 8.
  constexpr std::uint8_t attribute() const {
    return static_cast<std::uint8_t>(((background & 7) << 4) | (foreground & 15));
  }
  // The pair of an attribute byte; the blink bit is dropped.
  static constexpr ColourPair from_attribute(std::uint8_t attribute) {
    return ColourPair{attribute & 15, (attribute >> 4) & 7};
  }
  friend constexpr bool operator==(const ColourPair&, const ColourPair&) = default;
};

}  // namespace vbtx
