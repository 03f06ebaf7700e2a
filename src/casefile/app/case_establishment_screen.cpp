// F6, establishing a new case file: the case ID and its tests, the case title, the new case
// file and the change of the selected case to it.

#include "casefile/app/case_establishment_screen.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include "casefile/app/case_maintenance.h"
#include "casefile/app/case_maintenance_texts.h"
#include "casefile/master_index_layout.h"
#include "casesetup/case_setup.h"
#include "filescan/bx_list.h"
#include "filescan/filescan.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/run_time_error.h"
#include "platform/terminal.h"
#include "screen/pick_list.h"
#include "setup/app/set_up_utility.h"
#include "setup/control_file.h"

namespace vbtx {

// Asks for the ID and the title of a new case, has the case made on disk and turns the running
// program over to it. The ID passes a character test, an 8.3 test and a trial file before existing
// cases are searched for it, and only then is the title asked. A refusal, or Esc at the title,
// leads back to the ID; Esc at the ID leaves without a case. After the creation the order counts:
// the hand-over block gets the new ID first, because the case channel and the master index are
// both opened by it.
CaseEstablishmentScreen::CaseEstablishmentScreen(CaseMaintenance& program) : program_(program) {}

bool CaseEstablishmentScreen::run(bool without_case) {
  const std::uint8_t heading = program_.colour(ColourElement::master_keyword);
  for (;;) {  // Step 1.
    program_.clear_screen();
    program_.screen().put_text(1, 1, " ESTABLISH A NEW CASE FILE ", heading);
    program_.screen().put_text(1, 70, program_.block().version, heading);
    std::string id;
    for (;;) {  // Asking again.
      program_.screen().put_text(5, 1, " CASE ID    >>   <" + std::string(8, '_') + ".CAS> ", program_.normal());
      program_.screen().put_text(7, 20, "CASE ID     may be 1-8 characters in length.", program_.normal());
      program_.screen().put_text(9, 20, "ID must not contain any spaces or periods.", program_.normal());
      program_.screen().put_text(10, 20, "Valid characters are: A-Z, a-z, 0-9 and -", program_.normal());
      if (without_case) program_.show_message(leave_suite_hint);
      const CaseMaintenance::FieldResult entry = program_.read_field(5, 19, 8, true, false, true);
      // From the menu Esc gives true and the menu comes back; with without_case it gives false, on
      // which the program ends the system.
      if (entry.key == key_state::esc) return !without_case;
      if (entry.text.empty()) continue;
      if (!acceptable_case_id(entry.text)) {
        program_.screen().tone();
        continue;
      }
      id = upper_case(entry.text);
      // Shows the ID as it will be used, filled up to the field: "smith" becomes SMITH___. The
      // subtraction is unsigned, so it counts on the field's width keeping the ID within 8
      // characters.
      program_.screen().put_text(5, 19, id + std::string(8 - id.size(), '_'), program_.normal());
      for (int row = 7; row <= 11; ++row) program_.screen().put_text(row, 20, std::string(61, ' '), program_.normal());
      // A file of that name must be possible.
      bool valid = is_8_3_name(id + ".TMP");
      // The trial file has the extension TMP, so a case file with the same ID is not touched
      // before case_id_taken has looked for it.
      if (valid) {
        try {
          const auto test = program_.file(id + ".TMP");
          RecordFile probe(test, case_layout::record_length);
          probe.close();
          remove_file(test);
        } catch (const RunTimeError& e) {
          valid = false;
          // A folder that cannot be written is no fault of the name: it is said.
          if (e.number() != err::bad_file_name) {
            program_.screen().tone();
            program_.message_and_wait("Cannot make files here: " + dos_error_text(e.number()) +
                                      "  Press ENTER to Continue. ");
            program_.show_message("");
            continue;
          }
        }
      }
      // Only a malformed name gets this far; other errors have already gone back to the field with
      // their own message.
      if (!valid) {
        program_.screen().tone();
        continue;
      }
      break;
    }
    if (case_id_taken(program_.session().program_directory, id)) {
      program_.message_and_wait("This CASE ID already exists         Press ENTER to Continue. ");
      program_.show_message("");
      continue;
    }
    std::string title;
    bool again = false;
    for (;;) {
      program_.screen().put_text(10, 5, "CASE TITLE  >>  <__________________________>", program_.normal());
      const CaseMaintenance::FieldResult entry = program_.read_field(10, 22, 26, true, false, false);
      if (entry.key == key_state::esc) {
        // A continue here would only ask for the title again, so the flag carries Esc to the outer
        // loop, which starts over at the ID.
        again = true;
        break;
      }
      if (entry.text.empty()) continue;
      title = entry.text;
      break;
    }
    if (again) continue;

    // The outcome is tested for an existing case again, since another program may have made one
    // while the title was typed.
    const EstablishResult made = establish_case(program_.session().program_directory, id, title);
    if (made.outcome != EstablishOutcome::created) {
      program_.message_and_wait(made.outcome == EstablishOutcome::already_exists
                                    ? "This CASE ID already exists         Press ENTER to Continue. "
                                    : made.message + "  Press ENTER to Continue. ");
      program_.show_message("");
      continue;
    }
    program_.block().case_id = made.case_id;
    // A failure from here on is thrown and not asked again: the case already exists on disk.
    if (program_.open_case_channel() != CaseMaintenance::CaseOpening::opened)
      throw RunTimeError(err::file_not_found, std::source_location::current(), id);
    program_.read_case_header_into_block();
    // The case record of the control file and the selection file were written by the
    // establishment; the copies in memory follow them.
    program_.block().selection_list.clear();
    program_.reopen_master_index();
    program_.message_and_wait("Case file " + made.case_id + " has been created    Press ENTER to Continue.", false);
    // The result is not tested here, because the next menu cycle opens the channel again and deals
    // with a refusal.
    program_.open_case_channel();
    return true;
  }
}

}  // namespace vbtx
