#pragma once
// The error log: every run-time error that reaches a program's error report is written there
// with the source file and line of the statement that failed, beside the number the screen
// shows, so that a user's report of "ERROR # 53 IN LINE # 118" can be traced to its code.
//
// The log is the file that the setting VBTX_ERROR_LOG names; without it, standard error when
// that is not a terminal (a terminal shows the suite's screen), and otherwise the file
// VBTXERR.LOG in the current directory, the program directory. Lines are appended; a log that
// cannot be written loses its line and changes nothing else.

#include <string>
#include <string_view>

#include "platform/run_time_error.h"

namespace vbtx {

// The place number an error report shows for `error` (its line); the error is logged first.
int report_place(const RunTimeError& error);

// The log line of `error`: the time, the error number and text, and file:line, the file
// relative to the source tree.
std::string error_log_line(const RunTimeError& error);

// Writes the log line of `error` to the error log.
void log_run_time_error(const RunTimeError& error);

}  // namespace vbtx
