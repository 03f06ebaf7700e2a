#pragma once
// VBTX004, the keyword index and vocabulary listing program, as a program of the suite, for
// the program table.

#include <memory>

#include "selection/program.h"

namespace vbtx {

std::unique_ptr<Program> make_keyword_index_program();

}  // namespace vbtx
