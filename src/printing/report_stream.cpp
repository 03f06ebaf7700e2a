/*
 * Sends report bytes to a printer or a disk file, whichever the factory function opened. Whether
 * printer_ is set decides the target in each call. Bytes pass through shaped, which breaks long
 * lines and counts columns, and the count carries over from one write to the next.
 */
#include "printing/report_stream.h"

#include <cerrno>

#include "platform/run_time_error.h"
#include "printing/printed_output.h"
#include "printing/report_channel.h"

namespace vbtx {

std::unique_ptr<ReportStream> ReportStream::open_printer(const SettingReader& settings, int line_width,
                                                         std::string title, std::source_location place) {
  // The constructor is private, so std::make_unique cannot be used here. If a later step throws,
  // the unique_ptr frees the half-built stream.
  std::unique_ptr<ReportStream> stream(new ReportStream());
  stream->printer_ = std::make_unique<PrinterStream>(settings, place);
  prepare_printer(*stream->printer_, settings, std::move(title));
  stream->line_width_ = line_width;
  return stream;
}

std::unique_ptr<ReportStream> ReportStream::open_file(const std::filesystem::path& path, FileMode mode, int line_width,
                                                      std::source_location place) {
  std::unique_ptr<ReportStream> stream(new ReportStream());
  stream->file_ =
      OutputFile(path, mode == FileMode::append ? OutputFile::Mode::append : OutputFile::Mode::replace, place);
  stream->line_width_ = line_width;
  return stream;
}

void ReportStream::check_printer_available() {
  if (printer_) printer_->check_available();
}

void ReportStream::set_print_codes(const std::string& on, const std::string& off) {
  if (printer_) printer_->set_print_codes(on, off);
}

ReportStream::~ReportStream() = default;

// The break comes only before a character that no longer fits: with width 5, "ABCDEFG" becomes
// "ABCDE", CR LF, "FG" and column ends at 2, while "ABCDE" followed by CR LF gets no extra break.
std::string ReportStream::shaped(std::string_view bytes, int line_width, bool printer, int& column) {
  std::string out;
  out.reserve(bytes.size() + 8);
  const bool breaks = line_width > 0 && line_width < no_line_width;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r') {
      out += c;
      if (printer && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')) out += '\n';
      column = 0;
    } else if (c == '\n' || c == form_feed_character) {
      out += c;
      column = 0;
    } else {
      if (breaks && column >= line_width) {
        out += "\r\n";
        column = 0;
      }
      out += c;
      ++column;
    }
  }
  return out;
}

void ReportStream::write(std::string_view bytes, std::source_location place) {
  // Works on a copy, so column_ stays as it was if the write below throws.
  int column = column_;
  const std::string out = shaped(bytes, line_width_, is_printer(), column);
  if (printer_) {
    printer_->write(out, place);
  } else {
    file_.write(out, place);
  }
  column_ = column;
}

void ReportStream::close(std::source_location place) {
  if (printer_) {
    // Taken out of the member first, so a close that throws still leaves printer_ null and a
    // second call cannot close the same job again.
    auto printer = std::move(printer_);
    printer->close(place);
  }
  file_.close(place);
}

}  // namespace vbtx
