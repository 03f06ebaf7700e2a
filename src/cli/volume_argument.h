#pragma once
// The volume argument of the commands: one or two digits for a number from 1 to 99 ("07" is 7).

#include <optional>
#include <string>

namespace vbtx::cli {

inline std::optional<int> parse_volume_argument(const std::string& text) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int volume = std::stoi(text);
  if (volume < 1) return std::nullopt;
  return volume;
}

}  // namespace vbtx::cli
