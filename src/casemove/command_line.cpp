/*
 * Turns the command line argument into a case file name and that name into its short screen form.
 */
#include "casemove/command_line.h"

#include "casefile/case_file.h"
#include "platform/dos_path.h"

namespace vbtx {

std::string casemove_usage_text() { return "\n\aPlease type:\n\n      CASEMOVE <casefilename>\n"; }

std::optional<std::string> case_file_argument(std::string_view argument) {
  if (argument.empty()) return std::nullopt;
  std::string name(argument);
  const auto cut = name.find_last_of("\\/:");
  // Only the last part counts, so a dot in a directory doesn't stop the extension: "C:\A.B\SMITH"
  // becomes "C:\A.B\SMITH.CAS".
  const std::string_view file =
      cut == std::string::npos ? std::string_view(name) : std::string_view(name).substr(cut + 1);
  if (file.find('.') == std::string_view::npos) name += case_file_extension;
  return name;
}

std::string case_file_display_name(std::string_view case_file_name) {
  // Upper case comes first so that "smith.cas" also loses its ending.
  std::string name = upper_case(case_file_name);
  const std::string ext = case_file_extension;
  if (name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0)
    name.erase(name.size() - ext.size());
  return name;
}

}  // namespace vbtx
