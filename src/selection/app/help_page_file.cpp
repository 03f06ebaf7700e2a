/*
 * Turns a plain text file into the character-and-attribute image of a whole text screen, the form
 * that restore_text_screen takes from the selection menu.
 */
#include "selection/app/help_page_file.h"

#include "platform/files.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"

namespace vbtx {

std::optional<std::string> read_help_page(const std::filesystem::path& path) {
  if (!file_exists(path)) return std::nullopt;
  const auto lines = read_text_lines(path);
  if (lines.size() < static_cast<std::size_t>(screen_rows))
    throw RunTimeError(err::input_past_end, std::source_location::current(), "HELP.DAT has fewer than 25 lines");
  std::string image;
  image.reserve(2 * screen_cells);
  for (int row = 0; row < screen_rows; ++row) {
    std::string line = lines[static_cast<std::size_t>(row)];
    // resize both pads and cuts, so each row yields 80 pairs and row r starts at byte 160 * r.
    line.resize(screen_columns, ' ');
    for (char c : line) {
      image.push_back(c);
      image.push_back(static_cast<char>(help_page_attribute));
    }
  }
  return image;
}

}  // namespace vbtx
