#pragma once
// The printer device "LPT1:" as a character stream.
//
// The setting VBTX_PRINTER says where printed bytes go:
// - not set: the CUPS client `lp`, printing to the default destination;
// - "file:PATH": the bytes are added to the end of the host file PATH (created when missing);
// - any other text: a command, split at blanks into an argument vector (double quotes group
//   words that hold blanks) and started without a shell, the bytes fed to its standard input.
// A setting that is empty or only blanks means that no printer is configured.
//
// Opening fails with RunTimeError(err::device_unavailable) when no printer is configured, the
// command cannot be started or the file cannot be opened: the printer "cannot be opened".
// A write that fails is one of the device errors: 25 (device fault) when the command has gone
// away or the device refuses the bytes, 27 (out of paper) when the file's disk is full, 24
// (device timeout) when the device does not take the bytes in time. Closing waits for the
// command; a command that ends with a failure is error 25 as well, so a print job that did
// not reach the printer is never reported as printed. A command that has not ended when the
// wait limit is over is stopped, and closing is error 24 (device timeout): a printer command
// that hangs never hangs the program with it.
//
// The stream never raises SIGPIPE: a command that ends before it has read everything makes
// the next write fail with error 25.

#include <chrono>
#include <source_location>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "platform/dos_path.h"

namespace vbtx {

inline constexpr const char* printer_device_name = "LPT1:";
inline constexpr const char* printer_setting = "VBTX_PRINTER";
inline constexpr const char* default_printer_command = "lp";
inline constexpr const char* printer_file_prefix = "file:";

// Splits a command at blanks into its arguments; double quotes group words holding blanks.
std::vector<std::string> split_command_line(std::string_view command);

class PrinterStream {
 public:
  // Opens the printer of the setting VBTX_PRINTER read through `settings`.
  explicit PrinterStream(const SettingReader& settings,
                         std::source_location place = std::source_location::current());
  PrinterStream(const PrinterStream&) = delete;
  PrinterStream& operator=(const PrinterStream&) = delete;
  // Closes without reporting: a stream given up after an error.
  ~PrinterStream();

  // Sends the bytes as they are (no line ends are added).
  void write(std::string_view bytes, std::source_location place = std::source_location::current());
  // Sends the text followed by CR LF.
  void write_line(std::string_view text, std::source_location place = std::source_location::current());
  // Ends the job: the file is closed, or the command's input is closed and the command waited
  // for. A command that fails is error 25. Closing a closed stream does nothing.
  void close(std::source_location place = std::source_location::current());
  bool is_open() const { return fd_ >= 0; }
  // How long closing waits for the command to end (60 seconds unless set).
  void set_wait_limit(std::chrono::milliseconds limit) { wait_limit_ = limit; }

 private:
  enum class Finish { ok, failed, timed_out };
  // Closes the descriptor and reaps the command, stopping it when it outlasts the wait limit.
  Finish finish();
  int fd_ = -1;
  pid_t child_ = -1;
  bool to_file_ = false;
  std::chrono::milliseconds wait_limit_{std::chrono::seconds(60)};
};

}  // namespace vbtx
