/*
 * Puts print jobs into a CUPS queue, lists them and cancels them, with a bounded wait for the
 * scheduler. Operations open a short-lived Connection, resolve the destination and turn a libcups
 * failure into PrinterUnavailable with a reason. A PendingPrintJob reserves a job first and sends
 * its document later over a second connection, replacing the job if the scheduler has dropped it
 * meanwhile. PrintQueue sits on top: it catches PrinterUnavailable, keeps the reason in
 * last_reason_ and returns a numeric status. libcups holds only its latest error, so a reason has
 * to be read before the next request.
 */
#include "platform/print_queue.h"

#include <cups/cups.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/printer_stream.h"

namespace vbtx {

namespace {

// Why the scheduler `server` (a host name or the path of a unix socket) took no connection.
// libcups keeps no cause of a failed connect (errno afterwards is left over from its own
// clean-up), so a socket path is tried once more here to learn the cause; for a host the
// cause cannot be told apart.
std::string unreachable_reason(const std::string& server) {
  const std::string scheduler = "The print scheduler (" + server + ")";
  sockaddr_un address{};
  // Only a socket path can be probed. One that fills sun_path is turned away too, because the
  // zeroed structure must keep a terminating NUL after the copy.
  if (server.empty() || server.front() != '/' || server.size() >= sizeof address.sun_path)
    return scheduler + " is not running or cannot be reached.";
  address.sun_family = AF_UNIX;
  server.copy(address.sun_path, sizeof address.sun_path - 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int cause = fd < 0 ? errno : 0;
  if (fd >= 0) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) cause = errno;
    ::close(fd);
  }
  // ENOENT means there is no socket file, and ECONNREFUSED means the file is there but nobody
  // listens on it; both count as not running.
  if (cause == ENOENT || cause == ECONNREFUSED) return scheduler + " is not running.";
  if (cause != 0) return scheduler + " cannot be reached: " + std::strerror(cause) + ".";
  // The probe connected although libcups had failed just before, so something is listening but did
  // not complete the connection.
  return scheduler + " does not answer.";
}

// One connection to the scheduler with a bounded wait for every answer: the timeout
// callback gives up at once and notes that it did, so that the failure can be told from a
// refusal.
class Connection {
 public:
  // Connects or throws, so a constructed Connection holds a usable handle. The same timeout limits
  // the connect, in milliseconds, and later waits for answers, in seconds.
  Connection(std::chrono::seconds timeout, std::source_location place) : timeout_(timeout) {
    const char* server = cupsServer();
    const int msec = static_cast<int>(std::chrono::milliseconds(timeout).count());
    http_ = httpConnect2(server, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, msec, nullptr);
    if (!http_) throw PrinterUnavailable(unreachable_reason(server), place);
    // libcups keeps this pointer for the callback, which is why the object must stay at one
    // address and cannot be copied.
    httpSetTimeout(http_, static_cast<double>(timeout.count()), give_up, this);
  }
  ~Connection() {
    if (http_) httpClose(http_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  http_t* http() const { return http_; }

  // The reason of the last failed operation: the scheduler's own message, or the suite's
  // when the scheduler did not answer in time.
  std::string reason() const {
    // A timeout takes precedence over the libcups text. The flag is not reset, so after one
    // timeout this connection goes on reporting it.
    if (timed_out_)
      return "The print scheduler did not answer within " + std::to_string(timeout_.count()) +
             (timeout_.count() == 1 ? " second." : " seconds.");
    const char* text = cupsLastErrorString();
    if (text && *text) return text;
    return "The print scheduler refused the request.";
  }
  bool timed_out() const { return timed_out_; }

  // The destination of `name` (empty: the default), or nothing when it does not exist.
  std::unique_ptr<cups_dest_t, void (*)(cups_dest_t*)> destination(const std::string& name) {
    cups_dest_t* dest = cupsGetNamedDest(http_, name.empty() ? nullptr : name.c_str(), nullptr);
    // cupsGetNamedDest hands over an allocated destination, which the deleter releases as an array
    // of one. Its name and options die with the pointer, so callers copy what they keep.
    return {dest, [](cups_dest_t* d) {
              if (d) cupsFreeDests(1, d);
            }};
  }

 private:
  // Returning 0 tells libcups to stop waiting; a nonzero value would start another wait of the
  // same length.
  static int give_up(http_t*, void* self) {
    static_cast<Connection*>(self)->timed_out_ = true;
    return 0;
  }
  http_t* http_ = nullptr;
  std::chrono::seconds timeout_;
  bool timed_out_ = false;
};

// IPP numbers its successful statuses below the errors, so anything above the last successful one
// is a failure.
bool job_failed(ipp_status_t status) { return status > IPP_STATUS_OK_EVENTS_COMPLETE; }

bool too_many_jobs(ipp_status_t status) {
  return status == IPP_STATUS_ERROR_NOT_POSSIBLE || status == IPP_STATUS_ERROR_TOO_MANY_JOBS;
}

// Turns an empty name into the actual name of the default destination. A failed lookup throws,
// whether the name is unknown or the scheduler was silent.
std::string resolved_destination(Connection& connection, const std::string& name, std::source_location place) {
  auto dest = connection.destination(name);
  if (!dest) throw PrinterUnavailable(connection.reason(), place);
  return dest->name;
}

// A destination that exists but takes no jobs is refused before anything is printed for it;
// "printer-is-accepting-jobs" is an IPP boolean, the same in every language.
void check_accepting(Connection& connection, const std::string& name, std::source_location place) {
  auto dest = connection.destination(name);
  if (!dest) throw PrinterUnavailable(connection.reason(), place);
  const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  // Only an explicit "false" refuses. A destination that does not report the option is taken as
  // accepting.
  if (accepting && std::string_view(accepting) == "false") {
    std::string reason = std::string(dest->name) + ": not accepting jobs";
    const char* message = cupsGetOption("printer-state-message", dest->num_options, dest->options);
    if (message && *message) reason += " (" + std::string(message) + ")";
    throw PrinterUnavailable(reason + ".", place);
  }
}

}  // namespace

std::chrono::seconds printer_timeout(const SettingReader& settings) {
  if (settings) {
    if (auto value = settings(printer_timeout_setting)) {
      try {
        // std::stol stops at the first character that is not a digit, so "30s" gives 30. "0" and
        // "-5" are raised to 1, while "abc" or a number too large for long throws and leaves the
        // default of 20.
        const long seconds = std::stol(*value);
        return std::chrono::seconds(std::max(1L, seconds));
      } catch (const std::exception&) {
        // An unreadable value leaves the default.
      }
    }
  }
  return std::chrono::seconds(default_printer_timeout_seconds);
}

bool names_print_destination(std::string_view setting) {
  // "laser" passes, while "/tmp/out", "LPT1:" and "lp -d laser" do not. An empty value names
  // nothing.
  return !setting.empty() && setting.find_first_of("/ \t:\"") == std::string_view::npos;
}

std::string print_destination(const SettingReader& settings) {
  if (!settings) return {};
  // A setting that is present but empty counts as unset and falls through to the next one.
  if (auto value = settings(print_destination_setting); value && !value->empty()) return *value;
  if (auto value = settings(printer_setting); value && names_print_destination(*value)) return *value;
  return {};
}

void check_print_destination(const std::string& destination, std::chrono::seconds timeout, std::source_location place) {
  Connection connection(timeout, place);
  check_accepting(connection, destination, place);
}

namespace {
// Creates a job; its identifier, or PrinterUnavailable.
int create_job(Connection& connection, const std::string& name, const std::string& title, std::source_location place) {
  const int job = cupsCreateJob(connection.http(), name.c_str(), title.c_str(), 0, nullptr);
  // cupsCreateJob returns 0 on failure. The exception also records whether the queue was full, so
  // that PrintQueue can return its own status for that case.
  if (job <= 0) throw PrinterUnavailable(connection.reason(), place, too_many_jobs(cupsLastError()));
  return job;
}

// Sends the document of job `job`; the failure's reason and whether the scheduler answered.
struct Sent {
  // The remaining fields are filled in only when ok is false.
  bool ok = false;
  bool answered = true;
  bool queue_full = false;
  std::string reason;
};
Sent send_document(Connection& connection, const std::string& name, int job, const std::string& title,
                   const std::string& format, std::string_view document) {
  http_t* http = connection.http();
  bool sent = cupsStartDocument(http, name.c_str(), job, title.c_str(), format.c_str(), 1) == HTTP_STATUS_CONTINUE;
  constexpr std::size_t chunk = 65536;
  // Writes the document in pieces and stops at the first one the scheduler does not answer with
  // "continue". A document of 150000 bytes goes as 65536, 65536 and 18928; an empty one skips the
  // loop.
  for (std::size_t at = 0; sent && at < document.size(); at += chunk) {
    const std::size_t n = std::min(chunk, document.size() - at);
    sent = cupsWriteRequestData(http, document.data() + at, n) == HTTP_STATUS_CONTINUE;
  }
  // The request is finished even after a failed write, because its status tells whether the queue
  // was full. Success needs both the writes and this status to be good.
  const ipp_status_t finished = cupsFinishDocument(http, name.c_str());
  Sent result;
  result.ok = sent && !job_failed(finished);
  if (!result.ok) {
    result.answered = !connection.timed_out();
    result.queue_full = too_many_jobs(finished);
    result.reason = connection.reason();
  }
  return result;
}
}  // namespace

// Creating the job comes last: if an earlier step throws, no job exists yet, and the destructor of
// a half-built object would not run to cancel one.
PendingPrintJob::PendingPrintJob(const std::string& destination, std::string title, std::chrono::seconds timeout,
                                 std::source_location place)
    : title_(std::move(title)), timeout_(timeout) {
  Connection connection(timeout_, place);
  check_accepting(connection, destination, place);
  // The resolved name is stored so that send() and cancel() address the destination the job was
  // made on, even if the default changes in between.
  destination_ = resolved_destination(connection, destination, place);
  id_ = create_job(connection, destination_, title_, place);
}

PendingPrintJob::~PendingPrintJob() {
  if (!done_) cancel();
}

// Runs from the destructor, so an unreachable scheduler is swallowed here. done_ makes a second
// call, or a call after send(), do nothing.
void PendingPrintJob::cancel() noexcept {
  if (done_ || id_ <= 0) return;
  done_ = true;
  try {
    Connection connection(timeout_, std::source_location::current());
    cupsCancelJob2(connection.http(), destination_.c_str(), id_, 0);
  } catch (const PrinterUnavailable&) {
    // A scheduler that cannot be reached gives the job up on its own.
  }
}

namespace {
// Whether job `id` still waits at the scheduler: the scheduler takes a document for a job it
// has given up and drops it, so the job's state (an IPP enum) is asked first.
bool still_waiting(Connection& connection, const std::string& destination, int id) {
  cups_job_t* jobs = nullptr;
  // Asks for the active jobs of every user, not just the caller's. A failed query returns a
  // negative count, which skips the loop and gives false; send() then checks for a timeout before
  // it believes the job is gone.
  const int count = cupsGetJobs2(connection.http(), &jobs, destination.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
  bool found = false;
  for (int i = 0; i < count; ++i)
    if (jobs[i].id == id) found = jobs[i].state < IPP_JSTATE_CANCELED;
  cupsFreeJobs(count, jobs);
  return found;
}
}  // namespace

// Works once: a repeated call, or a call after cancel(), returns without sending anything.
void PendingPrintJob::send(const std::string& format, std::string_view document, std::source_location place) {
  if (done_) return;
  done_ = true;
  Connection connection(timeout_, place);
  if (!still_waiting(connection, destination_, id_)) {
    if (connection.timed_out()) throw PrinterUnavailable(connection.reason(), place);
    // The scheduler gave the job up while the report was written: the document goes as a
    // new job of the same title.
    cupsCancelJob2(connection.http(), destination_.c_str(), id_, 0);
    // The identifier changes here, so id() is reliable for the printed job only after send() has
    // returned.
    id_ = create_job(connection, destination_, title_, place);
  }
  const Sent sent = send_document(connection, destination_, id_, title_, format, document);
  if (!sent.ok) {
    // After a timeout no cancel is tried, since it would only mean another wait for a silent
    // scheduler. The reason was already copied into sent, so the cancel cannot overwrite it.
    if (sent.answered) cupsCancelJob2(connection.http(), destination_.c_str(), id_, 0);
    throw PrinterUnavailable(sent.reason, place, sent.queue_full);
  }
}

int send_print_job(const std::string& destination, const std::string& title, const std::string& format,
                   std::string_view document, std::chrono::seconds timeout, std::source_location place) {
  PendingPrintJob job(destination, title, timeout, place);
  job.send(format, document, place);
  // Read after send(), which may have replaced the job.
  return job.id();
}

// --- The spooler's functions -----------------------------------------------------------

PrintQueue::PrintQueue(SettingReader settings) : settings_(std::move(settings)) {}

// A destination that exists but is not accepting jobs also counts as absent, because the check
// includes that refusal.
int PrintQueue::installed() {
  try {
    check_print_destination(print_destination(settings_), printer_timeout(settings_));
    return print_queue_status::present;
  } catch (const PrinterUnavailable& e) {
    last_reason_ = e.reason();
    return 0;
  }
}

int PrintQueue::submit(std::string_view name, const std::filesystem::path& path) {
  struct stat st {};
  // Checked before connecting, so a missing file gives 2 even when the scheduler is down. A
  // directory or device is reported the same way.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return print_queue_status::file_not_found;
  try {
    Connection connection(printer_timeout(settings_), std::source_location::current());
    const std::string dest =
        resolved_destination(connection, print_destination(settings_), std::source_location::current());
    cups_option_t* options = nullptr;
    // "raw" makes CUPS pass the file to the printer without converting it.
    const int count = cupsAddOption("raw", "true", 0, &options);
    const int job =
        cupsPrintFile2(connection.http(), dest.c_str(), path.c_str(), std::string(name).c_str(), count, options);
    cupsFreeOptions(count, options);
    if (job > 0) return print_queue_status::done;
    last_reason_ = connection.reason();
    return too_many_jobs(cupsLastError()) ? print_queue_status::queue_full : print_queue_status::access_denied;
  } catch (const PrinterUnavailable& e) {
    last_reason_ = e.reason();
    return print_queue_status::access_denied;
  }
}

// Goes through PendingPrintJob, so unlike submit() it checks first that the destination accepts
// jobs, and it names the document's type instead of asking for raw printing.
int PrintQueue::submit_document(std::string_view name, std::string_view document, const std::string& format) {
  try {
    send_print_job(print_destination(settings_), std::string(name), format, document, printer_timeout(settings_));
    return print_queue_status::done;
  } catch (const PrinterUnavailable& e) {
    last_reason_ = e.reason();
    return e.queue_full() ? print_queue_status::queue_full : print_queue_status::access_denied;
  }
}

// An empty list means nothing is waiting, while nullopt means the question failed and last_reason_
// says why. Callers must keep the two apart.
std::optional<std::vector<PrintQueue::Job>> PrintQueue::waiting_jobs() {
  try {
    Connection connection(printer_timeout(settings_), std::source_location::current());
    const std::string dest =
        resolved_destination(connection, print_destination(settings_), std::source_location::current());
    cups_job_t* jobs = nullptr;
    // The 1 limits the list to the current user's jobs, so the cancel functions built on it do not
    // reach for those of others.
    const int count = cupsGetJobs2(connection.http(), &jobs, dest.c_str(), 1, CUPS_WHICHJOBS_ACTIVE);
    if (count < 0) {
      last_reason_ = connection.reason();
      return std::nullopt;
    }
    std::vector<cups_job_t*> order;
    for (int i = 0; i < count; ++i) order.push_back(&jobs[i]);
    // The job being printed first, then the scheduler's order: priority, then arrival.
    std::stable_sort(order.begin(), order.end(), [](const cups_job_t* a, const cups_job_t* b) {
      // With job 7 waiting at priority 50, job 8 printing at 50 and job 9 waiting at 80, the order
      // becomes 8, 9, 7. Equal priorities go by the lower identifier.
      const bool pa = a->state == IPP_JSTATE_PROCESSING, pb = b->state == IPP_JSTATE_PROCESSING;
      if (pa != pb) return pa;
      if (a->priority != b->priority) return a->priority > b->priority;
      return a->id < b->id;
    });
    std::vector<Job> waiting;
    // Titles are copied before the job array is freed, since order only points into it.
    for (const cups_job_t* j : order) waiting.push_back({j->id, j->title ? j->title : ""});
    cupsFreeJobs(count, jobs);
    return waiting;
  } catch (const PrinterUnavailable& e) {
    last_reason_ = e.reason();
    return std::nullopt;
  }
}

namespace {
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter because std::tolower is undefined for negative values, which a plain
           // char above 127 can have.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

// Takes out only the first match in queue order; later jobs of the same name stay. The list is
// read over a separate connection, so a job may finish before its cancel arrives and the refusal
// then comes back as 5.
int PrintQueue::cancel(std::string_view name) {
  const auto jobs = waiting_jobs();
  if (!jobs) return print_queue_status::access_denied;
  for (const Job& job : *jobs) {
    if (!same_name(job.name, name)) continue;
    try {
      Connection connection(printer_timeout(settings_), std::source_location::current());
      // The job number alone identifies the job, so no destination is passed.
      if (job_failed(cupsCancelJob2(connection.http(), nullptr, job.id, 0))) {
        last_reason_ = connection.reason();
        return print_queue_status::access_denied;
      }
      return print_queue_status::done;
    } catch (const PrinterUnavailable& e) {
      last_reason_ = e.reason();
      return print_queue_status::access_denied;
    }
  }
  return print_queue_status::file_not_found;
}

int PrintQueue::cancel_all() {
  const auto jobs = waiting_jobs();
  if (!jobs) return print_queue_status::access_denied;
  try {
    Connection connection(printer_timeout(settings_), std::source_location::current());
    int status = print_queue_status::done;
    for (const Job& job : *jobs) {
      // One refusal does not stop the loop. The remaining jobs are still tried, and the result is
      // 5 if at least one failed, with the reason of the last failure.
      if (job_failed(cupsCancelJob2(connection.http(), nullptr, job.id, 0))) {
        last_reason_ = connection.reason();
        status = print_queue_status::access_denied;
      }
    }
    return status;
  } catch (const PrinterUnavailable& e) {
    last_reason_ = e.reason();
    return print_queue_status::access_denied;
  }
}

// A failed query gives an empty list, just as an idle queue does; last_reason_ is set in the first
// case.
std::vector<std::string> PrintQueue::waiting_names() {
  std::vector<std::string> names;
  if (const auto jobs = waiting_jobs())
    for (const Job& job : *jobs) names.push_back(job.name);
  return names;
}

}  // namespace vbtx
