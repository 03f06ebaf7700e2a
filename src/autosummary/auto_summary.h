#pragma once
// VBTX009, the auto-summary program: one object per run. Its screen (auto_summary_screen.h)
// edits the keyword list, chooses the destination, the report format, the line limit and the
// Q&A context option; F7 writes the report of the chosen format through the report channel:
// - DOC by KEY, KEY by DOC, DOC by PAG: a window of transcript text around every hit of
//   every keyword in every selected document (keyword_reports.cpp);
// - ALPHA SMRY, DATE SMRY, PAGE SMRY: the issue lines that carry notes, grouped by issue
//   text, by a date in the issue, or in page order, each note with the passages it cites
//   (issue_summaries.cpp).
// Run-time errors that no operation recovers from reach the error report of run(), which
// offers to restart the program (a chain to itself) or to end the system.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "autosummary/auto_summary_screen.h"
#include "autosummary/issue_text.h"
#include "autosummary/report_sink.h"
#include "autosummary/transcript_tokens.h"
#include "casefile/case_file.h"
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

namespace vbtx {

// The report formats as the screen shows them (10 characters each).
namespace report_format {
inline constexpr const char* doc_by_key = "DOC by KEY";
inline constexpr const char* doc_by_page = "DOC by PAG";
inline constexpr const char* key_by_doc = "KEY by DOC";
inline constexpr const char* alpha_summary = "ALPHA SMRY";
inline constexpr const char* date_summary = "DATE  SMRY";
inline constexpr const char* page_summary = "PAGE  SMRY";
}  // namespace report_format

// How the auto-summary's keyword list editor differs from the others: its own labels on
// row 25 and rows of the keyword alone.
KeywordEditorStyle auto_summary_editor_style();

// The message of VBTX009's error table for an error number.
std::string auto_summary_error_message(int error_number);

class AutoSummary {
 public:
  explicit AutoSummary(Session& session);
  ~AutoSummary();

  Chain run();

  // --- Values tests look at.
  const std::string& format() const { return format_; }
  int line_limit() const { return line_limit_; }
  bool qa_context() const { return qa_context_; }
  const KeywordList& keywords() const { return keywords_; }
  ReportChannel& channel() { return *channel_; }

  // --- The frame the screen works in: the parts it uses, the settings, the current
  // document, the report and leaving (auto_summary.cpp).
  Session& session() { return session_; }
  ProgramContext& context() { return context_; }
  KeywordListEditor& editor() { return editor_; }
  KeywordList& keyword_list() { return keywords_; }
  ColourPair colour(ColourElement element) const { return context_.colour(element); }
  ColourPair normal() const { return context_.normal(); }
  std::optional<std::string> read_field(int row, int column, int width, const std::string& preset = {},
                                        bool edit_shown = false, bool digits = false) {
    return context_.read_field(row, column, width, FieldRequest{preset, edit_shown, ' ', digits});
  }
  const DocumentRecord& current_record() const { return current_record_; }
  void show_current_document(const DocumentRecord& record);
  // Moves the current keyword to `number` and redraws the two rows that change.
  void move_pointer(int number);
  void set_format(std::string format) { format_ = std::move(format); }
  // The line limit and the Q&A context are kept in the case header as soon as they change.
  void set_line_limit(int limit) {
    line_limit_ = limit;
    store_settings();
  }
  void set_qa_context(bool qa_context) {
    qa_context_ = qa_context;
    store_settings();
  }
  void print_report();  // F7
  // F10: the report file closed, the keywords handed over, the report menu next.
  void leave_for_report_menu();
  bool leaving() const { return leave_.has_value(); }

 private:
  friend class AutoSummarySink;

  // A selected document opened for a report.
  struct OpenDocument {
    int position = 0;
    DocumentRecord record;
    std::filesystem::path base;
    std::unique_ptr<Document> document;
    TranscriptTokens tokens;
  };

  // --- Frame (auto_summary.cpp).
  Chain main_loop();
  // The first selected document becomes the current one (an empty record when it cannot be
  // read).
  void select_first_document();
  void load_settings();
  void store_settings();
  void keywords_from_block();
  void keywords_to_block();
  SearchScope selection_scope() const;
  SearchDocument search_document(int position) const;

  // --- Keyword list editor (keyword_editor.cpp).
  KeywordEditorHooks keyword_hooks();
  bool search_all(int number);

  // --- Reports.
  void keyword_report();
  void issue_summaries();
  void end_of_report();
  bool esc_pressed() { return keyboard_.esc_pressed(); }

  // keyword_reports.cpp
  std::optional<OpenDocument> open_document(int position);  // nothing: NOT FOUND line written
  void cover_page();
  void document_heading(const OpenDocument& document);
  // The notice of a document whose dictionary cannot be loaded: missing, or (with the error)
  // there but unreadable.
  void not_found_line(int position, std::optional<int> read_error = std::nullopt);
  struct KeywordSearch {
    std::vector<std::int16_t> entries;
    std::set<int> hit_words;
    bool too_many = false;
    // DOC by PAG: each keyword of the list with its own entries, so that a passage is headed
    // by the keywords that hit inside it.
    std::vector<std::pair<std::string, std::vector<std::int16_t>>> keyword_entries;
  };
  KeywordSearch search_in_document(const OpenDocument& document, const std::string& keyword);
  void too_many_message(const OpenDocument& document, const std::string& keyword, bool doc_by_page);
  // Prints the hits of one keyword's (or a document's combined) list; false after Esc.
  bool print_hits(const OpenDocument& document, const std::string& keyword, const KeywordSearch& search,
                  bool page_test);
  bool print_hit(const OpenDocument& document, const std::string& keyword, const KeywordSearch& search,
                 std::size_t index);
  bool doc_by_key();
  bool key_by_doc();
  bool doc_by_page();

  // issue_summaries.cpp
  bool collect_issues(const std::string& pattern, SummaryFormat format, class SummaryWorkFile& work);
  bool print_summary(SummaryFormat format, class SummaryWorkFile& work);
  void summary_page_header();
  bool cited_passage(const std::string& note_line, const OpenDocument& document);
  std::optional<OpenDocument> summary_document(int position);

  Session& session_;
  EscWatchKeyboard keyboard_;
  ProgramContext context_;
  // The context's field editor, under the name the report writers use.
  FieldEditor& field_;
  std::unique_ptr<ReportChannel> channel_;
  std::unique_ptr<ReportSink> sink_;

  KeywordList keywords_;
  KeywordListEditor editor_;
  std::string format_ = report_format::doc_by_key;
  int line_limit_ = 10;
  bool qa_context_ = true;
  DocumentRecord current_record_;

  // Keyword reports.
  std::int16_t last_window_end_ = -32700;
  std::string current_keyword_;

  // Issue summaries.
  bool summary_header_mode_ = false;
  bool citing_ = false;
  int summary_page_ = 0;
  bool summary_written_ = false;  // an earlier keyword's summary is on the page
  std::string summary_witness_;
  std::string summary_volume_;

  std::optional<Chain> leave_;
  AutoSummaryScreen screen_;
};

class AutoSummaryProgram final : public Program {
 public:
  std::string_view name() const override { return program_name::auto_summary; }
  Chain run(Session& session) override;
};

}  // namespace vbtx
