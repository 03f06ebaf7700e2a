#pragma once
// The viewer's error report: the message of an error number and the line shown on row 25.

#include <string>

namespace vbtx {

// The message of the viewer's table, which is the common one (common_error_message): "File
// not found ", or "# " + number + " " for a number the table does not hold.
std::string viewer_error_message(int error_number);

// The whole line of the report: message, "error in line ", the line reference and
// " -- Any key to RESTART <ESC> to ABORT".
std::string viewer_error_line(int error_number, int line_reference);

}  // namespace vbtx
