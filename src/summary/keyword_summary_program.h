#pragma once
// The VBTX006 program of the suite: the keyword summary by cut and paste.

#include <memory>

#include "selection/program.h"

namespace vbtx {

std::unique_ptr<Program> make_keyword_summary_program();

}  // namespace vbtx
