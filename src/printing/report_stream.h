#pragma once
// The open stream of the report channel: the printer "LPT1:" or a report file on disk.
//
// The stream applies the channel's line width (a line longer than the width is continued on
// a new line after its last column; no_line_width never breaks) and, on the printer, sends
// every CR that is not already followed by LF as CR LF. A write either sends all its bytes or
// throws the RunTimeError of the failure; its line-width state changes only when it succeeds,
// so a failed write can be repeated as it was.

#include <filesystem>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>

#include "platform/dos_path.h"
#include "platform/output_file.h"
#include "platform/printer_stream.h"

namespace vbtx {

class ReportStream {
 public:
  enum class FileMode { replace, append };

  // The printer, through the setting VBTX_PRINTER, its job titled `title` and drawn as a PDF
  // by the report renderer where PDF is printed. Throws RunTimeError 68 when no printer is
  // configured.
  static std::unique_ptr<ReportStream> open_printer(const SettingReader& settings, int line_width,
                                                    std::string title = "VBTX REPORT",
                                                    std::source_location place = std::source_location::current());
  // A report file, created when missing. Throws the RunTimeError of the failure.
  static std::unique_ptr<ReportStream> open_file(const std::filesystem::path& path, FileMode mode, int line_width,
                                                 std::source_location place = std::source_location::current());
  ~ReportStream();
  ReportStream(const ReportStream&) = delete;
  ReportStream& operator=(const ReportStream&) = delete;

  bool is_printer() const { return printer_ != nullptr; }
  // Whether the printer draws the report as a PDF (platform/printer_stream.h).
  bool draws_pdf() const { return printer_ && printer_->draws_pdf(); }
  // The printer's check_available (platform/printer_stream.h); a report file passes.
  void check_printer_available();
  // The codes of the special print mode, whose spans a PDF shows in bold (printer only).
  void set_print_codes(const std::string& on, const std::string& off);
  int line_width() const { return line_width_; }

  void write(std::string_view bytes, std::source_location place = std::source_location::current());
  // Closes the stream: a printer job is handed on (a failing print command is error 25, a
  // job the scheduler refuses PrinterUnavailable).
  void close(std::source_location place = std::source_location::current());

  // The bytes as they go out for `bytes` when the current line holds `column` characters;
  // `column` is advanced to what the line holds afterwards.
  static std::string shaped(std::string_view bytes, int line_width, bool printer, int& column);

 private:
  ReportStream() = default;
  std::unique_ptr<PrinterStream> printer_;
  OutputFile file_;
  int line_width_ = 0;
  int column_ = 0;
};

}  // namespace vbtx
