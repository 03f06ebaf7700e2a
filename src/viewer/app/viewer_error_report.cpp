/*
 * Builds the row 25 text that Viewer::run() shows after a run-time error.
 */
#include "viewer/app/viewer_error_report.h"

#include "screen/error_messages.h"

namespace vbtx {

std::string viewer_error_message(int error_number) { return common_error_message(error_number); }

std::string viewer_error_line(int error_number, int line_reference) {
  // The message ends in its own blank, so none is added here.
  return viewer_error_message(error_number) + "error in line " + std::to_string(line_reference) +
         " -- Any key to RESTART <ESC> to ABORT";
}

}  // namespace vbtx
