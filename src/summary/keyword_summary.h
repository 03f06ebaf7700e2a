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
#include <memory>
#include <optional>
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
#include "summary/summary_keywords.h"
#include "summary/summary_screen.h"
#include "viewer/document_set.h"
#include "viewer/keyword_list.h"
#include "viewer/search.h"
#include "viewer/ui/keyword_list_editor.h"
#include "viewer/ui/program_context.h"
#include "viewer/ui/transcript_window.h"

namespace vbtx {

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
  char include_enhancements() const { return summary_screen_.copy().include_enhancements(); }
  int page_index() const { return window_.page_index(); }
  bool on_keyword_screen() const { return keyword_screen_; }
  int text_rows() const { return window_.text_rows(); }
  int right_column() const { return window_.right_column(); }
  const ReportChannel* channel() const { return channel_.get(); }

  // --- The frame the screens work in: the parts they share, which screen is in front, the
  // main menu and row 25.
  Session& session() { return session_; }
  ProgramContext& context() { return context_; }
  EscWatchKeyboard& keyboard() { return keyboard_; }
  TranscriptWindow& window() { return window_; }
  KeywordListEditor& editor() { return editor_; }
  KeywordList& keyword_list() { return keywords_; }
  Document* document() { return document_.get(); }
  const DocumentHeader& header() const { return document_->header(); }
  const std::filesystem::path& document_base() const { return document_base_; }
  bool has_video() const { return has_video_; }
  ReportChannel* report_channel() { return channel_.get(); }
  const std::string& case_title() const { return case_title_; }
  // The page header texts of the current document.
  PageHeaderText page_header_text() const;
  // True while the keyword list screen (or the summary screen) is in front and the program
  // is not leaving.
  bool keyword_screen_in_front() const { return keyword_screen_ && !leave_; }
  bool summary_screen_in_front() const { return !keyword_screen_ && !leave_; }
  void bring_keyword_screen_to_front(bool keyword_screen) { keyword_screen_ = keyword_screen; }
  bool leaving() const { return leave_.has_value(); }
  void leave(Chain chain) { leave_ = std::move(chain); }
  bool main_menu(KeyState key);
  KeyState wait_command(int strip);
  void show_strip(int strip);
  void next_document(int step);
  void extract_hits() { window_.extract_hits(); }
  void keywords_to_block();

 private:
  // --- Start, loop, leaving (keyword_summary.cpp).
  std::optional<Chain> start();
  Chain main_loop();
  void quit_question();
  void leave_to_operating_system();
  void show_message(const std::string& text) { context_.show_message(text); }
  void tone() { context_.tone(); }
  ColourPair colour(ColourElement element) const { return context_.colour(element); }
  ColourPair normal() const { return context_.normal(); }

  // --- Documents and keywords (summary_document.cpp).
  bool load_document(int position);
  int document_key() const { return session_.block.current_document; }
  SearchScope search_scope() const;
  void keywords_from_block();
  bool search_entry(int number);
  KeywordEditorHooks keyword_hooks();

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
  // The text, keyword and concordance windows: the hit-word list of every keyword in this
  // document and the hit-line list of the current keyword are its hits().
  TranscriptWindow window_;
  KeywordListEditor editor_;

  // The two screens; keyword_screen_ says which one is in front.
  SummaryScreen summary_screen_;
  SummaryKeywordScreen keyword_list_screen_;
  bool keyword_screen_ = false;
  std::optional<Chain> leave_;
};

}  // namespace vbtx
