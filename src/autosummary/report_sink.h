#pragma once
// What the auto-summary's report writers need from the report in progress: the bytes to the
// report channel, the line counter, the page header that is current (the keyword reports' or
// the summaries'), the printer codes of the special print mode and the Esc test.

#include <string>
#include <string_view>

#include "screen/text_columns.h"

namespace vbtx {

class ReportSink {
 public:
  virtual ~ReportSink() = default;
  // Writes the bytes as they are.
  virtual void write(std::string_view bytes) = 0;
  // Writes the text and a line end (CR LF).
  virtual void write_line(std::string_view text) = 0;
  // The report channel's line counter.
  virtual int& line_count() = 0;
  virtual int form_length() const = 0;
  virtual int report_margin() const = 0;
  // Writes the page header that is current, which sets the line counter.
  virtual void page_header() = 0;
  virtual const std::string& print_on_codes() const = 0;
  virtual const std::string& print_off_codes() const = 0;
  // Whether the user has pressed Esc since the report began.
  virtual bool esc_pressed() = 0;

  std::string margin(int extra = 0) const {
    const int n = report_margin() + extra;
    return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' ');
  }
  // Writes the page header first when the line counter exceeds the form length less `reserve`.
  void check_page(int reserve) {
    if (line_count() > form_length() - reserve) page_header();
  }
};

// A number as the DOS run time prints it: a space for the sign (or "-"), the digits, a space.
inline std::string printed_number(long value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

}  // namespace vbtx
