#pragma once
// A headless keyword summary installation: a program directory with a case SMITH.CAS of
// written documents DOC1, DOC2, ..., a hand-over block as the report menu hands it over (start
// marker 117, the documents selected), a plain Screen, a ScriptedKeyboard, a control file with
// the print codes "<B>" and "</B>", and the printer going to a file (PRINTER.OUT) whose lines
// the tests read back.
//
// Transcript lines are written as text: words separated by blanks, each word's trailing ".",
// ",", "?" or ":" and a capital first letter going into its digit; "[" and "]" are character
// tokens, and "+" at the start of a line makes an unnumbered line.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "casefile/case_file.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/record_file.h"
#include "platform/screen.h"
#include "selection/hand_over_block.h"
#include "selection/session.h"
#include "setup/control_file.h"
#include "setup/control_file_layout.h"
#include "summary/keyword_summary.h"
#include "support/report_fixture.h"
#include "viewer/document_set.h"
#include "viewer/document_writer.h"

namespace vbtx::testing {

inline DocumentImage make_document(const PageLines& pages, const std::string& witness = "JONES",
                                   int lines_per_page = 25, int first_page = 1) {
  return make_text_document(pages, witness, lines_per_page, first_page, false);
}

class SummaryFixture {
 public:
  SummaryFixture() {
    char pattern[] = "/tmp/vbtx-summary-XXXXXX";
    directory = mkdtemp(pattern);
    session.program_directory = directory;
    settings_map["VBTX_PRINTER"] = "file:" + (directory / "PRINTER.OUT").string();
    block.start_marker = start_marker_files_open;
    block.current_document = 1;
    block.case_title = "SMITH V. JONES";
    block.banner = banner_text;
    block.volume = "1";
    block.form_length = 56;
    block.normal_colours = ColourPair{7, 0};
    ColourTable& c = block.colour_pairs;
    c[ColourElement::master_keyword] = ColourPair{14, 1};
    c[ColourElement::other_keywords] = ColourPair{10, 0};
    c[ColourElement::enhancement] = ColourPair{11, 0};
    c[ColourElement::text_window] = ColourPair{7, 0};
    c[ColourElement::keyword_window] = ColourPair{3, 0};
    c[ColourElement::concordance] = ColourPair{2, 0};
    c[ColourElement::border] = ColourPair{9, 0};
    c[ColourElement::title] = ColourPair{13, 0};
    c[ColourElement::function_strip] = ColourPair{0, 7};
    c[ColourElement::shift_function] = ColourPair{15, 4};
    ControlFileImage image = default_control_file();
    image.set_print_mode_on(3, "<B>");
    image.set_print_mode_off(4, "</B>");
    {
      RecordFile file(path("VBTX.CTL"), control_layout::record_length);
      write_control_file(file, image);
    }
    channels.control_file = RecordFile(path("VBTX.CTL"), control_layout::record_length);
  }
  ~SummaryFixture() {
    channels.close_all();
    std::error_code ec;
    std::filesystem::remove_all(directory, ec);
  }

  std::filesystem::path path(const std::string& name) const { return directory / name; }

  void write_case(const std::vector<DocumentImage>& images) {
    write_case_documents(directory, images);
    channels.case_file = RecordFile(path("SMITH.CAS"), case_layout::record_length);
    select_every_document(block, static_cast<int>(images.size()));
  }

  // Adds an annotation to line `line` of page index `page_index` of DOCn.
  void annotate(int document, int page_index, int line, AnnotationType type, const std::string& text) {
    annotate_document(directory, document, page_index, line, type, text);
  }

  // Keys: Shift+F2, F1 and the keyword with Enter for each text, F10 back to the summary screen.
  ScriptedKeyboard& add_keywords(const std::vector<std::string>& texts) {
    keys.press_extended(scan::shift_f1 + 1);
    for (const std::string& text : texts) {
      keys.press_extended(scan::f1).type(text).press_character(keychar::enter);
    }
    return keys.press_extended(scan::f10);
  }

  // Keys of a copy: F5, the four numbers, the enhancements answer and the line-number answer.
  ScriptedKeyboard& copy(const std::string& start_page, const std::string& start_line, const std::string& stop_page,
                         const std::string& stop_line, char enhancements = '\r', char numbers = 'Y') {
    keys.press_extended(scan::f1 + 4);
    keys.type(start_page).press_character(keychar::enter).type(start_line).press_character(keychar::enter);
    keys.type(stop_page).press_character(keychar::enter).type(stop_line).press_character(keychar::enter);
    return keys.press_character(static_cast<std::uint8_t>(enhancements))
        .press_character(static_cast<std::uint8_t>(numbers));
  }
  ScriptedKeyboard& exit() { return keys.press_extended(scan::f10); }
  ScriptedKeyboard& quit() { return keys.press_extended(scan::shift_f10).type("y"); }

  Chain run() {
    KeywordSummary program(session);
    program.set_run_date("01-02-1993");
    Chain chain = program.run();
    enhancements_after = program.include_enhancements();
    return chain;
  }

  static std::vector<std::string> lines_of(const std::string& bytes) { return crlf_lines(bytes); }
  std::string file_text(const std::string& name) const {
    return file_exists(path(name)) ? read_file(path(name)) : std::string();
  }
  std::vector<std::string> printed() const { return lines_of(file_text("PRINTER.OUT")); }

  std::string row(int r) const { return screen.row_text(r); }
  std::string text(int r, int column, int length) const { return screen.text(r, column, length); }

  std::filesystem::path directory;
  Screen screen;
  ScriptedKeyboard keys;
  std::map<std::string, std::string> settings_map;
  SettingReader reader = [this](const std::string& name) -> std::optional<std::string> {
    auto it = settings_map.find(name);
    if (it == settings_map.end()) return std::nullopt;
    return it->second;
  };
  DosPath dos{reader};
  HandOverBlock block = start_up_block();
  Channels channels;
  Session session{.block = block,
                  .channels = channels,
                  .screen = screen,
                  .keyboard = keys,
                  .dos = dos,
                  .settings = reader,
                  .program_directory = directory,
                  .help_page = {},
                  .dictionary_segment = {},
                  .exit_message = {}};
  char enhancements_after = ' ';
};

// The page header of the summary as the channel writes it for page `page` (margin 0), without
// the form feed of later pages.
inline std::vector<std::string> summary_header(int page, const std::string& witness_line) {
  std::string number = "  " + std::to_string(page);
  return {std::string(9, ' '),
          std::string(23, ' ') + banner_text + std::string(21, ' ') + "Page " + number.substr(number.size() - 3),
          "SUMMARY FILE" + std::string(47, ' ') + "Run Date 01-02-1993",
          "Case SMITH V. JONES",
          witness_line,
          std::string(77, '=')};
}

}  // namespace vbtx::testing
