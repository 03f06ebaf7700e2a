#include "selection/session.h"

namespace vbtx {

std::filesystem::path Session::program_file(std::string_view name) const {
  if (auto found = find_case_blind(program_directory, name)) return *found;
  return program_directory / upper_case(name);
}

}  // namespace vbtx
