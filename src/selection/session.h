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
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_path.h"

namespace vbtx {

struct HandOverBlock;  // selection/hand_over_block.h
struct Channels;       // selection/hand_over_block.h: channels 1 to 5
class Screen;          // platform/screen.h
class Keyboard;        // platform/keyboard.h
class Terminal;        // platform/terminal.h

// Bytes of the help-page image: 25 rows of 80 cells, a character and an attribute each.
inline constexpr std::size_t help_page_size = 4000;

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

  // The help page that the selection menu read from HELP.DAT (restore_text_screen mode 1):
  // help_page_size bytes of character and attribute pairs, or empty when there is none.
  std::vector<std::uint8_t> help_page;
  // The dictionary segment: the bytes of the .D block that load_dictionary put there last
  // (the master document's dictionary when the selection menu hands over), or empty.
  std::vector<std::uint8_t> dictionary_segment;

  // The host path of a file of the program directory: the existing file whatever the case of
  // its name, or the upper-case name for a file still to be created.
  std::filesystem::path program_file(std::string_view name) const;
};

}  // namespace vbtx
