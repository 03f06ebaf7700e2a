#pragma once
// The viewer VBTX002 as a program of the suite, for the program table.

#include <memory>

#include "selection/program.h"

namespace vbtx {

std::unique_ptr<Program> make_viewer_program();

}  // namespace vbtx
