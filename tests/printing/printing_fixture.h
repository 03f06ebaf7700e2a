/*
 * Builds what a printing program needs inside one temporary directory and removes that directory
 * when the test ends. A test adjusts settings_map, block or the control file, scripts its keys and
 * hands session to the program or channel under test. That code works on these same members, so
 * results are read back through at(), row(), attribute(), printed() or block itself. Settings are
 * looked up at the moment they are asked for, so a change made after construction still counts.
 */
#pragma once
// A headless installation for the report channel and the printing programs: a program
// directory of its own, a hand-over block as the selection menu leaves it (start marker 117,
// distinct colours, report settings), a control file on channel 1, the printer as a host file
// (VBTX_PRINTER=file:...), a plain Screen and a ScriptedKeyboard.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "platform/dos_path.h"
#include "platform/keyboard.h"
#include "platform/record_file.h"
#include "platform/screen.h"
#include "printing/report_channel.h"
#include "selection/hand_over_block.h"
#include "selection/session.h"
#include "setup/control_file.h"

namespace vbtx::testing {

inline constexpr ColourPair normal_colours_of_test{7, 0};
inline constexpr ColourPair master_colours_of_test{14, 1};
inline constexpr ColourPair other_colours_of_test{10, 0};
inline constexpr ColourPair strip_colours_of_test{0, 7};

class PrintingFixture {
 public:
  PrintingFixture() {
    char pattern[] = "/tmp/vbtx-printing-XXXXXX";
    directory = mkdtemp(pattern);
    // session was initialised while directory was still empty, so the path has to be set once it
    // is known.
    session.program_directory = directory;
    settings_map["VBTX_PRINTER"] = "file:" + printer_path().string();
    block.start_marker = start_marker_files_open;
    block.report_type = 5;
    block.case_title = "SMITH V. JONES";
    block.banner = banner_text;
    block.volume = "3";
    block.report_margin = 0;
    block.form_length = 56;
    block.normal_colours = normal_colours_of_test;
    ColourTable& c = block.colour_pairs;
    c[ColourElement::master_keyword] = master_colours_of_test;
    c[ColourElement::other_keywords] = other_colours_of_test;
    c[ColourElement::function_strip] = strip_colours_of_test;
    write_control_file(0, "", 0, "");
  }
  ~PrintingFixture() {
    // The channels close before their files are deleted. The error_code overload is used below
    // because an exception leaving a destructor would end the whole test run.
    channels.close_all();
    std::error_code ec;
    std::filesystem::remove_all(directory, ec);
  }

  std::filesystem::path path(const std::string& name) const { return directory / name; }
  std::filesystem::path printer_path() const { return directory / "printer.out"; }

  // A signed control file with the print-mode codes given, open on channel 1.
  void write_control_file(int on_count, const std::string& on, int off_count, const std::string& off) {
    // Lets go of the file opened by the constructor or an earlier call before it is written anew.
    // Each count goes with the length of its code: 5 for ESC ( s 3 B, 0 for no code.
    channels.control_file = RecordFile();
    ControlFileImage image = default_control_file();
    image.set_print_mode_on(on_count, on);
    image.set_print_mode_off(off_count, off);
    {
      // The inner block ends this writer's life before the same path is opened again for channel
      // 1.
      RecordFile file(path("VBTX.CTL"), control_layout::record_length);
      write_control_file_image(file, image);
    }
    channels.control_file = RecordFile(path("VBTX.CTL"), control_layout::record_length);
  }
  static void write_control_file_image(RecordFile& file, const ControlFileImage& image) {
    vbtx::write_control_file(file, image);
  }

  void write_text(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  std::string read_text(const std::filesystem::path& p) const {
    // A file that does not exist reads as an empty string, so printed() gives the same result for
    // no printer file and an empty one.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string printed() const { return read_text(printer_path()); }

  std::string row(int r) const { return screen.row_text(r); }
  std::string at(int r, int column, int length) const { return screen.text(r, column, length); }
  std::uint8_t attribute(int r, int column) const { return screen.attribute(r, column); }

  std::map<std::string, std::string> settings_map;
  std::filesystem::path directory;
  Screen screen;
  ScriptedKeyboard keys;
  // The lambda holds `this`, as does the one in session, so a fixture must stay where it was built
  // and not be copied.
  DosPath dos{[this](const std::string& name) -> std::optional<std::string> {
    auto it = settings_map.find(name);
    if (it == settings_map.end()) return std::nullopt;
    return it->second;
  }};
  HandOverBlock block = start_up_block();
  Channels channels;
  // Comes last because its initialisers use the members above, which are built in order of
  // declaration.
  Session session{.block = block,
                  .channels = channels,
                  .screen = screen,
                  .keyboard = keys,
                  .dos = dos,
                  .settings = [this](const std::string& name) -> std::optional<std::string> {
                    auto it = settings_map.find(name);
                    if (it == settings_map.end()) return std::nullopt;
                    return it->second;
                  },
                  .program_directory = directory,
                  .help_page = {},
                  .dictionary_segment = {},
                  .exit_message = {}};
};

// A page header of the report kind or title given.
inline PageHeaderText titled(std::string title) {
  PageHeaderText header;
  header.title = std::move(title);
  return header;
}

inline std::string screen_dump(const Screen& screen) {
  std::string out;
  for (int r = 1; r <= screen_rows; ++r) out += screen.row_utf8(r) + "\n";
  return out;
}

// Counts the occurrences of `part` in `text`.
inline int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  // The search goes on after the end of each match, so overlaps are not counted: "aa" occurs twice
  // in "aaaa". `part` must not be empty, or the search would never advance.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

}  // namespace vbtx::testing
