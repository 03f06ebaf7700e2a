#pragma once
// The print spooler of the suite: the CUPS print queue through libcups, standing in for the
// DOS PRINT utility, and the connection to the scheduler that the printer stream shares.
//
// The six functions of the spooler are bound to the scheduler's IPP operations; no text of
// CUPS is ever read for its meaning, so the suite works in every locale:
//   0 is the spooler present?   the scheduler answers and the destination exists: 255;
//                                otherwise 0;
//   1 queue a file               cupsPrintFile2 with the file name as the job title: 0; 8
//                                when the scheduler has too many jobs; 2 when the file is
//                                missing; 5 for any other refusal;
//   2 take a file out            the first waiting job of the user whose title is that name
//                                (without regard to case): cupsCancelJob2; 0, or 2 when no
//                                waiting job has that name, 5 when the scheduler refuses;
//   3 take every file out        every waiting job of the user on the destination;
//   4 hold the queue and list it cupsGetJobs2: the titles of the user's waiting jobs on the
//                                destination in queue order (the job printing first);
//   5 release the queue          nothing to do: the listing is a copy.
// The titles are the names the jobs were queued under: a report file queued here is titled
// by its file name ("SMITH.R12"), a report printed by a report program by the report
// ("VBTX KEYWORD INDEX SMITH V JONES"), so every job of the suite is named by what it holds.
// Background printing's Status and Delete list only the titles shaped like a report file
// (NAME.Rnn), the layout of their list; Delete All cancels every waiting job of the user.
//
// Settings: the scheduler is libcups' own (CUPS_SERVER, client.conf); the destination is
// VBTX_PRINT_DESTINATION, else the CUPS destination that VBTX_PRINTER names, else the
// default destination. VBTX_PRINTER_TIMEOUT gives the seconds a scheduler may take to
// answer (20 unless set): one that does not answer in time is not on line.

#include <chrono>
#include <filesystem>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_path.h"
#include "platform/run_time_error.h"

namespace vbtx {

inline constexpr const char* print_destination_setting = "VBTX_PRINT_DESTINATION";
inline constexpr const char* printer_timeout_setting = "VBTX_PRINTER_TIMEOUT";
inline constexpr int default_printer_timeout_seconds = 20;

// Function codes and statuses of the spooler.
namespace print_queue_function {
inline constexpr int installed = 0;
inline constexpr int submit = 1;
inline constexpr int cancel = 2;
inline constexpr int cancel_all = 3;
inline constexpr int hold = 4;
inline constexpr int release = 5;
}  // namespace print_queue_function

namespace print_queue_status {
inline constexpr int present = 255;
inline constexpr int done = 0;
inline constexpr int file_not_found = 2;
inline constexpr int access_denied = 5;
inline constexpr int queue_full = 8;
}  // namespace print_queue_status

// The printer is not installed or not on line: the scheduler cannot be reached or does not
// answer in time, the destination does not exist, or the scheduler refused the job. It is
// error 68 (device unavailable); `reason` is the scheduler's own message (in the user's
// language) or, for a scheduler that does not answer, the suite's.
class PrinterUnavailable : public RunTimeError {
 public:
  PrinterUnavailable(std::string reason, std::source_location place = std::source_location::current(),
                     bool queue_full = false)
      : RunTimeError(err::device_unavailable, place, reason), reason_(std::move(reason)), queue_full_(queue_full) {}
  const std::string& reason() const { return reason_; }
  // The scheduler refused the job because it holds too many jobs.
  bool queue_full() const { return queue_full_; }

 private:
  std::string reason_;
  bool queue_full_ = false;
};

// The seconds of VBTX_PRINTER_TIMEOUT (at least 1), or the default.
std::chrono::seconds printer_timeout(const SettingReader& settings);

// The CUPS destination of the settings: VBTX_PRINT_DESTINATION, else the name VBTX_PRINTER
// gives when it names a destination, else empty (the default destination).
std::string print_destination(const SettingReader& settings);

// Whether a VBTX_PRINTER value names a CUPS destination: one word without a "/", a blank
// or a ":" (anything else is a file, a PDF file or a command).
bool names_print_destination(std::string_view setting);

// Checks that the scheduler answers and `destination` (empty: the default) exists. Throws
// PrinterUnavailable with the reason otherwise.
void check_print_destination(const std::string& destination, std::chrono::seconds timeout,
                             std::source_location place = std::source_location::current());

// A job at the scheduler, made before its document is complete: the printer stream makes it
// at the first byte of a report, so that a refusal (a destination that takes no jobs, a
// scheduler that holds too many) is known before the user has written the report, and sends
// the document when the report ends. A scheduler gives up a job whose document does not come
// within its MultipleOperationTimeout (15 minutes by default); the document then goes as a
// new job of the same title, so a report the user spends an hour on still prints once.
class PendingPrintJob {
 public:
  // Makes the job on `destination` (empty: the default). Throws PrinterUnavailable with the
  // scheduler's reason when it cannot be reached, the destination does not exist or the job
  // is refused.
  PendingPrintJob(const std::string& destination, std::string title, std::chrono::seconds timeout,
                  std::source_location place = std::source_location::current());
  // Cancels the job when no document was sent.
  ~PendingPrintJob();
  PendingPrintJob(const PendingPrintJob&) = delete;
  PendingPrintJob& operator=(const PendingPrintJob&) = delete;

  int id() const { return id_; }
  // Sends `document` in the MIME type `format` ("application/pdf",
  // "application/vnd.cups-raw", ...) as the job's only document. Throws PrinterUnavailable
  // when the scheduler refuses it (the job is cancelled).
  void send(const std::string& format, std::string_view document,
            std::source_location place = std::source_location::current());
  // Takes the job out of the queue (nothing is printed).
  void cancel() noexcept;

 private:
  std::string destination_;  // the scheduler's name of the destination
  std::string title_;
  std::chrono::seconds timeout_;
  int id_ = 0;
  bool done_ = false;
};

// Sends `document` as one job titled `title` in the MIME type `format` and returns the job
// identifier. Throws PrinterUnavailable with the scheduler's reason when it cannot be reached
// or refuses the job.
int send_print_job(const std::string& destination, const std::string& title, const std::string& format,
                   std::string_view document, std::chrono::seconds timeout,
                   std::source_location place = std::source_location::current());

class PrintQueue {
 public:
  explicit PrintQueue(SettingReader settings);

  // Function 0: 255 when the spooler is present.
  int installed();
  // Function 1: queues the host file `path` under `name` (what the listing shows).
  int submit(std::string_view name, const std::filesystem::path& path);
  // Function 1 for a document made here (a report file drawn as a PDF): queues `document`
  // in the MIME type `format` under `name`.
  int submit_document(std::string_view name, std::string_view document, const std::string& format);
  // Function 2: takes the first waiting job queued under `name` (without regard to case) out.
  int cancel(std::string_view name);
  // Function 3: takes every waiting job of the user out.
  int cancel_all();
  // Functions 4 and 5: the names of the waiting jobs in queue order, the one printing first.
  std::vector<std::string> waiting_names();
  // The reason of the last failure, as the scheduler gave it (for messages).
  const std::string& last_reason() const { return last_reason_; }

 private:
  struct Job {
    int id = 0;
    std::string name;
  };
  // The waiting jobs of the user in queue order; nothing when the scheduler cannot be asked.
  std::optional<std::vector<Job>> waiting_jobs();

  SettingReader settings_;
  std::string last_reason_;
};

}  // namespace vbtx
