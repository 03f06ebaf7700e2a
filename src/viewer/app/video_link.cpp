// The video link of the text screen: VID.CFG decides whether video is offered, and F4 starts
// the outside video program with an argument vector (never through a shell).

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <optional>

#include "platform/record_file.h"
#include "platform/terminal.h"
#include "viewer/app/viewer.h"
#include "viewer/app/viewer_layout.h"

extern char** environ;

namespace vbtx {

namespace {

constexpr std::size_t video_record_length = 220;

// The file a program name stands for: the name itself when it holds a "/", otherwise the
// first executable file of that name in the directories of PATH. Nothing when there is none,
// so that a missing program is known before the terminal is handed over.
std::optional<std::string> executable_path(const std::string& program) {
  if (program.empty()) return std::nullopt;
  if (program.find('/') != std::string::npos) {
    if (::access(program.c_str(), X_OK) == 0) return program;
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string_view directories = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const std::size_t colon = directories.find(':');
    std::string directory(directories.substr(0, colon));
    if (directory.empty()) directory = ".";
    const std::string candidate = directory + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    directories.remove_prefix(colon + 1);
  }
}

}  // namespace

void Viewer::video_setup() {
  video_allowed_ = false;
  try {
    RecordFile file(session_.program_file("VID.CFG"), video_record_length, RecordFile::Mode::random);
    std::vector<std::uint8_t> record = file.read(1);
    video_allowed_ = record[0] != 'N';
    record[video_record_length - 1] = 'Y';
    file.write(1, record);
    file.close();
  } catch (const RunTimeError&) {
    video_allowed_ = false;  // a VID.CFG that cannot be read or written offers no video
  }
}

void Viewer::run_video(bool final_call) {
  std::string program = "VBTX010";
  if (session_.settings) {
    if (const auto setting = session_.settings("VBTX_VIDEO"); setting && !setting->empty()) program = *setting;
  }
  // The argument vector: the program, then for a call from the text screen the document's
  // base name as the case file gives it (drive, path and name, "B:\DEPO\SMITH"), its volume, the four strip
  // colour numbers, the page index, the line, the last scroll direction, the window rows, the
  // lines per page and the call counter. The final call when the viewer is left has no
  // arguments.
  std::vector<std::string> arguments{program};
  if (!final_call && document_) {
    const ColourPair strip = colour(ColourElement::function_strip);
    const ColourPair shift = colour(ColourElement::shift_function);
    const int g = window_.current_line();
    const PageLine at = page_line_of(std::max(g, 1), header().lines_per_page);
    arguments.push_back(document_base_name_);
    arguments.push_back(std::to_string(header().volume));
    for (int value : {strip.foreground, strip.background, shift.foreground, shift.background, at.page_index,
                      at.line, window_.last_scroll(), window_.text_rows(), header().lines_per_page, video_calls_ + 1}) {
      arguments.push_back(std::to_string(value));
    }
  }
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::optional<std::string> file = executable_path(program);
  int started = ENOENT;
  if (file) {
    std::optional<TerminalHandover> handover;
    if (session_.terminal) handover.emplace(*session_.terminal);
    pid_t child = 0;
    started = posix_spawn(&child, file->c_str(), nullptr, nullptr, argv.data(), environ);
    if (started == 0) {
      int status = 0;
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  if (started != 0) {
    // A program that cannot be started is told on row 25 and changes nothing else: the call
    // is not counted and no final call is made for it.
    if (!final_call) {
      show_message(" The video program " + program + " cannot be started.  Press any key.",
                   colour(ColourElement::master_keyword));
      context_.console.wait_key();
    }
    return;
  }
  if (!final_call) ++video_calls_;
  video_used_ = true;
}

}  // namespace vbtx
