// The video link of the text screen: VID.CFG decides whether video is offered, and F4 starts
// the outside video program with an argument vector (never through a shell).

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/record_file.h"
#include "platform/terminal.h"
#include "viewer/app/viewer.h"
#include "viewer/app/viewer_layout.h"

extern char** environ;

namespace vbtx {

namespace {
constexpr std::size_t video_record_length = 220;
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
  std::vector<std::string> arguments{program};
  if (!final_call && document_) {
    const ColourPair strip = colour(ColourElement::function_strip);
    const ColourPair shift = colour(ColourElement::shift_function);
    const int g = current_line();
    const PageLine at = page_line_of(std::max(g, 1), header().lines_per_page);
    arguments.push_back(session_.block.document_drive + session_.block.document_name);
    arguments.push_back(std::to_string(header().volume));
    for (int value : {strip.foreground, strip.background, shift.foreground, shift.background, top_.page_index,
                      at.line, last_scroll_, text_rows_, header().lines_per_page, ++video_calls_}) {
      arguments.push_back(std::to_string(value));
    }
  }
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::optional<TerminalHandover> handover;
  if (session_.terminal) handover.emplace(*session_.terminal);
  pid_t child = 0;
  const int started = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (started == 0) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  handover.reset();
  if (started != 0) {
    if (!final_call) {
      show_message(" The video program " + program + " cannot be started.  Press any key.",
                   colour(ColourElement::master_keyword));
      tone();
      console_.wait_key();
    }
    return;
  }
  video_used_ = true;
}

}  // namespace vbtx
