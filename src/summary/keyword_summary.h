#pragma once
// VBTX006, the keyword summary by cut and paste: one object per run of the program.
//
// The user searches the selected documents with the keywords of the keyword list, looks at
// each occurrence on the summary screen (a text screen like the viewer's, with the keyword and
// concordance windows) and copies chosen page and line ranges, each headed by its keyword and
// source, into the summary report, which goes to the printer or into a report file through
// the report channel. Notes typed by the user go into the summary between the passages.
//
// Screens: the summary screen (strip 2) and the keyword list screen with its editor (strip 1);
// Shift+F1, Shift+F2, Shift+F4 and Shift+F10 form the main menu (strip 0). The program leaves
// by F10 (the last page ejected, then the report menu VBTX003), by a confirmed QUIT (the
// operating system, the last page not ejected), by the error report, or after "PRINTER NOT
// INSTALLED" (the report menu). The keyword list passes to the next program in the hand-over
// block only; SYSTEM.KWL is not written.
//
// The text window of this program lies in rows 3 to rows + 2: rows 1 and 2 hold the title and
// the labels (the destination among them), and the concordance window takes rows 20 to 24
// (summary_text_layout()).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/console.h"
#include "printing/report_channel.h"
#include "screen/edit_field.h"
#include "screen/esc_watch_keyboard.h"
#include "screen/saved_screens.h"
#include "selection/hand_over_block.h"
#include "selection/program.h"
#include "selection/session.h"
#include "setup/colour_pair.h"
#include "viewer/document_set.h"
#include "viewer/keyword_list.h"
#include "viewer/search.h"
#include "viewer/ui/keyword_list_editor.h"
#include "viewer/ui/program_context.h"
#include "viewer/ui/transcript_window.h"

namespace vbtx {

// The range and the answers of one copy.
struct CopyRange {
  long start_page = 0;
  int start_line = 0;
  long stop_page = 0;
  int stop_line = 0;
  int start_position = 0;  // G - 32000 of the first line
  int stop_position = 0;   // G - 32000 of the last line
  bool video = false;
  bool line_numbers = true;
};

// Where the summary screen places the transcript window and its prompts.
TranscriptLayout summary_text_layout();
// How the keyword summary's keyword list editor differs from the others.
KeywordEditorStyle summary_keyword_style();

class KeywordSummary {
 public:
  explicit KeywordSummary(Session& session);
  ~KeywordSummary();

  // Runs the program to its end, the error report included.
  Chain run();

  // The run date of the page headers (tests fix it; the date of today otherwise).
  void set_run_date(std::string date) { run_date_ = std::move(date); }

  // --- Values tests look at.
  const KeywordList& keywords() const { return keywords_; }
  char include_enhancements() const { return include_enhancements_; }
  int page_index() const { return window_.page_index(); }
  bool on_keyword_screen() const { return keyword_screen_; }
  int text_rows() const { return window_.text_rows(); }
  int right_column() const { return window_.right_column(); }
  const ReportChannel* channel() const { return channel_.get(); }

 private:
  // --- Start, loop, leaving (keyword_summary.cpp).
  std::optional<Chain> start();
  Chain main_loop();
  bool main_menu(KeyState key);
  void quit_question();
  void leave_to_operating_system();
  KeyState wait_command(int strip);
  void show_strip(int strip);
  void show_message(const std::string& text) { context_.show_message(text); }
  void tone() { context_.tone(); }
  ColourPair colour(ColourElement element) const { return context_.colour(element); }
  ColourPair normal() const { return context_.normal(); }
  // A line-entry field at (row, column); nothing on Esc. `key` is the key state that ended it.
  std::optional<std::string> read_field(int row, int column, int width, KeyState* key = nullptr,
                                        const std::string& preset = {}, bool edit_shown = false) {
    return context_.read_field(row, column, width, FieldRequest{preset, edit_shown, ' ', false, key});
  }
  Key wait_key_at(int row, int column) { return context_.wait_key_at(row, column); }

  // --- Documents and keywords (summary_document.cpp).
  bool load_document(int position);
  void next_document(int step);
  int document_key() const { return session_.block.current_document; }
  const DocumentHeader& header() const { return document_->header(); }
  int page_count() const { return static_cast<int>(header().page_count()); }
  void extract_hits() { window_.extract_hits(); }
  SearchScope search_scope() const;
  void keywords_from_block();
  void keywords_to_block();
  PageHeaderText page_header_text() const;

  // --- Summary screen (summary_screen.cpp).
  void summary_screen();
  void enter_summary_screen();
  void draw_summary_screen();

  // --- Keyword list screen (summary_keywords.cpp).
  void keyword_list_screen();
  void draw_keyword_list_screen();
  KeywordEditorHooks keyword_hooks();
  bool search_entry(int number);

  // --- Copy and note (summary_copy.cpp, summary_note.cpp).
  void copy_command();
  std::optional<CopyRange> copy_prompt();
  std::optional<std::string> read_range_number(int column, int width, bool& abandon);
  void write_block(const CopyRange& range);
  void write_line_annotations(int g, int flags);
  void note_command();
  std::optional<std::string> note_editor();
  void write_note(const std::string& note);

  Session& session_;
  EscWatchKeyboard keyboard_;
  ProgramContext context_;
  std::unique_ptr<ReportChannel> channel_;
  std::string run_date_;

  std::unique_ptr<Document> document_;
  std::filesystem::path document_base_;
  std::string case_title_;
  bool has_video_ = false;
  KeywordList keywords_;
  char include_enhancements_ = 'Y';
  // The text, keyword and concordance windows: the hit-word list of every keyword in this
  // document and the hit-line list of the current keyword are its hits().
  TranscriptWindow window_;
  KeywordListEditor editor_;

  bool keyword_screen_ = false;
  std::optional<Chain> leave_;
};

}  // namespace vbtx
