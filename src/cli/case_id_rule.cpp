/*
 * Tests whether a case ID is usable and words the refusal otherwise.
 */
#include "cli/case_id_rule.h"

#include "platform/dos_path.h"

namespace vbtx::cli {

std::optional<std::string> case_id_refusal(std::string_view id) {
  // An ID such as "AB.C" already fails on its period, before the name with .CAS is tested.
  const bool plain = !id.empty() && id.size() <= 8 && id.find_first_of(" .:") == std::string_view::npos &&
                     is_8_3_name(std::string(id) + ".CAS");
  if (plain) return std::nullopt;
  return "the case ID \"" + std::string(id) +
         "\" is not a case: an ID has 1 to 8 characters, without spaces, periods or path characters";
}

}  // namespace vbtx::cli
