/*
 * Converts a note between its edited form, its stored form and its display lines. Wrapping adds
 * the soft breaks; the other two functions walk the stored text from the left and consume each
 * break as a whole pair, so a character used in one pair cannot start another.
 */
#include "viewer/note_text.h"

namespace vbtx {

namespace {

constexpr char cr = '\r';
constexpr char lf = '\n';

// The 0-based index of the first CR LF pair at or after `from`, or npos.
std::size_t find_hard_break(std::string_view text, std::size_t from) {
  // Written as i + 1 < size because size - 1 would wrap round for an empty text.
  for (std::size_t i = from; i + 1 < text.size(); ++i) {
    if (text[i] == cr && text[i + 1] == lf) return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::string wrap_note_for_storage(std::string_view buffer) {
  std::string stored;
  stored.reserve(buffer.size() + buffer.size() / 32 + 4);
  std::size_t pos = 0;
  while (pos < buffer.size()) {
    const std::string_view rest = buffer.substr(pos);
    const std::size_t hard = find_hard_break(rest, 0);
    // `hard` counts from 0, so up to 64 characters may precede the pair: a line of exactly 64
    // keeps its hard break and gets no soft one.
    if (hard != std::string_view::npos && hard + 1 <= note_line_width + 1) {
      stored.append(rest.substr(0, hard + 2));
      pos += hard + 2;
      continue;
    }
    std::size_t piece = rest.size();
    if (rest.size() >= note_line_width) {
      const std::size_t space = rest.substr(0, note_line_width).rfind(' ');
      // The space stays at the end of its piece, so no character of the text is lost. With the
      // last space at index 59 the piece is 60 long. It is at least 1, so the loop always
      // advances.
      piece = space == std::string_view::npos ? note_line_width : space + 1;
    }
    stored.append(rest.substr(0, piece));
    stored.push_back(lf);
    stored.push_back(cr);
    pos += piece;
  }
  return stored;
}

std::string remove_soft_breaks(std::string_view stored) {
  std::string text;
  text.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (i + 1 < stored.size()) {
      if (stored[i] == cr && stored[i + 1] == lf) {
        text.push_back(cr);
        text.push_back(lf);
        ++i;
        continue;
      }
      if (stored[i] == lf && stored[i + 1] == cr) {
        ++i;
        continue;
      }
    }
    // A CR or LF that forms no pair is kept as an ordinary character.
    text.push_back(stored[i]);
  }
  return text;
}

std::vector<std::string> note_display_lines(std::string_view stored) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (i + 1 < stored.size() &&
        ((stored[i] == cr && stored[i + 1] == lf) || (stored[i] == lf && stored[i + 1] == cr))) {
      // Two breaks in a row give an empty line, so blank lines of the note are shown.
      lines.push_back(line);
      line.clear();
      ++i;
      continue;
    }
    line.push_back(stored[i]);
  }
  return lines;
}

}  // namespace vbtx
