#pragma once
// The session: everything one run of the suite hands from program to program.
//
// A session is the hand-over block, the five open channels, the terminal (screen and
// keyboard) and the platform services. It is built once by whoever starts the suite (the
// dispatcher of `vbtx`, or a test with a headless screen and a scripted keyboard) and passed
// to each program in turn; nothing of it lives in globals. The session refers to the block,
// the channels, the screen and the keyboard; it does not own them, so their owner decides
// their lifetime (the whole run of the system) and a test can inspect them afterwards.
//
// What the machine-code library kept in memory across a chain (the help page and the
// dictionary segment) travels in the session as well, because the next program expects to
// find it where the previous one left it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_path.h"
#include "screen/screen_routines.h"

namespace vbtx {

struct HandOverBlock;  // selection/hand_over_block.h
struct Channels;       // selection/hand_over_block.h: channels 1 to 5
class Screen;          // platform/screen.h
class Keyboard;        // platform/keyboard.h
class Terminal;        // platform/terminal.h
class Dictionary;      // viewer/dictionary.h

struct Session {
  HandOverBlock& block;
  Channels& channels;
  Screen& screen;
  Keyboard& keyboard;

  // DOS paths to host paths, with the drive settings of this run.
  const DosPath& dos;
  // The settings of this run (VBTX_BOOT_DRIVE, VBTX_VIDEO, SHELL, ...): the environment for
  // the real suite, a table of the test's own in tests.
  SettingReader settings = environment_setting;
  // The program directory as a host directory: where VBTX.CTL, VBTX.SEL, HELP.DAT, BX.LST
  // and SYSTEM.KWL live. The real suite runs in the current directory.
  std::filesystem::path program_directory = ".";

  // The real terminal, for handing it over to a child program and taking it back; null when
  // the session runs headless (tests), where a child program gets no terminal to hand over.
  Terminal* terminal = nullptr;

  // The help page that the selection menu took from HELP.DAT (restore_text_screen mode 1);
  // its image is empty when there is none. The viewer's help key shows it (show_help).
  HelpPage help_page{};
  // The dictionary segment: the dictionary that load_dictionary put there last (the master
  // document's when the selection menu hands over to a document or report program), or null.
  std::shared_ptr<const Dictionary> dictionary_segment{};

  // A line for the user that the dispatcher prints after it has given the terminal back,
  // when a program ends the system with a message (the start-up program's error line).
  std::string exit_message{};
  // The screen row the exit message stands on, when the program put it on the screen there
  // (0: it did not). The dispatcher leaves it on that row of the terminal given back.
  int exit_message_row = 0;

  // The host path of a file of the program directory: the existing file whatever the case of
  // its name, or the upper-case name for a file still to be created.
  std::filesystem::path program_file(std::string_view name) const;
};

}  // namespace vbtx
