#pragma once
// VBTX005, printing report files from disk: a print list of up to 20 report files, chosen
// from the report files of a directory, printed in one run on the printer (each behind a
// banner page of its own) or on the screen (one screen page at a time).

#include <memory>

#include "selection/program.h"

namespace vbtx {

std::unique_ptr<Program> make_print_file_program();

}  // namespace vbtx
