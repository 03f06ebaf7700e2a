#pragma once
// The print spooler of the suite: the CUPS print queue standing in for the DOS PRINT utility.
//
// The six functions of the spooler are bound to the CUPS client commands, each started with
// an argument vector and never through a shell:
//   0 is the spooler present?   `lpstat -r` says "scheduler is running": 255, otherwise 0;
//   1 queue a file               `lp -t NAME [-d DEST] -- PATH`: 0, 8 when CUPS refuses more
//                                jobs ("Too many ..."), 2 when the file is missing, 5 for any
//                                other refusal;
//   2 take a file out            the first waiting job of that name: `cancel ID`; 0, or 2
//                                when no waiting job has that name, 5 when cancel fails;
//   3 take every file out        `cancel ID ...` for every waiting job queued by the suite;
//   4 hold the queue and list it `lpstat -o`: the waiting jobs in queue order, each by the
//                                name it was queued under;
//   5 release the queue          nothing to do: the listing is a copy.
// The CUPS queue does not keep the file names the suite shows, so the names of the jobs the
// suite queued are kept beside their job identifiers in a small registry file (one
// "ID<TAB>NAME" line per job, replaced as a whole on every change). A job that CUPS lists but
// the registry does not know is listed by its job identifier.
//
// Settings: VBTX_PRINT_QUEUE_BIN names a directory that holds the three commands (tests put
// fake ones there); otherwise they are looked up on PATH. VBTX_PRINT_DESTINATION, when set,
// is the CUPS destination given to `lp -d`.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_path.h"

namespace vbtx {

inline constexpr const char* print_queue_bin_setting = "VBTX_PRINT_QUEUE_BIN";
inline constexpr const char* print_destination_setting = "VBTX_PRINT_DESTINATION";
inline constexpr const char* print_queue_registry_name = "VBTXPRQ.DAT";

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

// The output and exit status of a command run with an argument vector.
struct CommandResult {
  bool started = false;
  int exit_status = -1;  // the exit code, or -1 when the command did not end normally
  std::string output;    // standard output and standard error together
};
// Runs `arguments` (the first is the program, looked up on PATH unless it holds a "/") with
// standard input from /dev/null, and waits for it.
CommandResult run_command(const std::vector<std::string>& arguments);

class PrintQueue {
 public:
  // `registry` is the file that keeps the names of the suite's jobs.
  PrintQueue(SettingReader settings, std::filesystem::path registry);

  // Function 0: 255 when the spooler is present.
  int installed();
  // Function 1: queues the host file `path` under `name` (what the listing shows).
  int submit(std::string_view name, const std::filesystem::path& path);
  // Function 2: takes the first waiting job queued under `name` (without regard to case) out.
  int cancel(std::string_view name);
  // Function 3: takes every waiting job of the suite out.
  int cancel_all();
  // Functions 4 and 5: the names of the waiting jobs in queue order, the one printing first.
  std::vector<std::string> waiting_names();

 private:
  struct Job {
    std::string id;
    std::string name;
  };
  std::string command(const char* name) const;
  // The waiting jobs in queue order, with their registered names; the registry is cut down
  // to them. Nothing when lpstat cannot be run.
  std::optional<std::vector<Job>> waiting_jobs();
  std::vector<Job> read_registry() const;
  void write_registry(const std::vector<Job>& jobs) const;

  SettingReader settings_;
  std::filesystem::path registry_;
};

}  // namespace vbtx
