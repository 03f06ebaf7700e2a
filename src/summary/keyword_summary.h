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
// the labels (the destination among them), and the concordance window takes rows 20 to 24.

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

namespace vbtx {

// One row of the text window: a page heading, a text line of the page or an annotation line
// under a text line.
struct SummaryRow {
  enum class Kind { heading, text, annotation } kind = Kind::text;
  int line_index = -1;  // into PageText::lines for a text row
  int g = 0;            // G of the text line (of the numbered line before an unnumbered one)
  std::string text;     // heading or annotation text
};

struct SummaryPage {
  PageText page;
  std::vector<SummaryRow> rows;
  long page_number = 0;
};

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
  int page_index() const { return top_.page_index; }
  bool on_keyword_screen() const { return keyword_screen_; }
  int text_rows() const { return text_rows_; }
  int right_column() const { return right_column_; }
  const ReportChannel* channel() const { return channel_.get(); }

 private:
  struct Place {
    int page_index = 1;
    int row = 0;
  };

  // --- Start, loop, leaving (keyword_summary.cpp).
  std::optional<Chain> start();
  Chain main_loop();
  bool main_menu(KeyState key);
  void quit_question();
  void leave_to_operating_system();
  KeyState wait_command(int strip);
  void show_strip(int strip);
  void show_message(const std::string& text);
  void tone() { session_.screen.tone(260, 2); }
  ColourPair colour(ColourElement element) const;
  ColourPair normal() const;
  // A line-entry field at (row, column); nothing on Esc. `key` is the key state that ended it.
  std::optional<std::string> read_field(int row, int column, int width, KeyState* key = nullptr,
                                        const std::string& preset = {}, bool edit_shown = false);
  Key wait_key_at(int row, int column);

  // --- Documents and keywords (summary_document.cpp).
  bool load_document(int position);
  void next_document(int step);
  int document_key() const { return session_.block.current_document; }
  const DocumentHeader& header() const { return document_->header(); }
  int page_count() const { return static_cast<int>(header().page_count()); }
  void extract_hits();
  SearchScope search_scope() const;
  void keywords_from_block();
  void keywords_to_block();
  PageHeaderText page_header_text() const;

  // --- Summary screen (summary_screen.cpp).
  void summary_screen();
  void enter_summary_screen();
  void draw_summary_screen();
  void draw_text_window();
  void draw_row(int screen_row, const SummaryPage& page, const SummaryRow& row);
  void draw_keyword_window();
  void draw_concordance_window();
  const SummaryPage& page_view(int page_index);
  std::optional<Place> next_place(Place p);
  std::optional<Place> previous_place(Place p);
  std::vector<std::pair<Place, const SummaryRow*>> window_rows();
  void scroll_lines(int rows);
  void go_to_page(long page_number);
  void go_to_line(int g);
  void goto_prompt();
  void next_keyword_hit();
  void go_to_concordance_entry();
  void move_concordance(int step);
  void change_keyword(int number);
  int current_line();
  int text_top() const { return 3; }

  // --- Keyword list screen (summary_keywords.cpp).
  void keyword_list_screen();
  void draw_keyword_list_screen();
  void draw_keyword_row(int number);
  bool search_entry(int number);
  bool add_keyword(std::string text);
  void add_word_command();
  void delete_keyword_command();
  void clear_keywords_command();
  void save_keywords_command();
  void load_keywords_command();
  void edit_keyword_command();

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
  Console console_;
  FieldEditor field_;
  ScreenStack stack_;
  std::unique_ptr<ReportChannel> channel_;
  std::string run_date_;

  std::unique_ptr<Document> document_;
  std::filesystem::path document_base_;
  std::string case_title_;
  bool has_video_ = false;
  KeywordList keywords_;
  char include_enhancements_ = 'Y';

  // The hit-word list (every keyword's matched words) and the hit-line list (the current
  // keyword's lines in the current document).
  std::vector<MatchedWord> hit_words_;
  std::set<int> document_hit_words_;   // word numbers of the hit-word list in this document
  std::set<int> current_words_;        // the current keyword's words in this document
  std::vector<std::int16_t> hit_lines_;
  std::set<std::int16_t> hit_line_set_;

  bool keyword_window_ = true;
  bool concordance_window_ = true;
  int text_rows_ = 17;
  int right_column_ = 67;
  bool keyword_screen_ = false;
  std::optional<Chain> leave_;

  Place top_;
  int current_g_ = 0;
  int selected_entry_ = 1;
  int concordance_first_row_ = 0;
  std::map<int, SummaryPage> pages_;
};

}  // namespace vbtx
