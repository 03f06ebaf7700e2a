// The frame of case maintenance: the start, the menu cycle, the message line, the fields and
// key waits, the case channels and the error report.

#include "casefile/app/case_maintenance.h"

#include <algorithm>

#include "casefile/app/case_maintenance_texts.h"
#include "casefile/master_index.h"
#include "casesetup/case_setup.h"
#include "platform/dos_path.h"
#include "platform/error_log.h"
#include "platform/files.h"
#include "platform/run_time_error.h"
#include "selection/selection_file.h"
#include "setup/control_file.h"

namespace vbtx {

namespace {

// Runs case maintenance as a loop: each cycle opens the selected case, copies its header into the
// hand-over block, shows the menu and carries out the option chosen. The block belongs to the
// session, so the case ID that a screen leaves there is what the next cycle opens. A case that
// cannot be opened leads to selecting, establishing or trying again instead of the menu. The key
// waits and fields share one editor object, so they set it up anew before use. Run-time errors
// unwind to the program's entry, which reports them and chains to a fresh start.
std::string spaced_number(int n) { return (n < 0 ? "-" : " ") + std::to_string(n < 0 ? -n : n) + " "; }

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

// A message of 33 characters gets 40 - 16 = 24 blanks on each side, which makes 81, so the final
// resize cuts one off. From 80 characters on there is no padding, and a longer message loses its
// end.
std::string centred_message(std::string_view message) {
  const int pad = 40 - static_cast<int>(message.size()) / 2;
  std::string line;
  if (pad > 0) line.append(static_cast<std::size_t>(pad), ' ');
  line += message;
  if (pad > 0) line.append(static_cast<std::size_t>(pad), ' ');
  line.resize(screen_columns, ' ');
  return line;
}

// Error 70 at place 12 gives "ERR0R #  70  IN LINE #  12 "; a negative number has its minus sign
// in place of the leading blank.
std::string case_maintenance_error_line(int number, int place) {
  return "ERR0R # " + spaced_number(number) + " IN LINE # " + spaced_number(place);
}

std::string case_in_use_message(std::string_view case_id) {
  return "Case file " + std::string(case_id) + " is in use.  ENTER=Try again  F5=Select  F6=Establish";
}

std::string selected_case_in_use_message(std::string_view case_id) {
  return "Case file " + std::string(case_id) + " is in use.   Press ENTER to Continue. ";
}

// Tests no more than this; the establishment screen adds the 8.3 test and a trial file for what
// else a name may get wrong.
bool acceptable_case_id(std::string_view id) {
  return !id.empty() && id.find_first_of(" .:") == std::string_view::npos;
}

// With SMITH as the current case, both SMITH2 and SMI are refused. An empty name is refused too,
// since find places an empty string at position 0. Upper and lower case count as different.
bool names_contain_one_another(std::string_view name, std::string_view case_id) {
  return name.find(case_id) != std::string_view::npos || case_id.find(name) != std::string_view::npos;
}

// Session, block and options are held by reference and must outlive this object. The screens are
// members that receive *this while it is still being built, so their constructors may store the
// reference but not use it.
CaseMaintenance::CaseMaintenance(Session& session, const CaseMaintenanceOptions& options)
    : s_(session),
      block_(session.block),
      screen_(session.screen),
      console_(session.screen, session.keyboard),
      options_(options) {
  field_.entry_colours = block_.colour_pairs[ColourElement::master_keyword];
  field_.normal_colours = block_.normal_colours;
}

std::filesystem::path CaseMaintenance::file(std::string_view dos_name) const {
  return s_.dos.program_file(s_.program_directory, dos_name);
}

void CaseMaintenance::clear_screen() {
  screen_.set_colour(block_.normal_colours);
  screen_.clear(normal());
  screen_.show_cursor(false);
}

// Puts the cursor back where it was, so a message can be shown without disturbing a position set
// before. An empty message blanks the row but keeps the strip's colour.
void CaseMaintenance::show_message(std::string_view message) {
  const int row = screen_.cursor_row(), column = screen_.cursor_column();
  screen_.put_text(25, 1, message.empty() ? std::string(screen_columns, ' ') : centred_message(message),
                   colour(ColourElement::function_strip));
  screen_.locate(row, column);
}

KeyState CaseMaintenance::wait_command_key() {
  // Taken from the block at each wait, so colours changed there since the last one take effect.
  field_.entry_colours = block_.colour_pairs[ColourElement::master_keyword];
  field_.normal_colours = block_.normal_colours;
  const KeyState key = wait_for_command_key(console_, field_, false, false);
  screen_.show_cursor(false);
  return key;
}

void CaseMaintenance::message_and_wait(std::string_view message, bool with_tone) {
  show_message(message);
  if (with_tone) screen_.tone();
  // The key that ended the wait is dropped, so callers cannot tell Enter from another command key
  // here.
  wait_command_key();
}

// Compares exactly, without folding case, so callers list both forms of a letter, and "\r" if
// Enter is to count. Function and cursor keys are passed over.
char CaseMaintenance::ask(std::string_view accepted) {
  for (;;) {
    const Key key = console_.wait_key();
    if (key.kind != KeyKind::character) continue;
    const char c = static_cast<char>(key.code);
    if (accepted.find(c) != std::string_view::npos) return c;
  }
}

CaseMaintenance::FieldResult CaseMaintenance::read_field(int row, int column, int width, bool esc_allowed,
                                                         bool digits_only, bool upper_case) {
  field_.entry_colours = block_.colour_pairs[ColourElement::master_keyword];
  field_.normal_colours = block_.normal_colours;
  field_.maximum_length = width;
  // The editor still holds the settings of its last use, so each one is set here, not just those
  // that differ.
  field_.entry_mode = entry_mode::fresh_field;
  field_.esc_allowed = esc_allowed;
  field_.strip_watch = false;
  field_.digits_only = digits_only;
  field_.upper_case = upper_case;
  field_.key_state = key_state::esc;
  screen_.locate(row, column);
  edit_field(console_, field_);
  screen_.show_cursor(false);
  return FieldResult{field_.text, field_.key_state};
}

CaseMaintenance::CaseOpening CaseMaintenance::open_case_channel() {
  // The old channel is closed first and the flag cleared, so after any result but opened the
  // channel is closed and nothing of the previous case lingers.
  s_.channels.case_file.close();
  case_read_only_ = false;
  const std::string id = trimmed(block_.case_id);
  if (id.empty() || !is_8_3_name(id + case_file_extension)) return CaseOpening::no_case;
  const auto path = file(id + case_file_extension);
  // A case that is named but not on disk is not made up as an empty file: it has no master
  // index either, so it is treated as no case at all.
  if (!file_exists(path)) return CaseOpening::no_case;
  try {
    s_.channels.case_file = RecordFile(path, case_layout::record_length);
    return CaseOpening::opened;
  } catch (const RunTimeError& e) {
    // Tested before the error number, so a file held by another program is reported as in use and
    // not opened for reading instead.
    if (refused_as_in_use(e)) return CaseOpening::in_use;
    // Only a refused permission is worth the second try: a protected file may still be readable,
    // and is then opened for input with the read-only flag set.
    if (e.number() != err::permission_denied) return CaseOpening::no_case;
  }
  try {
    s_.channels.case_file = RecordFile(path, case_layout::record_length, RecordFile::Mode::input);
    case_read_only_ = true;
    return CaseOpening::opened;
  } catch (const RunTimeError& e) {
    return refused_as_in_use(e) ? CaseOpening::in_use : CaseOpening::no_case;
  }
}

// The flag describes the last open_case_channel, so the test holds for the case file open now and
// must come before the first write.
void CaseMaintenance::check_case_writable() {
  if (case_read_only_) throw RunTimeError(err::permission_denied, std::source_location::current(), block_.case_id);
}

// Needs the case channel open. The block takes both numbers as 16-bit values, so they must not
// exceed 32767.
void CaseMaintenance::read_case_header_into_block() {
  const CaseHeader header = read_case_header(s_.channels.case_file);
  block_.document_count = static_cast<std::int16_t>(header.document_count());
  block_.next_serial = static_cast<std::int16_t>(header.next_serial());
  block_.case_title = header.case_title();
}

void CaseMaintenance::reopen_master_index() {
  const MasterIndexHeader index =
      open_master_index(s_.channels.master_dictionary, s_.channels.master_index, s_.program_directory, block_.case_id);
  block_.master_index_header = {index.next_free_record, index.blocks_in_use};
  block_.master_index_link = index.link;
  block_.group_table[0] = 0;
  // The block's table is shifted by one, with entry 0 fixed at 0: index entries 5 and 9 land in
  // block entries 1 and 2. The second test stops at the end of a shorter index table, and block
  // entries beyond it keep their values.
  for (std::size_t g = 1; g < group_table_size && g - 1 < index.group_table.size(); ++g)
    block_.group_table[g] = index.group_table[g - 1];
}

void CaseMaintenance::empty_selection() {
  if (!s_.channels.selection_file.is_open())
    s_.channels.selection_file = RecordFile(s_.program_file(selection_file_name), selection_file_record_length);
  // The qualification is needed: inside the class the plain name finds this method and not the
  // free function.
  vbtx::empty_selection(s_.channels.selection_file, block_.selection_list);
}

void CaseMaintenance::write_case_record() {
  if (!s_.channels.control_file.is_open())
    s_.channels.control_file = RecordFile(s_.program_file(control_file_name), control_layout::record_length);
  vbtx::write_case_record(s_.channels.control_file, block_.case_id, block_.case_title);
}

Chain CaseMaintenance::run() {
  clear_screen();
  if (trimmed(block_.case_id).empty()) {
    block_.case_title = " NO CASE SELECTED ";
    block_.document_count = 0;
  }
  // The case is opened and its header read again in every cycle, so the menu shows what the last
  // option changed.
  for (;;) {
    const CaseOpening opening = open_case_channel();
    if (opening != CaseOpening::opened) {
      if (!without_usable_case(opening)) return end_system();
      continue;
    }
    read_case_header_into_block();
    switch (menu_screen_.run()) {
      case key_state::f1: add_document_screen_.run(); break;
      case key_state::f2: remove_list_screen_.run(); break;
      case key_state::f3: display_list_screen_.run(); break;
      case key_state::f4: indexing_run_screen_.run(); break;
      case key_state::f5: case_selection_screen_.run(); break;
      // Without an argument the establishment returns true even on Esc, so there is nothing to
      // test.
      case key_state::f6: case_establishment_screen_.run(); break;
      case key_state::f7: eliminate_case_file(); break;
      case key_state::f8: run_set_up(); break;
      case key_state::f9: run_shell(); break;
      // The menu returns nothing outside F1 to F10, so this is F10. The two block fields are set
      // before the chain because the block is what the next program receives.
      default:
        block_.report_type = report_type_selection_menu;
        block_.start_marker = start_marker_selection_menu;
        return Chain::to(program_name::selection_menu);
    }
  }
}

bool CaseMaintenance::without_usable_case(CaseOpening opening) {
  // The message stands on a clear screen: what an option left behind (the establishment,
  // say) is not shown under a case list that F5 draws next.
  clear_screen();
  if (opening == CaseOpening::in_use) {
    // The case is there but another program holds it: Enter tries it again, F5 selects
    // another case and F6 establishes a new one.
    show_message(case_in_use_message(trimmed(block_.case_id)));
    const KeyState key = wait_command_key();
    if (key == key_state::f5)
      case_selection_screen_.run();
    else if (key == key_state::f6)
      case_establishment_screen_.run();
    // Any other key also returns true, which makes run() try the same case again.
    return true;
  }
  // Without a case only establishing one (or, as offered here, selecting one with F5) leads
  // on; Esc at the case ID of the establishment leaves the suite.
  show_message(no_case_message);
  const Key key = console_.wait_key();
  // F5 lies four scan codes above F1. Any other key is used up here and opens the establishment
  // screen.
  if (key.is_extended(scan::f1 + 4)) {
    case_selection_screen_.run();
    // True even if no case was chosen: run() then finds none to open and comes back here.
    return true;
  }
  return case_establishment_screen_.run(true);
}

Chain CaseMaintenance::end_system() {
  screen_.set_colour(7, 0);
  screen_.clear(normal_attribute);
  screen_.show_cursor(true);
  s_.channels.close_all();
  return Chain::operating_system();
}

Chain CaseMaintenance::report_error(int number, int place) {
  if (number == err::disk_full) {
    message_and_wait(disk_full_message);
    // The indexer's temporary dictionary would otherwise keep the room the user just made.
    const auto temporary = s_.program_file(new_dictionary_file_name);
    std::error_code ec;
    // With an error code the removal does not throw, and a file that is not there is no error.
    std::filesystem::remove(temporary, ec);
  } else {
    message_and_wait(case_maintenance_error_line(number, place), false);
  }
  return Chain::to(program_name::case_maintenance);
}

Chain CaseMaintenanceProgram::run(Session& session) {
  // Built outside the try block because the handler below still needs it to show the error
  // message.
  CaseMaintenance program(session, options_);
  try {
    return program.run();
  } catch (const CaseMaintenanceRestart&) {
    return Chain::to(name());
  } catch (const RunTimeError& e) {
    try {
      return program.report_error(e.number(), report_place(e));
    } catch (const RunTimeError&) {
      // An error while reporting an error is not reported again; the program restarts without a
      // further message.
      return Chain::to(name());
    }
  }
}

std::unique_ptr<Program> make_case_maintenance_program() { return std::make_unique<CaseMaintenanceProgram>(); }

}  // namespace vbtx
