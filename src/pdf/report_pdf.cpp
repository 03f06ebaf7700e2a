#include "pdf/report_pdf.h"

#include <algorithm>
#include <vector>

namespace vbtx::pdf {

namespace {

constexpr double page_margin = 36;    // half an inch on every side
constexpr double largest_size = 10;   // points
constexpr double line_spacing = 1.2;  // the pitch of lines when the page has room
constexpr char escape = '\x1B';
constexpr char form_feed = '\x0C';

struct Run {
  std::string text;
  bool bold = false;
};
using Line = std::vector<Run>;
using Page = std::vector<Line>;

bool in(char c, char low, char high) { return c >= low && c <= high; }

std::size_t columns_of(const Line& line) {
  std::size_t n = 0;
  for (const Run& r : line) n += r.text.size();
  return n;
}

bool drawable(const Line& line) {
  for (const Run& r : line)
    if (r.text.find_first_not_of(' ') != std::string::npos) return true;
  return false;
}

bool drawable(const Page& page) {
  return std::any_of(page.begin(), page.end(), [](const Line& l) { return drawable(l); });
}

// The pages of the printed bytes.
std::vector<Page> pages_of(std::string_view bytes, const ReportLook& look) {
  std::vector<Page> pages(1);
  Line line;
  bool bold = false;
  bool line_started = false;
  auto put = [&](char c) {
    if (line.empty() || line.back().bold != bold) line.push_back({std::string(), bold});
    line.back().text += c;
    line_started = true;
  };
  auto end_line = [&] {
    pages.back().push_back(std::move(line));
    line = Line();
    line_started = false;
  };
  const std::string_view on = look.print_on_codes, off = look.print_off_codes;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::string_view rest = bytes.substr(i);
    if (!on.empty() && rest.starts_with(on)) {
      bold = true;
      i += on.size();
      continue;
    }
    if (!off.empty() && rest.starts_with(off)) {
      bold = false;
      i += off.size();
      continue;
    }
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      end_line();
      i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
    } else if (c == form_feed) {
      if (line_started) end_line();
      pages.emplace_back();
      ++i;
    } else if (c == '\t') {
      do put(' ');
      while (columns_of(line) % 8 != 0);
      ++i;
    } else if (c == escape) {
      i += escape_sequence_length(bytes, i);
    } else if (static_cast<unsigned char>(c) < 32 || c == '\x7F') {
      ++i;
    } else {
      put(c);
      ++i;
    }
  }
  if (line_started) end_line();
  // A form feed at the start or the end adds no blank page; one between pages is kept.
  if (!pages.empty() && !drawable(pages.front())) pages.erase(pages.begin());
  while (!pages.empty() && !drawable(pages.back())) pages.pop_back();
  return pages;
}

}  // namespace

std::size_t escape_sequence_length(std::string_view bytes, std::size_t at) {
  if (at >= bytes.size() || bytes[at] != escape) return 0;
  std::size_t i = at + 1;
  if (i >= bytes.size()) return 1;
  const char first = bytes[i++];
  if (first == '[') {
    // ECMA-48: parameters 0x30-0x3F, intermediates 0x20-0x2F, one final byte 0x40-0x7E.
    while (i < bytes.size() && in(bytes[i], 0x30, 0x3F)) ++i;
    while (i < bytes.size() && in(bytes[i], 0x20, 0x2F)) ++i;
    if (i < bytes.size() && in(bytes[i], 0x40, 0x7E)) ++i;
    return i - at;
  }
  if (first == '&' || first == '(' || first == ')' || first == '*' || first == '%') {
    // PCL: an optional lower-case group letter, then values each ended by a parameter
    // letter; a lower-case letter goes on with the next value, an upper-case one (or
    // anything else) ends the sequence. ESC ( B, with no value, ends at its letter.
    if (i < bytes.size() && in(bytes[i], 0x60, 0x7E)) ++i;
    while (i < bytes.size()) {
      while (i < bytes.size() && (in(bytes[i], '0', '9') || bytes[i] == '+' || bytes[i] == '-' || bytes[i] == '.')) ++i;
      if (i >= bytes.size()) break;
      const char letter = bytes[i++];
      if (!in(letter, 0x60, 0x7E)) break;
    }
    return i - at;
  }
  if (in(first, 0x21, 0x2F)) {
    // The printers' forms with one parameter byte (ESC - 1 underline, ESC ! n).
    if (i < bytes.size()) ++i;
    return i - at;
  }
  return i - at;  // ESC and one character (ESC E, ESC @ ...)
}

bool write_report_pdf(std::string_view report, const ReportLook& look, const std::filesystem::path& target) {
  const std::vector<Page> pages = pages_of(report, look);
  if (pages.empty()) return false;
  std::size_t widest = 80, tallest = 1;
  for (const Page& page : pages) {
    tallest = std::max(tallest, page.size());
    for (const Line& line : page) widest = std::max(widest, columns_of(line));
  }
  PdfWriter writer(target, look.page);
  writer.set_title(look.title);
  const double width = look.page.width - 2 * page_margin;
  const double height = look.page.height - 2 * page_margin;
  const double per_point = writer.character_width(1);
  double size = std::min(largest_size, width / (static_cast<double>(widest) * per_point));
  const double pitch = std::min(size * line_spacing, height / static_cast<double>(tallest));
  size = std::min(size, pitch);
  const double column = writer.character_width(size);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    if (p > 0) writer.new_page();
    double baseline = page_margin + size * 0.8;
    for (const Line& line : pages[p]) {
      double x = page_margin;
      for (const Run& run : line) {
        if (run.text.find_first_not_of(' ') != std::string::npos)
          writer.text(x, baseline, run.text, size, run.bold ? Face::bold : Face::regular);
        x += column * static_cast<double>(run.text.size());
      }
      baseline += pitch;
    }
  }
  writer.finish();
  return true;
}

}  // namespace vbtx::pdf
