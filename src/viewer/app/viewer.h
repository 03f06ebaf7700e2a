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
#include "viewer/app/memory_headroom.h"
#include "viewer/app/viewer_strips.h"
#include "viewer/document_set.h"
#include "viewer/keyword_list.h"
#include "viewer/search.h"
#include "viewer/ui/dictionary_screen.h"
#include "viewer/ui/keyword_list_editor.h"
#include "viewer/ui/program_context.h"
#include "viewer/ui/transcript_window.h"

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
  int page_index() const { return window_.page_index(); }
  int text_rows() const { return window_.text_rows(); }
  int right_column() const { return window_.right_column(); }

  // Where Add Wrd learns how much memory can still be had (available_memory by default); a
  // test puts a figure of its own in.
  void set_memory_probe(std::function<std::uint64_t()> probe) { memory_probe_ = std::move(probe); }

 private:
  friend class ViewerTestAccess;

  // --- Start, loop and leaving (viewer.cpp).
  std::optional<Chain> start();  // steps 2-7 of the start; a chain when the viewer must end
  Chain main_loop();
  bool main_menu(KeyState key);  // true when the key was a main-menu key it handled
  void leave(Chain chain, bool selection_menu);
  void quit_question();
  KeyState wait_command(int strip, bool esc_allowed);
  void show_strip(int strip);
  void show_message(const std::string& text, ColourPair colours) { context_.show_message(text, colours); }
  void tone() { context_.tone(); }
  ColourPair colour(ColourElement element) const { return context_.colour(element); }
  ColourPair normal() const { return context_.normal(); }
  void draw_case_header(int witness_column);
  // Reads a text field at (row, column) of `width` characters with Esc allowed; nothing on
  // Esc. With `edit_shown` the preset text is edited in place (entry mode 2).
  std::optional<std::string> read_field(int row, int column, int width, const std::string& preset = {},
                                        bool edit_shown = false) {
    return context_.read_field(row, column, width, FieldRequest{preset, edit_shown});
  }

  // --- Documents (viewer_document.cpp).
  bool load_document(int position);  // false when the dictionary could not be loaded
  void next_document(int step);
  int document_key() const { return session_.block.current_document; }
  const DocumentHeader& header() const { return document_->header(); }
  int page_count() const { return static_cast<int>(header().page_count()); }
  void extract_hits() { window_.extract_hits(); }
  SearchScope search_scope() const;
  void keywords_from_block();
  void keywords_to_block();
  void write_system_keyword_list();

  // --- Text screen (text_screen.cpp).
  void text_screen();
  void draw_text_screen();
  void show_help_page();
  void go_to_page(long page_number) { window_.go_to_page(page_number); }

  // --- Keyword list screen (keyword_screen.cpp).
  void keyword_screen();
  void draw_keyword_screen();
  KeywordEditorHooks keyword_hooks();
  bool add_keyword(std::string text) { return editor_.add_keyword(std::move(text)); }  // Add Wrd steps 4 to 7
  bool search_entry(int number);

  // --- Concordance screen (concordance_screen.cpp).
  void concordance_screen();
  void draw_concordance_screen();
  void draw_concordance(int top_row, int rows, int& first_row_shown);

  // --- Dictionary screen (dictionary_screen.cpp).
  void dictionary_screen();
  DictionaryScreenHooks dictionary_hooks();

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
  void after_annotation(int g);
  void refuse() { tone(); }

  // --- Video (video_link.cpp).
  void video_setup();
  bool video_offered() const { return video_allowed_ && has_video_; }
  void run_video(bool final_call);

  Session& session_;
  DigitCatcher digit_keyboard_;
  ProgramContext context_;
  HelpPage help_;

  std::unique_ptr<Document> document_;
  std::filesystem::path document_base_;  // host path of the current document's base name
  std::string case_title_;
  KeywordList keywords_;
  TranscriptWindow window_;
  KeywordListEditor editor_;
  DictionaryScreen dictionary_;

  ViewerScreen screen_ = ViewerScreen::text;
  bool summarization_ = true;
  std::optional<Chain> leave_;
  std::function<std::uint64_t()> memory_probe_ = available_memory;

  // Video link.
  bool video_allowed_ = false;
  bool has_video_ = false;
  bool video_used_ = false;
  int video_calls_ = 0;
};

// Where the viewer's text screen places the transcript window and its prompts, and how its
// keyword list editor differs from the others.
TranscriptLayout viewer_text_layout();
KeywordEditorStyle viewer_keyword_style();

// The VBTX002 program of the suite.
class ViewerProgram final : public Program {
 public:
  std::string_view name() const override { return program_name::viewer; }
  Chain run(Session& session) override;
};

}  // namespace vbtx
