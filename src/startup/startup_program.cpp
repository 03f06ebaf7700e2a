/*
 * Carries the suite from a cold start to its first menu inside one try block. The colours come
 * from the control file before anything is drawn and go into the hand-over block, where the error
 * handler finds them too. Each pass over the control file has its own scope, so the first file
 * object is gone before the second one writes. A RunTimeError on the way ends in the handler,
 * which returns to the operating system instead of chaining.
 */
#include "startup/startup_program.h"

#include "platform/console.h"
#include "platform/error_log.h"
#include "platform/record_file.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "selection/hand_over_block.h"
#include "selection/session.h"
#include "setup/control_file.h"
#include "startup/title_screen.h"

namespace vbtx {

namespace {

// A number as the run time prints it: a blank (the sign place), the digits and a blank.
std::string printed_number(int n) { return (n < 0 ? "-" : " ") + std::to_string(n < 0 ? -n : n) + " "; }

}  // namespace

std::string startup_error_line(int number, int place) {
  switch (number) {
    case err::permission_denied: return "Disk write protect error - remove write protect tab - try again.";
    case err::device_timeout: return "Device timeout error - check disk drives - try again.";
    // Both numbers keep their sign place and trailing blank, so error 70 at place 5 reads "Error #
    // 70  in line #  5 ".
    default: return "Error # " + printed_number(number) + " in line # " + printed_number(place);
  }
}

Chain StartupProgram::run(Session& session) {
  Screen& screen = session.screen;
  try {
    // Nothing is handed over from an earlier run: the block starts empty and no file is open.
    session.channels.close_all();
    session.block = HandOverBlock{};

    ColourPair normal{7, 0};
    {
      RecordFile control(session.program_file(control_file_name), control_layout::record_length);
      // A file too short to hold the colour records yields zero pairs, which normal_colours turns
      // into 7/0.
      normal = normal_colours(screen_colours(read_colours(control)));
    }
    session.block.normal_colours = normal;
    screen.set_colour(normal);
    screen.clear(normal.attribute());
    {
      RecordFile control(session.program_file(control_file_name), control_layout::record_length);
      write_scratch_segment(control, startup_scratch_segment);
      control.flush();
    }

    draw_title_screen(screen, normal);
    session.block.start_marker = start_marker_selection_menu;
    session.block.report_type = report_type_selection_menu;
    screen.put_text(24, 10, "Press any key to continue.", normal.attribute());
    Console(screen, session.keyboard).wait_key();
    return Chain::to(program_name::selection_menu);
  } catch (const RunTimeError& e) {
    session.channels.close_all();
    const std::string line = startup_error_line(e.number(), report_place(e)) + "  ";
    // An error before the colours were stored is shown in whatever colours the block held at that
    // point.
    screen.put_text(24, 1, line, session.block.normal_colours.attribute());
    session.exit_message = line;
    session.exit_message_row = 24;
    return Chain::operating_system();
  }
}

}  // namespace vbtx
