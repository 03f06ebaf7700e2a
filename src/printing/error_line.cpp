#include "printing/error_line.h"

namespace vbtx {

std::string printing_error_message(int error_number) {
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

std::string printing_error_message(int error_number, std::span<const ErrorMessage> own_messages) {
  for (const ErrorMessage& entry : own_messages)
    if (entry.number == error_number) return std::string(entry.text);
  return printing_error_message(error_number);
}

std::string printing_error_line(const std::string& message, int line_reference) {
  return message + "error in line " + std::to_string(line_reference) + restart_or_abort;
}

std::string printing_error_line(int error_number, int line_reference) {
  return printing_error_line(printing_error_message(error_number), line_reference);
}

}  // namespace vbtx
