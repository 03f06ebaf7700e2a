#pragma once
// Occurrence lists as the keyword index and the vocabulary listing print them: the in-place
// sort of a list, the page:line form of one entry and the layout of a whole list in lines of
// seven entries.

#include <cstdint>
#include <string>
#include <vector>

namespace vbtx {

class ReportChannel;
struct PageHeaderText;

// At most this many occurrences of one keyword in one document are printed.
inline constexpr std::size_t max_printed_occurrences = 5000;
// Entries on one occurrence line.
inline constexpr int occurrences_per_line = 7;

// Sorts the entries in ascending order of their signed value: an iterative quicksort whose
// pivot is the first element of a range and whose work stack takes the larger part of every
// split, so that the stack never holds more than about log2(n) ranges.
void sort_occurrences(std::vector<std::int16_t>& entries);

// The printed page and line of an entry (G - 32000). The line of G is G mod L; a line of 0 is
// the last line L of the page before. The page is counted from the transcript's first page.
struct PrintedLine {
  long page = 0;
  int line = 0;
  friend bool operator==(const PrintedLine&, const PrintedLine&) = default;
};
PrintedLine printed_line(std::int16_t entry, int lines_per_page, long first_page);

// The 9 characters of one entry: a space, the page right-aligned in 5, ":", the line
// right-aligned in 2. Wider numbers stand whole.
std::string occurrence_text(const PrintedLine& line);

// Writes a list of at least one entry, in the order given: `indent` spaces, then entries,
// seven to a line; before the eighth entry of a line the line is ended, the indent written
// again, the line count raised by one, and when it then exceeds the form length a page header
// follows with the indent once more. After the last entry the line is ended; the caller counts
// that line and whatever follows it.
void write_occurrence_list(ReportChannel& channel, const PageHeaderText& header,
                           const std::vector<std::int16_t>& entries, int indent, int lines_per_page, long first_page);

}  // namespace vbtx
