#pragma once
// VBTX008, the document selection menu: the hub of the suite. It fills the hand-over block
// from the control file and the case file, opens the five channels, shows the documents of
// the current case twenty to a page, lets the user select documents (the first one selected
// is the master document) and hands over to the viewer, the report programs or case
// maintenance.

#include <memory>
#include <string>
#include <string_view>

#include "selection/program.h"

namespace vbtx {

// The function strips of the selection menu.
inline constexpr const char* selection_main_strip =
    " F1=Prv-Page  F2=Nxt-Page  F3=Select  F4=Select-All  F5=Clear  F6=Clear-All     ";
inline constexpr const char* selection_shift_strip =
    " F1=View/Edit  F2=Rprts  F3=AutoSmry  F4=Kywrd-Indx  F5=CaseMaint      F10=Exit ";

inline constexpr int documents_per_page = 20;
inline constexpr int highest_page_number = 500;

class SelectionMenuProgram final : public Program {
 public:
  std::string_view name() const override { return program_name::selection_menu; }
  Chain run(Session& session) override;
};

std::unique_ptr<Program> make_selection_menu_program();

// The selection menu's error line: "ERROR # " n " IN LINE # " place, the numbers printed
// with a blank before and after.
std::string selection_error_line(int number, int place);

}  // namespace vbtx
