// F5, selecting a different case: the pick-list of the case files, the test that the files of
// the case picked are there and free, and the change of the selected case.

#include "casefile/app/case_selection_screen.h"

#include "casefile/app/case_maintenance.h"
#include "casefile/app/case_maintenance_texts.h"
#include "casefile/master_index_layout.h"
#include "casesetup/case_setup.h"
#include "filescan/bx_list.h"
#include "platform/files.h"
#include "platform/run_time_error.h"
#include "screen/pick_list.h"

namespace vbtx {

namespace {

// The files a case is made of; a case is selected only when all of them can be opened.
const char* const case_extensions[] = {case_file_extension, master_index_layout::dictionary_extension,
                                       master_index_layout::index_extension};

}  // namespace

CaseSelectionScreen::CaseSelectionScreen(CaseMaintenance& program) : program_(program) {}

void CaseSelectionScreen::run() {
  for (;;) {
    const std::vector<std::string> entries = program_.read_case_list();
    ScreenRectangle box{5, 28, 22, 52};
    save_screen(program_.screen(), program_.stack(), box);
    const PickResult picked = pick_from_list(program_.console(), box, "Select a Case File:", make_pick_list(entries));
    restore_screen(program_.screen(), program_.stack(), box);
    if (picked.result_key != pick_result::enter) return;
    const std::string entry = picked.selected_entry >= 1 && picked.selected_entry <= static_cast<int>(entries.size())
                                  ? entries[static_cast<std::size_t>(picked.selected_entry - 1)]
                                  : std::string();
    const std::string name = entry_base_name(entry);
    bool found = !name.empty() && is_8_3_name(name + case_file_extension);
    bool in_use = false;
    for (const char* extension : case_extensions) {
      if (!found) break;
      try {
        RecordFile probe(program_.file(name + extension), case_layout::record_length, RecordFile::Mode::input);
      } catch (const RunTimeError& e) {
        found = false;
        in_use = refused_as_in_use(e);
      }
    }
    const std::string previous = program_.block().case_id;
    if (found) {
      program_.block().case_id = name;
      const CaseMaintenance::CaseOpening opening = program_.open_case_channel();
      found = opening == CaseMaintenance::CaseOpening::opened;
      in_use = opening == CaseMaintenance::CaseOpening::in_use;
      if (!found) program_.block().case_id = previous;
    }
    if (!found) {
      program_.message_and_wait(in_use ? selected_case_in_use_message(name)
                                       : "Case file " + name + " " + "not found." + "   Press ENTER to Continue. ",
                                false);
      program_.show_message("");
      continue;
    }
    program_.read_case_header_into_block();
    program_.write_case_record();
    program_.empty_selection();
    program_.reopen_master_index();
    return;
  }
}

}  // namespace vbtx
