/*
 * Resolves names in the program directory through the session's DOS path mapping.
 */
#include "selection/session.h"

namespace vbtx {

std::filesystem::path Session::program_file(std::string_view name) const {
  return dos.program_file(program_directory, name);
}

}  // namespace vbtx
