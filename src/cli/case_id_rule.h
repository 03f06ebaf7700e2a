#pragma once
// The case ID rule of the suite, for every command that names a case: an ID is a plain DOS
// name of 1 to 8 characters (the case's files are the ID with .CAS, .DIC and .DIX in the
// program directory), so no ID reaches a file outside the program directory. The program
// directory itself is given with --dir.

#include <optional>
#include <string>
#include <string_view>

namespace vbtx::cli {

// Nothing for an ID the suite accepts; otherwise the reason it is refused, for the command's
// bad-input message (exit 2).
std::optional<std::string> case_id_refusal(std::string_view id);

}  // namespace vbtx::cli
