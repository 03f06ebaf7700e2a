#pragma once
// VBTX002, the interactive viewer: one object per run of the program. It loads the current
// document of the selection, shows it on the text screen and lets the user move between the
// text, keyword list, concordance and dictionary screens; the Shift+F1 to Shift+F10 keys form
// the main menu on every screen. The program leaves by chaining to the report menu or the
// selection menu, or ends the system.
//
// The state of the screens lives in this object; what other programs need (the keyword list,
// the current document, the start marker) is written back into the hand-over block before the
// program leaves. Run-time errors that no operation recovers from itself reach the error
// report of run(), which offers to restart the viewer at step 2 of its start or to abort.

#include <chrono>
#include <filesystem>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen/edit_field.h"
#include "screen/saved_screens.h"
#include "screen/screen_routines.h"
#include "selection/program.h"
#include "selection/hand_over_block.h"
#include "selection/session.h"
#include "setup/colour_pair.h"
#include "platform/memory_headroom.h"
#include "viewer/app/note_buffer.h"
#include "viewer/app/viewer_strips.h"
#include "viewer/document_set.h"
#include "viewer/keyword_list.h"
#include "viewer/search.h"

namespace vbtx {

// A keyboard in front of the session's keyboard that, while `catching` is on, takes the digits
// typed on the text screen without handing them to the field editor: up to two digits are kept
// in `digits`, and a third digit ends the wait as Enter would. Every other key passes.
class DigitCatcher final : public Keyboard {
 public:
  explicit DigitCatcher(Keyboard& inner) : inner_(inner) {}
  Key read_key(std::chrono::milliseconds wait) override;
  ShiftState shift_state() override { return inner_.shift_state(); }

  bool catching = false;
  std::string digits;

 private:
  Keyboard& inner_;
};

// One row of the text window: a page heading, a text line of the page or an annotation line
// under a text line.
struct ViewRow {
  enum class Kind { heading, text, annotation } kind = Kind::text;
  int line_index = -1;  // into PageText::lines for a text row
  int g = 0;            // G of the text line (of the numbered line before an unnumbered one)
  std::string text;     // heading or annotation text
};

// A page of the current document laid out for the text window.
struct PageView {
  PageText page;
  std::vector<ViewRow> rows;
  long page_number = 0;
};

class Viewer {
 public:
  explicit Viewer(Session& session);
  ~Viewer();

  // Runs the program to its end, the error report and its restarts included.
  Chain run();

  // --- Values tests look at.
  ViewerScreen screen_in_front() const { return screen_; }
  bool summarization_mode() const { return summarization_; }
  const KeywordList& keywords() const { return keywords_; }
  int page_index() const { return top_.page_index; }
  int text_rows() const { return text_rows_; }
  int right_column() const { return right_column_; }

  // Where Add Wrd learns how much memory can still be had (available_memory by default); a
  // test puts a figure of its own in.
  void set_memory_probe(std::function<std::uint64_t()> probe) { memory_probe_ = std::move(probe); }

 private:
  friend class ViewerTestAccess;

  // A place in the continuous text: a page and a row of its view.
  struct Place {
    int page_index = 1;
    int row = 0;
    friend bool operator==(const Place&, const Place&) = default;
  };

  // --- Start, loop and leaving (viewer.cpp).
  std::optional<Chain> start();  // steps 2-7 of the start; a chain when the viewer must end
  Chain main_loop();
  bool main_menu(KeyState key);  // true when the key was a main-menu key it handled
  void leave(Chain chain, bool selection_menu);
  void quit_question();
  KeyState wait_command(int strip, bool esc_allowed);
  void show_strip(int strip);
  void show_message(const std::string& text, ColourPair colours);
  void tone() { session_.screen.tone(260, 2); }
  ColourPair colour(ColourElement element) const;
  ColourPair normal() const;
  void draw_case_header(int witness_column);
  // Reads a text field at (row, column) of `width` characters with Esc allowed; nothing on
  // Esc. With `edit_shown` the preset text is edited in place (entry mode 2).
  std::optional<std::string> read_field(int row, int column, int width, const std::string& preset = {},
                                        bool edit_shown = false);

  // --- Documents (viewer_document.cpp).
  bool load_document(int position);  // false when the dictionary could not be loaded
  void next_document(int step);
  void document_changed();
  int document_key() const { return session_.block.current_document; }
  const DocumentHeader& header() const { return document_->header(); }
  int page_count() const { return static_cast<int>(header().page_count()); }
  void extract_hits();
  SearchScope search_scope() const;
  void keywords_from_block();
  void keywords_to_block();
  void write_system_keyword_list();

  // --- Text screen (text_screen.cpp).
  void text_screen();
  void draw_text_screen();
  void draw_text_window();
  void draw_view_row(int screen_row, const PageView& view, const ViewRow& row);
  void draw_keyword_window();
  void draw_page_range();  // first and last page at row 2, column 69
  void draw_concordance_window();
  const PageView& page_view(int page_index);
  std::optional<Place> next_place(Place p);
  std::optional<Place> previous_place(Place p);
  std::vector<std::pair<Place, const ViewRow*>> window_rows();
  void go_to_page(long page_number);
  void go_to_line(int g);
  void goto_prompt();
  void scroll_down();
  void scroll_up();
  void next_keyword_hit();
  void go_to_concordance_entry();
  void move_concordance(int step);
  void change_keyword(int number);
  void show_help_page();
  int current_line();
  bool line_is_visible(int g);
  void invalidate_pages() { pages_.clear(); }
  // The views built again for a new width of the text window, the top row kept.
  void rebuild_page_views();

  // --- Keyword list screen (keyword_screen.cpp).
  void keyword_screen();
  void draw_keyword_screen();
  void draw_keyword_row(int number);
  bool add_keyword(std::string text);  // as Add Wrd steps 4 to 7
  bool search_entry(int number);
  void add_word_command();
  void delete_keyword_command();
  void clear_keywords_command();
  void save_keywords_command();
  void load_or_erase_command(bool erase);
  void edit_keyword_command();

  // --- Concordance screen (concordance_screen.cpp).
  void concordance_screen();
  void draw_concordance_screen();
  void draw_concordance(int top_row, int rows, int& first_row_shown);

  // --- Dictionary screen (dictionary_screen.cpp).
  void dictionary_screen();
  void draw_dictionary_screen();
  void dictionary_enter();
  void dictionary_search(bool more);
  void draw_dictionary_list();
  void draw_dictionary_pointer(bool taken);
  void dictionary_select();

  // --- Annotations (annotation_commands.cpp, note_editor.cpp).
  void annotation_command(int function_key);
  void show_annotation_prompt(int function_key);
  std::optional<long> read_number(int column, int width, bool& esc);
  std::optional<std::pair<long, int>> read_target(bool page_only, int column);
  std::optional<int> target_g(long page, int line);
  void mark_command(char action, int g);
  void xref_command(char action, int g);
  void issue_command(char action, int g);
  void note_command(char action, int g);
  void copy_command(AnnotationType type);
  void replace_command(AnnotationType type);
  std::optional<std::string> read_bracket_text(const std::string& preset, bool edit);
  bool note_editor(std::string& text, int g);
  void cut_and_paste(NoteBuffer& buffer);
  void after_annotation(int g);
  void refuse() { tone(); }

  // --- Video (video_link.cpp).
  void video_setup();
  bool video_offered() const { return video_allowed_ && has_video_; }
  void run_video(bool final_call);

  Session& session_;
  DigitCatcher digit_keyboard_;
  Console console_;
  FieldEditor field_;
  ScreenStack stack_;
  HelpPage help_;

  std::unique_ptr<Document> document_;
  std::filesystem::path document_base_;  // host path of the current document's base name
  std::string document_base_name_;       // the base name as the case file gives it (B:\DEPO\SMITH)
  std::string case_title_;
  KeywordList keywords_;
  std::vector<std::int16_t> current_hits_;  // lines of the current keyword in this document
  std::set<int> current_words_;             // its word numbers in this document
  std::set<int> other_words_;               // word numbers of any keyword in this document
  std::set<std::int16_t> current_hit_set_;

  ViewerScreen screen_ = ViewerScreen::text;
  bool keyword_window_ = true;
  bool concordance_window_ = true;
  int text_rows_ = 17;
  int right_column_ = 67;
  bool summarization_ = true;
  std::optional<Chain> leave_;
  std::function<std::uint64_t()> memory_probe_ = available_memory;

  // Text screen position.
  Place top_;
  int current_g_ = 0;          // the line of the last hit visited, 0 for none
  int selected_entry_ = 1;     // selected concordance entry, from 1
  int concordance_first_row_ = 0;
  int concordance_screen_first_row_ = 0;
  std::map<int, PageView> pages_;

  // Dictionary screen.
  struct DictionaryEntry {
    int word = 0;
    int count = 0;
  };
  std::string pattern_;
  int pattern_mode_ = 0;
  bool occurrence_switch_ = false;
  std::vector<DictionaryEntry> dictionary_list_;
  // Whether a search has filled the list since the screen was entered: until then the list
  // area stays empty rather than saying that nothing matched.
  bool dictionary_searched_ = false;
  long continuation_ = 0;
  int pointer_ = 1;

  // Video link.
  bool video_allowed_ = false;
  bool has_video_ = false;
  bool video_used_ = false;
  int video_calls_ = 0;
  int last_scroll_ = 0;  // +1 down, -1 up, 0 none
};

// The VBTX002 program of the suite.
class ViewerProgram final : public Program {
 public:
  std::string_view name() const override { return program_name::viewer; }
  Chain run(Session& session) override;
};

}  // namespace vbtx
