/*
 * Turns a run-time error into one line of text and sends it to the log. report_place logs through
 * log_run_time_error, which builds the line with error_log_line, and then hands back the number
 * for the screen. The destination is chosen anew for each error, and a log that does not open is
 * passed over silently.
 */
#include "platform/error_log.h"

#include <cstdio>
#include <ctime>
#include <source_location>

#include "platform/dos_path.h"
#include "platform/standard_streams.h"

namespace vbtx {

namespace {

constexpr const char* default_log_name = "VBTXERR.LOG";

// A source file's name relative to the source tree: this file lies at src/platform/ in it.
std::string source_relative(std::string_view file) {
  // The compiler's path of this file shows the root: /w/src/platform/error_log.cpp gives /w/, so
  // /w/src/a.cpp becomes src/a.cpp. With an empty root the name stays whole.
  std::string_view here = std::source_location::current().file_name();
  constexpr std::string_view own = "src/platform/error_log.cpp";
  if (here.size() >= own.size() && here.substr(here.size() - own.size()) == own) {
    const std::string_view root = here.substr(0, here.size() - own.size());
    if (!root.empty() && file.substr(0, root.size()) == root) return std::string(file.substr(root.size()));
  }
  return std::string(file);
}

}  // namespace

std::string error_log_line(const RunTimeError& error) {
  char stamp[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(stamp) + " error " + std::to_string(error.number()) + " (" + error.what() + ") in line " +
         std::to_string(error.place()) + " at " + source_relative(error.file()) + ":" + std::to_string(error.place());
}

void log_run_time_error(const RunTimeError& error) {
  const std::string line = error_log_line(error) + "\n";
  const std::optional<std::string> setting = environment_setting("VBTX_ERROR_LOG");
  // A setting wins even when standard error is redirected.
  if (!setting && !is_terminal(StandardStream::error)) {
    std::fputs(line.c_str(), stderr);
    return;
  }
  std::FILE* log = std::fopen(setting ? setting->c_str() : default_log_name, "a");
  if (log == nullptr) return;
  std::fputs(line.c_str(), log);
  std::fclose(log);
}

int report_place(const RunTimeError& error) {
  log_run_time_error(error);
  return error.place();
}

}  // namespace vbtx
