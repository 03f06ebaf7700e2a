// The case-level options: F6 establish a new case file, F7 eliminate a case file, F8 the set-up
// utility, F9 the user's shell.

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

// Erases a case, starts the set-up utility or the user's shell, and supplies the file listings
// behind the case pick-lists. A listing goes through a file on disk: the directory lines are
// written to it and then read back, and the case list keeps the name part of the CAS lines.
// Elimination picks from that list and refuses the current case before it asks for confirmation.
// The shell gets the terminal only while it runs; afterwards the current directory and the screen
// are put back.
std::vector<std::string> CaseMaintenance::directory_listing(const std::string& pattern) {
  const std::filesystem::path listing = s_.program_file(bx_list_name);
  const bool absolute = (pattern.size() >= 2 && pattern[1] == ':') || (!pattern.empty() && pattern[0] == '\\');
  if (absolute) {
    write_bx_list(s_.dos, pattern, listing);
  } else {
    // A pattern without a drive or a leading backslash lies in the program directory, which is
    // reached through a drive of its own whatever the process's current directory is.
    const std::string directory = std::filesystem::absolute(s_.program_directory).string();
    const SettingReader settings = s_.settings;
    const DosPath paths([directory, settings](const std::string& name) -> std::optional<std::string> {
      if (name == "VBTX_DRIVE_P") return directory;
      return settings ? settings(name) : std::nullopt;
    });
    write_bx_list(paths, "P:\\" + pattern, listing);
  }
  return read_bx_list(listing);
}

std::vector<std::string> CaseMaintenance::read_case_list() {
  std::vector<std::string> entries;
  for (const std::string& line : directory_listing("*.CAS")) {
    // Cuts the line right after the extension, so "SMITH    CAS" stays and what follows it is
    // dropped. Lines without " CAS" are not case files and are left out.
    const auto at = line.find(" CAS");
    if (at != std::string::npos) entries.push_back(line.substr(0, at + 4));
  }
  return entries;
}

void CaseMaintenance::eliminate_case_file() {
  const std::uint8_t heading = colour(ColourElement::master_keyword);
  // Only an answer other than yes repeats the loop, which reads the list again; each other outcome
  // returns to the menu.
  for (;;) {
    clear_screen();
    screen_.put_text(1, 1, " ELIMINATE A CASE FILE ", heading);
    screen_.put_text(1, 70, block_.version, heading);
    screen_.put_text(2, 32, " W A R N I N G ", colour(ColourElement::other_keywords));
    const char* warning[] = {
        "This function will erase a CASE FILE from the disk.",
        "The case file contains a list & indexes of Documents",
        "that have been associated with a specific case.",
        "If the case file is ELIMINATED, the documents will ",
        "remain intact on the disk, but will not be accessable",
        "unless they are ADDED and indexed to another CASE FILE.",
    };
    const int rows[] = {4, 5, 6, 7, 9, 10};
    for (int i = 0; i < 6; ++i) screen_.put_text(rows[i], 10, warning[i], normal());
    show_message("Press ESC to return to MAIN MENU.");
    screen_.put_text(16, 36, "Wait ....", normal());
    const std::vector<std::string> entries = read_case_list();
    screen_.put_text(16, 36, "         ", normal());
    ScreenRectangle box{12, 19, 22, 59};
    save_screen(screen_, stack_, box);
    const PickResult picked = pick_from_list(console_, box, "Select Case File to Delete:", make_pick_list(entries));
    // Restored before the result is looked at, so the saved screen is taken off the stack on Esc
    // as well.
    restore_screen(screen_, stack_, box);
    if (picked.result_key != pick_result::enter) return;
    // Entries count from 1, so a choice of 3 is entries[2]; a number outside the list gives an
    // empty entry.
    const std::string entry = picked.selected_entry >= 1 && picked.selected_entry <= static_cast<int>(entries.size())
                                  ? entries[static_cast<std::size_t>(picked.selected_entry - 1)]
                                  : std::string();
    const std::string name = entry_base_name(entry);
    // Trailing blanks would defeat the containment test: SMITH2 contains "SMITH" but not "SMITH
    // ".
    std::string current = block_.case_id;
    while (!current.empty() && current.back() == ' ') current.pop_back();
    if (names_contain_one_another(name, current)) {
      screen_.tone();
      message_and_wait("Can't delete current case file. -  Press ENTER to abort.", false);
      return;
    }
    show_message("OK to DELETE this CASE FILE ? (Y/N) <N> ");
    // The question has 40 characters, so 20 blanks come before it and the N of <N> stands in
    // column 58, where the cursor goes.
    screen_.locate(25, 58);
    screen_.show_cursor(true);
    const char answer = ask("YyNn\r");
    screen_.show_cursor(false);
    // Enter counts as the default N, and like N it leads back to the pick-list.
    if (answer != 'Y' && answer != 'y') continue;
    // The current case was refused above, so the file erased is never the one the case channel is
    // opened on.
    const bool all_deleted = eliminate_case(s_.program_directory, name) == EliminateOutcome::deleted;
    show_message(all_deleted ? "Case file " + name + " has been deleted - Press a key."
                             : "Case file " + name + " is in use. Can't delete.  Press a key.");
    console_.wait_key();
    return;
  }
}

void CaseMaintenance::run_set_up() {
  // Channel 1 stays open meanwhile; a save writes the file in place under its update lock, so
  // the channel stays on the file on disk and the case records written later by F5 and F6
  // reach it.
  SetUpContext context{s_.program_file(control_file_name), s_.dos, s_.settings, &s_.channels.control_file};
  run_set_up_utility(console_, context);
}

void CaseMaintenance::run_shell() {
  // The directory that is current now is current again afterwards, whatever happens to the
  // shell; the shell itself starts in the program directory, where the suite's files are.
  std::error_code ec;
  // If the current directory cannot be found out, the path stays empty and the step back after the
  // shell is skipped.
  const std::filesystem::path directory = std::filesystem::current_path(ec);
  const std::filesystem::path start_directory = std::filesystem::absolute(s_.program_directory, ec);
  const char* const lines[] = {"To return to Verbatrix -kq ",
                               "Change the Drive/Path to Verbatrix -kq Program Drive/Path,",
                               "Type 'EXIT' and Press <ENTER>."};
  screen_.set_colour(7, 0);
  screen_.clear(ColourPair{7, 0}.attribute());
  for (int i = 0; i < 3; ++i) screen_.put_text(1 + i, 1, lines[i], ColourPair{7, 0}.attribute());

  std::string shell = "/bin/sh";
  if (s_.settings) {
    // An empty SHELL setting counts as none, and /bin/sh is kept.
    if (auto value = s_.settings("SHELL"); value && !value->empty()) shell = *value;
  }
  const std::optional<std::filesystem::path> program = find_program(shell, s_.settings);
  bool started = false;
  if (program) {
    // Lives to the end of this block, so the handover lasts until run_child has returned and is
    // over before the screen is redrawn.
    std::optional<TerminalHandover> handover;
    if (s_.terminal) {
      handover.emplace(*s_.terminal);
      for (const char* line : lines) std::printf("%s\n", line);
      // Without the flush the buffered lines could appear only after the shell's own output.
      std::fflush(stdout);
    }
    ChildOptions options;
    options.directory = start_directory;
    options.keyboard_signals_to_child = true;
    started = run_child(*program, {shell}, options).started();
  }
  if (!directory.empty()) std::filesystem::current_path(directory, ec);
  if (s_.terminal) s_.terminal->redraw_all();
  clear_screen();
  // Comes after clear_screen, which would wipe the message. The flag is also false when no program
  // was found for the name.
  if (!started) message_and_wait("The shell " + shell + " cannot be started.  Press ENTER to Continue.");
}

}  // namespace vbtx
