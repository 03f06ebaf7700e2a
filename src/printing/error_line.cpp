/*
 * Composes the one-line error text of the printing programs. The number is turned into its message
 * first, then the message overload adds the line reference and key prompt, so both forms end
 * alike.
 */
#include "printing/error_line.h"

namespace vbtx {

std::string printing_error_message(int error_number) { return common_error_message(error_number); }

std::string printing_error_message(int error_number, std::span<const ErrorMessage> own_messages) {
  return common_error_message(error_number, own_messages);
}

std::string printing_error_line(const std::string& message, int line_reference) {
  return message + "error in line " + std::to_string(line_reference) + restart_or_abort;
}

std::string printing_error_line(int error_number, int line_reference) {
  return printing_error_line(printing_error_message(error_number), line_reference);
}

}  // namespace vbtx
