#pragma once
// The command line of CASEMOVE: `casemove CASEFILE`.

#include <optional>
#include <string>
#include <string_view>

namespace vbtx {

// What the program prints when it is started without a case file name, byte for byte: an
// empty line, a bell (character 7), "Please type:", an empty line and the usage line.
std::string casemove_usage_text();

// The case file name of the argument: ".CAS" appended when the file name part (after the last
// "\", "/" or ":") has no "."; nothing for an empty argument.
std::optional<std::string> case_file_argument(std::string_view argument);

// The name the main screen shows: upper case, without a final ".CAS".
std::string case_file_display_name(std::string_view case_file_name);

}  // namespace vbtx
