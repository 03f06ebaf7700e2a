#pragma once
// The printer device "LPT1:" as a character stream.
//
// The setting VBTX_PRINTER says where printed bytes go:
// - not set: the default destination of the CUPS scheduler, through libcups;
// - a destination name (one word without "/", ":" or a blank): that CUPS destination;
// - "file:PATH": the bytes are added to the end of the host file PATH (created when missing);
// - "pdf:PATH": the report is drawn as a PDF file at PATH, replacing it (see below);
// - any other text: a command, split at blanks into an argument vector (double quotes group
//   words that hold blanks) and started without a shell, the bytes fed to its standard input.
// A setting that is empty or only blanks means that no printer is configured.
//
// Nothing reaches a printer before the first byte is written: a report that writes nothing
// makes no job, no file and starts no command. On a CUPS destination the first write makes
// the job, titled by the report (`set_title`), so that a destination that is not there or
// refuses jobs is known at once; the bytes are kept in the program until `close`, which sends
// them as the job's document (platform/print_queue.h, PendingPrintJob: a job the scheduler
// gave up while the report was written is made again). A stream given up without `close`
// cancels its job.
//
// VBTX_PRINT_FORMAT says what a CUPS destination receives: "pdf" (the default, what a modern
// office printer takes) is the report drawn as a PDF; "text" is the bytes as they are, printer
// codes included, for a printer that understands them (a raw queue).
//
// The PDF of a report is drawn by the renderer the caller gives (`set_pdf_renderer`; the
// report programs use pdf/report_pdf.h); it gets the bytes, the title and the print-on and
// print-off codes (`set_print_codes`), whose spans it draws in bold. A CUPS destination in
// PDF format without a renderer gets plain text (text/plain) for CUPS to lay out; "pdf:PATH"
// without a renderer cannot be printed (error 68).
//
// Failures:
// - Opening fails with RunTimeError(err::device_unavailable) when no printer is configured.
// - A destination that does not exist or takes no jobs, a scheduler that cannot be reached
//   or does not answer within VBTX_PRINTER_TIMEOUT seconds, and a job the scheduler refuses
//   are PrinterUnavailable (error 68, platform/print_queue.h) with the scheduler's reason:
//   at the first write, or at `close` for a document the scheduler refuses.
// - A command that cannot be started or a file that cannot be opened is error 68 at the
//   first write.
// - A write that fails is one of the device errors: 25 (device fault) when the command has
//   gone away or the device refuses the bytes, 27 (out of paper) when the file's disk is
//   full, 24 (device timeout) when the device does not take the bytes in time.
// - Closing waits for the command; a command that ends with a failure is error 25, so a
//   print job that did not reach the printer is never reported as printed. A command that
//   has not ended when the wait limit is over is stopped, and closing is error 24.
// - A PDF file that cannot be written completely is removed and is the error of the write
//   (61 for a full disk) with a message naming the file.
//
// The stream never raises SIGPIPE: a command that ends before it has read everything makes
// the next write fail with error 25.

#include <sys/types.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_path.h"

namespace vbtx {

class PendingPrintJob;  // platform/print_queue.h

inline constexpr const char* printer_device_name = "LPT1:";
inline constexpr const char* printer_setting = "VBTX_PRINTER";
inline constexpr const char* printer_file_prefix = "file:";
inline constexpr const char* printer_pdf_prefix = "pdf:";
inline constexpr const char* print_format_setting = "VBTX_PRINT_FORMAT";

// MIME types of the documents sent to CUPS.
inline constexpr const char* pdf_document_format = "application/pdf";
inline constexpr const char* raw_document_format = "application/vnd.cups-raw";
inline constexpr const char* text_document_format = "text/plain";

// Whether CUPS destinations get PDF (VBTX_PRINT_FORMAT "pdf", the default) or the bytes as
// they are ("text").
bool print_format_is_pdf(const SettingReader& settings);

// Splits a command at blanks into its arguments; double quotes group words holding blanks.
std::vector<std::string> split_command_line(std::string_view command);

// What a PDF renderer draws: the printed bytes of a report and how to show them.
struct PrintedReport {
  std::string_view bytes;
  std::string title;
  std::string print_on_codes;
  std::string print_off_codes;
};
// Draws a report as a PDF file at `target` (replacing it), or throws the RunTimeError of the
// failure. Returns false, writing nothing, when the report holds nothing to draw.
using PdfRenderer = std::function<bool(const PrintedReport& report, const std::filesystem::path& target)>;

class PrinterStream {
 public:
  // The printer of the setting VBTX_PRINTER read through `settings`. Nothing is contacted
  // before the first write.
  explicit PrinterStream(const SettingReader& settings, std::source_location place = std::source_location::current());
  PrinterStream(const PrinterStream&) = delete;
  PrinterStream& operator=(const PrinterStream&) = delete;
  // Closes without reporting: a stream given up after an error. Bytes kept for a job that
  // was not closed are dropped; a command is waited for.
  ~PrinterStream();

  // The job title (the report's name), the codes of the special print mode and the PDF
  // renderer; they are read when the job is made.
  void set_title(std::string title) { title_ = std::move(title); }
  void set_print_codes(std::string on, std::string off) {
    print_on_ = std::move(on);
    print_off_ = std::move(off);
  }
  void set_pdf_renderer(PdfRenderer renderer) { renderer_ = std::move(renderer); }

  // Asks the scheduler now whether a CUPS destination is there and takes jobs, without
  // making a job; throws PrinterUnavailable when it is not. Other printers pass.
  void check_available(std::source_location place = std::source_location::current());

  // Sends the bytes as they are (no line ends are added).
  void write(std::string_view bytes, std::source_location place = std::source_location::current());
  // Sends the text followed by CR LF.
  void write_line(std::string_view text, std::source_location place = std::source_location::current());
  // Ends the job: the kept bytes are sent as one job or drawn as the PDF file, the file is
  // closed, or the command's input is closed and the command waited for. Closing a closed
  // stream does nothing; closing a stream that was never written to makes no job.
  void close(std::source_location place = std::source_location::current());
  bool is_open() const { return open_; }
  // Whether the report is drawn as a PDF (a "pdf:PATH" printer, or a CUPS destination in PDF
  // format with a renderer), so that printer codes are read rather than sent.
  bool draws_pdf() const;
  // Whether anything was written since the stream was opened.
  bool written() const { return written_; }
  // How long closing waits for the command to end (60 seconds unless set).
  void set_wait_limit(std::chrono::milliseconds limit) { wait_limit_ = limit; }

 private:
  enum class Kind { cups, file, pdf_file, command };
  enum class Finish { ok, failed, timed_out };
  void start(std::source_location place);
  // Closes the descriptor and reaps the command, stopping it when it outlasts the wait limit.
  Finish finish();
  void send_job(std::source_location place);

  SettingReader settings_;
  Kind kind_ = Kind::cups;
  std::string target_;  // the destination name, the file, or the command line
  bool open_ = true;
  bool written_ = false;
  std::string kept_;                      // the bytes of a CUPS job or a PDF file, until close
  std::unique_ptr<PendingPrintJob> job_;  // the CUPS job made at the first byte
  int fd_ = -1;
  pid_t child_ = -1;
  std::string title_ = "VBTX REPORT";
  std::string print_on_, print_off_;
  PdfRenderer renderer_;
  std::chrono::milliseconds wait_limit_{std::chrono::seconds(60)};
};

}  // namespace vbtx
