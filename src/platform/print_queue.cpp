#include "platform/print_queue.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/dos_path.h"
#include "platform/files.h"

extern char** environ;

namespace vbtx {

CommandResult run_command(const std::vector<std::string>& arguments) {
  CommandResult result;
  if (arguments.empty()) return result;
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  std::vector<char*> argv;
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t child = -1;
  const int rc = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  if (rc != 0) {
    ::close(pipe_fds[0]);
    return result;
  }
  result.started = true;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (n > 0) {
      if (result.output.size() < (1u << 20)) result.output.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  ::close(pipe_fds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // A command that could not be executed at all ends with 127 from the spawned child.
  if (result.exit_status == 127 && result.output.empty()) result.started = false;
  return result;
}

PrintQueue::PrintQueue(SettingReader settings, std::filesystem::path registry)
    : settings_(std::move(settings)), registry_(std::move(registry)) {}

std::string PrintQueue::command(const char* name) const {
  if (auto bin = settings_(print_queue_bin_setting); bin && !bin->empty())
    return (std::filesystem::path(*bin) / name).string();
  return name;
}

int PrintQueue::installed() {
  const CommandResult r = run_command({command("lpstat"), "-r"});
  if (!r.started || r.exit_status != 0) return 0;
  if (r.output.find("not running") != std::string::npos) return 0;
  return r.output.find("is running") != std::string::npos ? print_queue_status::present : 0;
}

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// The job identifier of lp's answer "request id is DEST-42 (1 file(s))".
std::string request_id(const std::string& output) {
  const std::string marker = "request id is ";
  const auto at = output.find(marker);
  if (at == std::string::npos) return {};
  std::size_t begin = at + marker.size(), end = begin;
  while (end < output.size() && output[end] != ' ' && output[end] != '\n' && output[end] != '\r') ++end;
  return output.substr(begin, end - begin);
}

bool safe_field(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
}

}  // namespace

int PrintQueue::submit(std::string_view name, const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return print_queue_status::file_not_found;
  std::vector<std::string> arguments = {command("lp"), "-t", std::string(name)};
  if (auto destination = settings_(print_destination_setting); destination && !destination->empty()) {
    arguments.push_back("-d");
    arguments.push_back(*destination);
  }
  arguments.push_back("--");
  arguments.push_back(path.string());
  const CommandResult r = run_command(arguments);
  if (!r.started) return print_queue_status::access_denied;
  if (r.exit_status != 0) {
    const std::string text = lower(r.output);
    if (text.find("too many") != std::string::npos || text.find("queue is full") != std::string::npos)
      return print_queue_status::queue_full;
    return print_queue_status::access_denied;
  }
  const std::string id = request_id(r.output);
  if (!id.empty() && safe_field(id) && safe_field(name)) {
    auto jobs = read_registry();
    jobs.push_back({id, std::string(name)});
    write_registry(jobs);
  }
  return print_queue_status::done;
}

std::optional<std::vector<PrintQueue::Job>> PrintQueue::waiting_jobs() {
  const CommandResult r = run_command({command("lpstat"), "-o"});
  if (!r.started || r.exit_status != 0) return std::nullopt;
  const auto registered = read_registry();
  std::vector<Job> jobs;
  std::istringstream lines(r.output);
  std::string line;
  while (std::getline(lines, line)) {
    // Job lines begin with the identifier in the first column; continuation lines of the
    // long form begin with blanks.
    if (line.empty() || line[0] == ' ' || line[0] == '\t') continue;
    const std::string id = line.substr(0, line.find_first_of(" \t\r"));
    if (id.empty()) continue;
    auto known = std::find_if(registered.begin(), registered.end(), [&](const Job& j) { return j.id == id; });
    jobs.push_back({id, known != registered.end() ? known->name : id});
  }
  std::vector<Job> still;
  for (const Job& j : registered)
    if (std::any_of(jobs.begin(), jobs.end(), [&](const Job& w) { return w.id == j.id; })) still.push_back(j);
  if (still.size() != registered.size()) write_registry(still);
  return jobs;
}

int PrintQueue::cancel(std::string_view name) {
  const auto jobs = waiting_jobs();
  if (!jobs) return print_queue_status::access_denied;
  const std::string wanted = lower(name);
  for (const Job& j : *jobs) {
    if (lower(j.name) != wanted) continue;
    const CommandResult r = run_command({command("cancel"), j.id});
    if (!r.started || r.exit_status != 0) return print_queue_status::access_denied;
    waiting_jobs();
    return print_queue_status::done;
  }
  return print_queue_status::file_not_found;
}

int PrintQueue::cancel_all() {
  const auto jobs = waiting_jobs();
  if (!jobs) return print_queue_status::access_denied;
  const auto registered = read_registry();
  std::vector<std::string> arguments = {command("cancel")};
  for (const Job& j : registered) arguments.push_back(j.id);
  if (arguments.size() == 1) return print_queue_status::done;
  const CommandResult r = run_command(arguments);
  if (!r.started || r.exit_status != 0) return print_queue_status::access_denied;
  waiting_jobs();
  return print_queue_status::done;
}

std::vector<std::string> PrintQueue::waiting_names() {
  std::vector<std::string> names;
  if (auto jobs = waiting_jobs())
    for (const Job& j : *jobs) names.push_back(j.name);
  return names;
}

std::vector<PrintQueue::Job> PrintQueue::read_registry() const {
  std::vector<Job> jobs;
  std::ifstream in(registry_);
  std::string line;
  while (jobs.size() < 10000 && std::getline(in, line)) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) continue;
    jobs.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return jobs;
}

void PrintQueue::write_registry(const std::vector<Job>& jobs) const {
  std::string text;
  for (const Job& j : jobs) text += j.id + "\t" + j.name + "\n";
  try {
    replace_file(registry_, text);
  } catch (...) {
    // The registry only names the jobs; a queue whose names cannot be kept still prints.
  }
}

}  // namespace vbtx
