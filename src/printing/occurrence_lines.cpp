/*
 * Sorts keyword occurrences and prints them as page:line entries. Each stored number is turned
 * into a page and a line by printed_line, set in fixed columns by occurrence_text and sent to the
 * report channel by write_occurrence_list. That last step keeps the order it is given, so a caller
 * that wants ascending order sorts first.
 */
#include "printing/occurrence_lines.h"

#include <utility>

#include "printing/report_channel.h"
#include "screen/text_columns.h"

namespace vbtx {

void sort_occurrences(std::vector<std::int16_t>& a) {
  struct Range {
    long low, high;
  };
  std::vector<Range> stack;
  long low = 0;
  long high = static_cast<long>(a.size()) - 1;
  for (;;) {
    while (high - low + 1 >= 2) {
      const std::int16_t pivot = a[static_cast<std::size_t>(low)];
      long i = low;
      long j = high + 1;
      for (;;) {
        // The upward scan needs its bound because a range may hold nothing as large as the pivot;
        // the downward scan has none, since the pivot itself at low stops it at the latest.
        do {
          ++i;
        } while (i <= high && a[static_cast<std::size_t>(i)] < pivot);
        do {
          --j;
        } while (a[static_cast<std::size_t>(j)] > pivot);
        if (i >= j) break;
        std::swap(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(j)]);
      }
      std::swap(a[static_cast<std::size_t>(low)], a[static_cast<std::size_t>(j)]);
      // The larger part waits on the stack; the smaller is sorted next.
      const Range left{low, j - 1};
      const Range right{j + 1, high};
      if (left.high - left.low > right.high - right.low) {
        stack.push_back(left);
        low = right.low;
        high = right.high;
      } else {
        stack.push_back(right);
        low = left.low;
        high = left.high;
      }
    }
    if (stack.empty()) return;
    low = stack.back().low;
    high = stack.back().high;
    stack.pop_back();
  }
}

PrintedLine printed_line(std::int16_t entry, int lines_per_page, long first_page) {
  // A page length below 1 counts as 1, which keeps the division below from dividing by zero.
  const long l = lines_per_page < 1 ? 1 : lines_per_page;
  const long g = static_cast<long>(entry) + 32000;
  long page = g / l + 1;
  long line = g - (page - 1) * l;
  if (line == 0) {
    line = l;
    page -= 1;
  }
  return PrintedLine{page + first_page - 1, static_cast<int>(line)};
}

std::string occurrence_text(const PrintedLine& line) {
  return " " + right_aligned(line.page, 5) + ":" + right_aligned(line.line, 2);
}

void write_occurrence_list(ReportChannel& channel, const PageHeaderText& header,
                           const std::vector<std::int16_t>& entries, int indent, int lines_per_page, long first_page) {
  const std::string lead = channel.margin(indent);
  channel.write(lead);
  int column = 0;
  for (std::int16_t entry : entries) {
    if (column >= occurrences_per_line) {
      channel.write_line();
      channel.write(lead);
      ++channel.line_count;
      column = 0;
      if (channel.line_count > channel.form_length()) {
        channel.write_page_header(header);
        channel.write(lead);
      }
    }
    channel.write(occurrence_text(printed_line(entry, lines_per_page, first_page)));
    ++column;
  }
  channel.write_line();
}

}  // namespace vbtx
