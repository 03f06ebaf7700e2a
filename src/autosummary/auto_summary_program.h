#pragma once
// The auto-summary VBTX009 as a program of the suite, for the program table.

#include <memory>

#include "selection/program.h"

namespace vbtx {

std::unique_ptr<Program> make_auto_summary_program();

}  // namespace vbtx
