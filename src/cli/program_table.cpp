// The program table of the suite: every program by the name the others chain to. A program
// this installation does not have yet is a stand-in that says so and leads back to the
// selection menu.

#include <array>
#include <memory>
#include <string_view>

#include "autosummary/auto_summary_program.h"
#include "casefile/app/case_maintenance_program.h"
#include "kwindex/keyword_index_program.h"
#include "printing/app/print_file_program.h"
#include "printing/app/print_queue_program.h"
#include "reportmenu/report_menu_program.h"
#include "selection/app/selection_menu.h"
#include "selection/app/unbuilt_program.h"
#include "selection/program.h"
#include "startup/startup_program.h"
#include "summary/keyword_summary_program.h"
#include "viewer/app/viewer_program.h"

namespace vbtx::cli {

// Every name of the suite's interactive programs; a name outside this list is no program.
constexpr std::array<std::string_view, 10> suite_programs = {
    program_name::startup,          program_name::selection_menu, program_name::viewer,
    program_name::report_menu,      program_name::keyword_index,  program_name::report_printer,
    program_name::print_queue,      program_name::keyword_summary, program_name::case_maintenance,
    program_name::auto_summary,
};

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
  for (auto known : suite_programs)
    if (name == known) return std::make_unique<UnbuiltProgram>(std::string(name));
  return nullptr;
}

}  // namespace vbtx::cli
