#pragma once
// A headless auto-summary installation: a program directory with a case SMITH.CAS of written
// documents DOC1, DOC2, ..., a hand-over block as the selection menu leaves it (start marker
// 117, the documents selected), a plain Screen, a ScriptedKeyboard and the printer going to a
// file (VBTX_PRINTER=file:PRINTER.OUT) whose lines the tests read back.
//
// Transcript lines are written as text: words separated by blanks, each word's trailing
// ".", ",", "?" or ":" and a capital first letter going into its digit; "Q." and "A." become
// the designator characters q and a, "[" and "]" characters, "+" at the start of a line an
// unnumbered (extra) line.

#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "autosummary/auto_summary.h"
#include "casefile/case_file.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/record_file.h"
#include "platform/screen.h"
#include "selection/hand_over_block.h"
#include "selection/session.h"
#include "support/report_fixture.h"
#include "viewer/document_set.h"
#include "viewer/document_writer.h"

namespace vbtx::testing {

inline DocumentImage make_document(const PageLines& pages, const std::string& witness = "JONES",
                                   int lines_per_page = 25, int first_page = 1) {
  return make_text_document(pages, witness, lines_per_page, first_page, true);
}

class AutoSummaryFixture {
 public:
  AutoSummaryFixture() {
    char pattern[] = "/tmp/vbtx-autosummary-XXXXXX";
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
    c[ColourElement::title] = ColourPair{13, 0};
    c[ColourElement::function_strip] = ColourPair{0, 7};
  }
  ~AutoSummaryFixture() {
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

  void set_keywords(const std::vector<std::string>& texts) {
    block.keyword_count = static_cast<std::int16_t>(texts.size());
    block.current_keyword = 1;
    for (std::size_t i = 0; i < texts.size(); ++i) block.keyword_texts[i + 1] = texts[i];
  }

  void set_case_settings(int line_limit, bool qa) {
    CaseHeader header = read_case_header(channels.case_file);
    header.set_line_limit(line_limit);
    header.set_qa_context_flag(qa ? 1 : 0);
    write_case_header(channels.case_file, header);
  }

  // Chooses entry `n` of the format menu: F8, Down n - 1 times, Enter.
  ScriptedKeyboard& choose_format(int n) {
    keys.press_extended(scan::f1 + 7);
    for (int i = 1; i < n; ++i) keys.press_extended(scan::down);
    return keys.press_character(keychar::enter);
  }
  ScriptedKeyboard& print() { return keys.press_extended(scan::f1 + 6); }
  ScriptedKeyboard& exit() { return keys.press_extended(scan::f10); }

  Chain run() {
    AutoSummary program(session);
    program.channel().set_run_date("01-02-1993");
    Chain chain = program.run();
    line_limit_after = program.line_limit();
    qa_after = program.qa_context();
    return chain;
  }

  // The printer's output as lines (split at CR LF).
  std::vector<std::string> printed() const {
    if (!file_exists(path("PRINTER.OUT"))) return {};
    return crlf_lines(read_file(path("PRINTER.OUT")));
  }
  std::string printed_text() const {
    return file_exists(path("PRINTER.OUT")) ? read_file(path("PRINTER.OUT")) : std::string();
  }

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
  int line_limit_after = -1;
  bool qa_after = false;
};

// The lines of `all` from the first one equal to `first`, `count` of them.
inline std::vector<std::string> lines_from(const std::vector<std::string>& all, const std::string& first,
                                           std::size_t count) {
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == first) {
      return std::vector<std::string>(all.begin() + static_cast<long>(i),
                                      all.begin() + static_cast<long>(std::min(all.size(), i + count)));
    }
  }
  return {};
}

}  // namespace vbtx::testing
