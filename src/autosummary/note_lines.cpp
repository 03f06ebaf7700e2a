/*
 * Cuts stored note text into printable lines and reads the page and line range that such a line
 * may cite. The functions keep no state: a caller splits a note, parses a line and then tests the
 * numbers against the document, since parsing alone accepts any range.
 */
#include "autosummary/note_lines.h"

#include "platform/byte_order.h"

namespace vbtx {

std::vector<std::string> note_lines(std::string_view note) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t i = 0;
  while (i < note.size()) {
    const char c = note[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      // A CR LF or LF CR pair is one break.
      const char other = c == '\r' ? '\n' : '\r';
      // "a", CR LF, LF, "b" gives "a", an empty line and "b": the pair counts once, the single LF
      // again.
      i += (i + 1 < note.size() && note[i + 1] == other) ? 2 : 1;
      continue;
    }
    line.push_back(c);
    ++i;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

bool parse_cited_passage(std::string_view line, CitedPassage& out) {
  const std::size_t open = line.find('[');
  if (open == std::string_view::npos) return false;
  const std::size_t colon1 = line.find(':', open + 1);
  if (colon1 == std::string_view::npos) return false;
  const std::size_t dash = line.find('-', colon1 + 1);
  if (dash == std::string_view::npos) return false;
  const std::size_t colon2 = line.find(':', dash + 1);
  if (colon2 == std::string_view::npos) return false;
  const std::size_t close = line.find(']', colon2 + 1);
  if (close == std::string_view::npos) return false;
  // Written only after all five marks were found, so a false result leaves `out` unchanged.
  // "[12:3-14:20]" gives 12, 3, 14 and 20.
  out.first_page = text_value(line.substr(open + 1, colon1 - open - 1));
  out.first_line = text_value(line.substr(colon1 + 1, dash - colon1 - 1));
  out.last_page = text_value(line.substr(dash + 1, colon2 - dash - 1));
  out.last_line = text_value(line.substr(colon2 + 1, close - colon2 - 1));
  return true;
}

// In a document of pages 1 to 40, a passage ending on page 41 fails.
bool cited_passage_fits(const CitedPassage& p, long first_page, long last_page, int lines_per_page) {
  return first_page <= p.first_page && p.first_page <= last_page && 1 <= p.first_line &&
         p.first_line <= lines_per_page && p.first_page <= p.last_page && p.last_page <= last_page &&
         1 <= p.last_line && p.last_line <= lines_per_page;
}

}  // namespace vbtx
