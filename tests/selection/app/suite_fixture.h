#pragma once
// A headless installation for tests of the suite's programs: a program directory of its own
// (drive B: maps to it as well), a session over a plain Screen and a ScriptedKeyboard, and
// helpers that write a control file, a case with documents and their dictionaries.

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "casefile/case_file.h"
#include "platform/dos_path.h"
#include "platform/keyboard.h"
#include "platform/record_file.h"
#include "platform/screen.h"
#include "selection/hand_over_block.h"
#include "selection/session.h"
#include "setup/control_file.h"
#include "viewer/dictionary.h"

namespace vbtx::testing {

class SuiteFixture {
 public:
  SuiteFixture() {
    char pattern[] = "/tmp/vbtx-suite-XXXXXX";
    directory = mkdtemp(pattern);
    settings_map["VBTX_DRIVE_B"] = directory.string();
    session.program_directory = directory;
  }
  ~SuiteFixture() {
    channels.close_all();
    std::error_code ec;
    std::filesystem::remove_all(directory, ec);
  }

  std::filesystem::path path(const std::string& name) const { return directory / name; }

  // A signed control file naming `case_id` (empty: no case).
  void write_control_file(const std::string& case_id = "SMITH", const std::string& title = "SMITH V. JONES") {
    create_default_control_file(path("VBTX.CTL"));
    RecordFile file(path("VBTX.CTL"), control_layout::record_length);
    if (!case_id.empty()) write_case_record(file, case_id, title);
  }

  // A case SMITH.CAS with `count` documents WITNESS 01 ... on drive B:, named DOC1 ...,
  // volume 1; the documents listed in `with_dictionary` get a DOCn.D1.
  void write_case(int count, std::initializer_list<int> with_dictionary = {}) {
    RecordFile file(path("SMITH.CAS"), case_layout::record_length);
    create_case_file(file, "SMITH V. JONES");
    for (int n = 1; n <= count; ++n) {
      DocumentRecord::Fields f;
      f.drive = "B:";
      f.name = "DOC" + std::to_string(n);
      f.volume = 1;
      char witness[32];
      std::snprintf(witness, sizeof witness, "WITNESS %02d", n);
      f.witness = witness;
      f.date = "01/02/93";
      f.first_page_text = "   1";
      f.last_page_text = "  40";
      add_document(file, DocumentRecord::make_new(f), "SMITH V. JONES");
    }
    for (int n : with_dictionary) write_dictionary("DOC" + std::to_string(n) + ".D1");
  }

  void write_dictionary(const std::string& name) {
    const auto bytes = dictionary_file_bytes(build_dictionary_block({"contract", "exhibit"}));
    std::FILE* f = std::fopen(path(name).c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  void write_text(const std::string& name, const std::string& text) {
    std::FILE* f = std::fopen(path(name).c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }

  std::map<std::string, std::string> settings_map;
  std::filesystem::path directory;
  Screen screen;
  ScriptedKeyboard keys;
  DosPath dos{[this](const std::string& name) -> std::optional<std::string> {
    auto it = settings_map.find(name);
    if (it == settings_map.end()) return std::nullopt;
    return it->second;
  }};
  HandOverBlock block = start_up_block();
  Channels channels;
  Session session{block,
                  channels,
                  screen,
                  keys,
                  dos,
                  [this](const std::string& name) -> std::optional<std::string> {
                    auto it = settings_map.find(name);
                    if (it == settings_map.end()) return std::nullopt;
                    return it->second;
                  },
                  directory};

  std::string row(int r) const { return screen.row_text(r); }
  std::string at(int r, int column, int length) const { return screen.text(r, column, length); }
};

// The whole screen as text, for failure messages.
inline std::string screen_dump(const Screen& screen) {
  std::string out;
  for (int r = 1; r <= screen_rows; ++r) out += screen.row_utf8(r) + "\n";
  return out;
}

}  // namespace vbtx::testing
