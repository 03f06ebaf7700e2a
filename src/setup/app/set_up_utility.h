#pragma once
// VBTX-SET, the set-up utility: the user chooses the screen colours, the printer's special
// print-mode codes and the report margins; Save writes the control file with its signature
// and then brings the boot drive's CONFIG.SYS up to the suite's needs.
//
// The utility runs on a console of its own choosing: the executable `vbtx-set` gives it the
// terminal, and the selection menu and case maintenance call it in-process on their own
// console. It takes no part in the hand-over block. The program and its screens are in
// set_up_program.h.

#include <filesystem>

#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/record_file.h"

namespace vbtx {

struct SetUpContext {
  // The control file's host path (VBTX.CTL in the program directory).
  std::filesystem::path control_file;
  // Drive letters to host folders, for the boot drive and its CONFIG.SYS.
  const DosPath& dos;
  // The settings of the run; VBTX_BOOT_DRIVE names the boot drive.
  SettingReader settings = environment_setting;
  // The caller's channel 1 on the control file, or null. Save writes the file in place, so the
  // channel stays open on the file on disk and the caller's later writes (the case record)
  // reach it.
  RecordFile* control_channel = nullptr;
};

struct SetUpOutcome {
  bool saved = false;                  // the control file was written with its signature
  bool configuration_changed = false;  // CONFIG.SYS was changed; the restart notice was shown
};

// Runs the utility until the user leaves it. After a change of CONFIG.SYS it shows the
// restart notice and waits for one key before it ends: a terminal program cannot restart
// the computer, so it ends instead of waiting for ever. Otherwise it clears the screen and
// ends.
SetUpOutcome run_set_up_utility(Console& console, const SetUpContext& context);

}  // namespace vbtx
