/*
 * Turns an error number into the wording a program reports. Each message ends in one blank, so a
 * caller can append text directly. A program's own entries are searched first, and the common
 * switch answers for any number they lack.
 */
#include "screen/error_messages.h"

namespace vbtx {

std::string common_error_message(int error_number) {
  switch (error_number) {
    case 7: return "Out of Memory ";
    case 14: return "Out of string space ";
    case 24: return "Device timeout ";
    case 25: return "Device fault ";
    case 27: return "Out of paper ";
    case 52: return "Bad file number ";
    case 53: return "File not found ";
    case 61: return "Disk full ";
    case 64: return "Bad file name ";
    case 67: return "Too many files ";
    case 68: return "Device unavailable ";
    case 70: return "Disk write protect ";
    case 71: return "Disk not ready ";
    case 72: return "Disk media ";
    case 75: return "Path/file access ";
    case 76: return "Path not found ";
    default: return "# " + std::to_string(error_number) + " ";
  }
}

std::string common_error_message(int error_number, std::span<const ErrorMessage> own_messages) {
  // The first matching entry wins, so a later duplicate is not reached. An empty span goes
  // straight to the common table.
  for (const ErrorMessage& entry : own_messages)
    if (entry.number == error_number) return std::string(entry.text);
  return common_error_message(error_number);
}

}  // namespace vbtx
