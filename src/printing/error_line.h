#pragma once
// The error line of the report and printing programs: the message of the error table, "error
// in line ", the line reference and " -- Any key to RESTART or <ESC> to ABORT", shown on
// row 25.

#include <span>
#include <string>

#include "screen/error_messages.h"

namespace vbtx {

inline constexpr const char* restart_or_abort = " -- Any key to RESTART or <ESC> to ABORT";

// The message of an error number in the common table (common_error_message): "File not
// found ", or "# " + number + " " for a number the table does not hold.
std::string printing_error_message(int error_number);

// The message of a program whose table differs from the common one: the program's own entry
// for the number where it has one, otherwise the common table's.
std::string printing_error_message(int error_number, std::span<const ErrorMessage> own_messages);

// The whole line: message, "error in line ", the line reference and restart_or_abort.
std::string printing_error_line(int error_number, int line_reference);
std::string printing_error_line(const std::string& message, int line_reference);

}  // namespace vbtx
