// The video link of the text screen: VID.CFG decides whether video is offered, and F4 starts
// the outside video program with an argument vector (never through a shell).

#include <cerrno>
#include <optional>

#include "platform/process.h"
#include "platform/record_file.h"
#include "platform/terminal.h"
#include "viewer/app/viewer.h"
#include "viewer/app/viewer_layout.h"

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
    for (int value : {strip.foreground, strip.background, shift.foreground, shift.background, at.page_index, at.line,
                      window_.last_scroll(), window_.text_rows(), header().lines_per_page, video_calls_ + 1}) {
      arguments.push_back(std::to_string(value));
    }
  }
  // The program is looked up before the terminal is handed over, so that a missing one is
  // told on the screen.
  const std::optional<std::filesystem::path> file = find_program(program, session_.settings);
  int started = ENOENT;
  if (file) {
    std::optional<TerminalHandover> handover;
    if (session_.terminal) handover.emplace(*session_.terminal);
    started = run_child(*file, arguments).start_error;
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
