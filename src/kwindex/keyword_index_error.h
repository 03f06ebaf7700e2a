#pragma once
// The error line of VBTX004.

#include <string>

namespace vbtx {

// The message of the error table for an error number ("File not found "; error 24 reads
// "Devive timeout " and error 68 "Device unavailable "), or "# " + number + " " for a number
// the table does not hold.
std::string keyword_index_error_message(int error_number);

// Message, "error in line ", the line reference and " -- Any key to RESTART or <ESC> to ABORT".
std::string keyword_index_error_line(int error_number, int line_reference);

}  // namespace vbtx
