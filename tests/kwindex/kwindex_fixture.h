#pragma once
// A headless VBTX004 installation: a program directory with a case SMITH.CAS of written
// documents DOC1, DOC2, ... and their master index, a hand-over block as the selection menu
// leaves it (start marker 117, the documents selected with their serials), a plain Screen, a
// ScriptedKeyboard behind a gate for the program's Esc polls, and the printer going into a
// file of the directory.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "casefile/case_file.h"
#include "casefile/master_index.h"
#include "indexer/indexer.h"
#include "kwindex/keyword_index.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/record_file.h"
#include "platform/screen.h"
#include "selection/hand_over_block.h"
#include "selection/session.h"
#include "support/report_fixture.h"
#include "viewer/document_writer.h"
#include "viewer/search_fixture.h"

namespace vbtx::testing {

// The program polls the keyboard for Esc while a report runs. The gate keeps those polls
// from eating the keys a test has scripted for after the report; a test that wants the
// report to see a key opens the gate.
class PollGate final : public Keyboard {
 public:
  explicit PollGate(Keyboard& inner) : inner_(inner) {}
  Key read_key(std::chrono::milliseconds wait) override {
    if (wait.count() == 0 && !open) return Key{};
    return inner_.read_key(wait);
  }
  ShiftState shift_state() override { return inner_.shift_state(); }
  bool open = false;

 private:
  Keyboard& inner_;
};

inline constexpr int fkey(int n) { return scan::f1 + n - 1; }

inline constexpr ColourPair master_colours{14, 1};
inline constexpr ColourPair title_colours{13, 0};
inline constexpr ColourPair function_colours{0, 7};

class KwindexFixture {
 public:
  KwindexFixture() {
    char pattern[] = "/tmp/vbtx-kwindex-XXXXXX";
    directory = mkdtemp(pattern);
    session.program_directory = directory;
    block.start_marker = start_marker_files_open;
    block.report_type = report_type_keyword_index;
    block.current_document = 1;
    block.case_title = "SMITH V. JONES";
    block.banner = banner_text;
    block.form_length = 56;
    block.report_margin = 0;
    block.volume = "1";
    block.normal_colours = ColourPair{7, 0};
    ColourTable& c = block.colour_pairs;
    c[ColourElement::master_keyword] = master_colours;
    c[ColourElement::title] = title_colours;
    c[ColourElement::function_strip] = function_colours;
    settings_map["VBTX_PRINTER"] = "file:" + printer_file().string();
  }
  ~KwindexFixture() {
    channels.close_all();
    std::error_code ec;
    std::filesystem::remove_all(directory, ec);
  }

  std::filesystem::path path(const std::string& name) const { return directory / name; }
  std::filesystem::path printer_file() const { return directory / "PRINTER.OUT"; }

  // Writes DOC1 ... from the images, the case file listing them and its master index, and
  // selects the documents of `selected` (every one when empty) in that order.
  void write_case(const std::vector<DocumentImage>& images, std::vector<int> selected = {}) {
    // Documents keep the order written: the witnesses of a fixture rise.
    write_case_documents(directory, images);
    create_master_index(directory, "SMITH");
    index_case(directory, "SMITH");
    channels.case_file = RecordFile(path("SMITH.CAS"), case_layout::record_length);
    channels.master_dictionary = RecordFile(master_dictionary_path(directory, "SMITH"), 4096);
    channels.master_index = RecordFile(master_index_path(directory, "SMITH"), 128);
    if (selected.empty())
      for (std::size_t i = 0; i < images.size(); ++i) selected.push_back(static_cast<int>(i) + 1);
    select(selected);
    block.selection_list.set_case_document_count(static_cast<int>(images.size()));
    block.document_count = static_cast<std::int16_t>(images.size());
  }

  void select(const std::vector<int>& numbers) {
    block.selection_list.clear();
    block.selection_list.set_count(static_cast<int>(numbers.size()));
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      const DocumentRecord record = read_document(channels.case_file, numbers[i]);
      SelectionEntry& e = block.selection_list[static_cast<int>(i) + 1];
      e.document_number = static_cast<std::int16_t>(numbers[i]);
      e.serial = static_cast<std::int16_t>(record.serial());
      e.master_index_flag = static_cast<std::int16_t>(record.master_index_flag());
    }
  }

  Chain run() {
    KeywordIndex program(session);
    return program.run();
  }

  // Adds keywords with F1 on the keyword screen.
  ScriptedKeyboard& add_keywords(const std::vector<std::string>& keywords) {
    for (const auto& k : keywords) keys.press_extended(scan::f1).type(k).press_character(keychar::enter);
    return keys;
  }

  // What the printer received, split at CR LF; the last line (after the last CR LF) is kept
  // when it is not empty.
  std::vector<std::string> printed_lines(const std::filesystem::path& file) const {
    std::vector<std::string> lines;
    if (!file_exists(file)) return lines;
    const std::string text = read_file(file);
    std::size_t from = 0;
    for (;;) {
      const std::size_t end = text.find("\r\n", from);
      if (end == std::string::npos) {
        if (from < text.size()) lines.push_back(text.substr(from));
        break;
      }
      lines.push_back(text.substr(from, end - from));
      from = end + 2;
    }
    return lines;
  }
  std::vector<std::string> printed() const { return printed_lines(printer_file()); }

  std::string row(int r) const { return screen.row_text(r); }
  std::string text(int r, int column, int length) const { return screen.text(r, column, length); }

  std::filesystem::path directory;
  Screen screen;
  ScriptedKeyboard keys;
  PollGate gate{keys};
  std::map<std::string, std::string> settings_map;
  SettingReader settings = [this](const std::string& name) -> std::optional<std::string> {
    auto it = settings_map.find(name);
    if (it == settings_map.end()) return std::nullopt;
    return it->second;
  };
  DosPath dos{settings};
  HandOverBlock block = start_up_block();
  Channels channels;
  Session session{.block = block,
                  .channels = channels,
                  .screen = screen,
                  .keyboard = gate,
                  .dos = dos,
                  .settings = settings,
                  .program_directory = directory,
                  .help_page = {},
                  .dictionary_segment = {},
                  .exit_message = {}};
};

// The header lines of a keyword index or vocabulary page, before the run date.
inline std::vector<std::string> header_lines(int page, const std::string& title, int margin = 0) {
  const std::string m(static_cast<std::size_t>(margin), ' ');
  std::string number = std::to_string(page);
  number.insert(0, 3 - number.size(), ' ');
  return {page == 1 ? " " : "\x0C", m + "Page " + number + std::string(20, ' ') + banner_text, m + title,
          m + "CASE SMITH V. JONES" + std::string(54 - 14, ' ') + "Run Date ", m + std::string(79, '=')};
}

}  // namespace vbtx::testing
