#pragma once
// The error table the viewer and the report and printing programs share: the message an
// error number is reported with, and a program's own entries where its wording differs.

#include <span>
#include <string>
#include <string_view>

namespace vbtx {

// The message of an error number in the common table ("File not found "), or "# " + number
// + " " for a number the table does not hold.
std::string common_error_message(int error_number);

// One entry of a program's own error table.
struct ErrorMessage {
  int number;
  std::string_view text;
};

// The message of a program whose table differs from the common one: the program's own entry
// for the number where it has one, otherwise common_error_message.
std::string common_error_message(int error_number, std::span<const ErrorMessage> own_messages);

}  // namespace vbtx
