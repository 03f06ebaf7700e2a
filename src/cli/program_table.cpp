// The program table of the suite: every program by the name the others chain to.

#include <memory>
#include <string_view>

#include "autosummary/auto_summary_program.h"
#include "casefile/app/case_maintenance_program.h"
#include "kwindex/keyword_index_program.h"
#include "printing/app/print_file_program.h"
#include "printing/app/print_queue_program.h"
#include "reportmenu/report_menu_program.h"
#include "selection/app/selection_menu.h"
#include "selection/program.h"
#include "startup/startup_program.h"
#include "summary/keyword_summary_program.h"
#include "viewer/app/viewer_program.h"

namespace vbtx::cli {

// Compares the name with each program name in turn and returns a newly made program, which the
// caller owns. An unknown name is answered with an empty pointer and not with an exception, so a
// caller has to test the result before running it. The suite command passes this function to
// run_chain as the lookup for the next program, so a program without a line here cannot be reached
// by chaining, even when it is linked in.
std::unique_ptr<Program> make_suite_program(std::string_view name) {
  if (name == program_name::startup) return std::make_unique<StartupProgram>();
  if (name == program_name::selection_menu) return make_selection_menu_program();
  if (name == program_name::viewer) return make_viewer_program();
  if (name == program_name::case_maintenance) return make_case_maintenance_program();
  if (name == program_name::keyword_index) return make_keyword_index_program();
  if (name == program_name::auto_summary) return make_auto_summary_program();
  if (name == program_name::report_menu) return make_report_menu_program();
  if (name == program_name::report_printer) return make_print_file_program();
  if (name == program_name::print_queue) return make_print_queue_program();
  if (name == program_name::keyword_summary) return make_keyword_summary_program();
  return nullptr;  // a name outside the suite is no program
}

}  // namespace vbtx::cli
