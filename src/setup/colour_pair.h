#pragma once
// Colour pairs of the PC text palette and the ten screen elements that carry one.

#include <array>
#include <cstddef>

#include "platform/colour_pair.h"

namespace vbtx {

// ColourPair itself is the screen's (platform/colour_pair.h).

// The screen elements in the order of the control file's colour records (records 4 to 13)
// and of the hand-over block's colour pairs.
enum class ColourElement : std::size_t {
  master_keyword = 0,
  other_keywords,
  enhancement,
  text_window,
  keyword_window,
  concordance,
  border,
  title,
  function_strip,
  shift_function,
};

inline constexpr std::size_t colour_element_count = 10;

// The ten colour pairs, indexed by ColourElement.
struct ColourTable {
  std::array<ColourPair, colour_element_count> pairs{};

  ColourPair& operator[](ColourElement e) { return pairs[static_cast<std::size_t>(e)]; }
  const ColourPair& operator[](ColourElement e) const { return pairs[static_cast<std::size_t>(e)]; }
  friend bool operator==(const ColourTable&, const ColourTable&) = default;
};

// The names the set-up utility shows for the elements, in element order.
inline constexpr std::array<const char*, colour_element_count> colour_element_names = {
    "MASTER KEYWORD", "OTHER KEYWORDS", "ENHANCEMENT", "TEXT WINDOW",    "KEYWORD WINDOW",
    "CONCORDANCE",    "BORDER",         "TITLE",       "FUNCTION STRIP", "SHIFT FUNCTION",
};

}  // namespace vbtx
