#pragma once
// VBTX002, the interactive viewer: one object per run of the program. It loads the current
// document of the selection, shows it on the text screen and lets the user move between the
// text, keyword list, concordance and dictionary screens; the Shift+F1 to Shift+F10 keys form
// the main menu on every screen. The program leaves by chaining to the report menu or the
// selection menu, or ends the system.
//
// The program holds the parts its screens share (the transcript window, the keyword list and
// its editor, the dictionary screen, the current document) and the screens themselves, each
// an object with its own state, a draw and its keys; what other programs need (the keyword
// list, the current document, the start marker) is written back into the hand-over block
// before the program leaves. Run-time errors that no operation recovers from itself reach the error
// report of run(), which offers to restart the viewer at step 2 of its start or to abort.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/memory_headroom.h"
#include "platform/screen.h"
#include "screen/edit_field.h"
#include "screen/saved_screens.h"
#include "screen/screen_routines.h"
#include "selection/hand_over_block.h"
#include "selection/program.h"
#include "selection/session.h"
#include "setup/colour_pair.h"
#include "viewer/app/concordance_screen.h"
#include "viewer/app/dictionary_screen.h"
#include "viewer/app/keyword_screen.h"
#include "viewer/app/text_screen.h"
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
  bool summarization_mode() const { return text_screen_.annotations().summarization(); }
  const KeywordList& keywords() const { return keywords_; }
  int page_index() const { return window_.page_index(); }
  int text_rows() const { return window_.text_rows(); }
  int right_column() const { return window_.right_column(); }

  // Where Add Wrd learns how much memory can still be had (available_memory by default); a
  // test puts a figure of its own in.
  void set_memory_probe(std::function<std::uint64_t()> probe) { memory_probe_ = std::move(probe); }

  // --- The frame the screens work in (viewer.cpp): the parts they share, which screen is in
  // front, the main menu, row 25 and the case header.
  Session& session() { return session_; }
  ProgramContext& context() { return context_; }
  DigitCatcher& digit_keyboard() { return digit_keyboard_; }
  KeywordList& keyword_list() { return keywords_; }
  TranscriptWindow& window() { return window_; }
  KeywordListEditor& editor() { return editor_; }
  DictionaryScreen& dictionary() { return dictionary_; }
  Document* document() { return document_.get(); }
  std::unique_ptr<Document>& document_slot() { return document_; }
  // True while `screen` is in front and the program is not leaving.
  bool in_front(ViewerScreen screen) const { return screen_ == screen && !leave_; }
  void bring_to_front(ViewerScreen screen) { screen_ = screen; }
  bool leaving() const { return leave_.has_value(); }
  bool main_menu(KeyState key);  // true when the key was a main-menu key it handled
  void leave(Chain chain, bool selection_menu);
  KeyState wait_command(int strip, bool esc_allowed);
  void show_strip(int strip);
  void draw_case_header(int witness_column);
  void extract_hits() { window_.extract_hits(); }
  // Adds and searches a keyword as Add Wrd steps 4 to 7; false when it was refused.
  bool add_keyword(std::string text) { return editor_.add_keyword(std::move(text)); }

  // --- Video (video_link.cpp).
  bool video_offered() const { return video_allowed_ && has_video_; }
  void run_video(bool final_call);

 private:
  friend class ViewerTestAccess;

  // --- Start, loop and leaving (viewer.cpp).
  std::optional<Chain> start();  // steps 2-7 of the start; a chain when the viewer must end
  Chain main_loop();
  void quit_question();
  void show_message(const std::string& text, ColourPair colours) { context_.show_message(text, colours); }
  ColourPair colour(ColourElement element) const { return context_.colour(element); }
  ColourPair normal() const { return context_.normal(); }

  // --- Documents and keywords (viewer_document.cpp).
  bool load_document(int position);  // false when the dictionary could not be loaded
  void next_document(int step);
  int document_key() const { return session_.block.current_document; }
  const DocumentHeader& header() const { return document_->header(); }
  SearchScope search_scope() const;
  void keywords_from_block();
  void keywords_to_block();
  void write_system_keyword_list();
  bool search_entry(int number);
  KeywordEditorHooks keyword_hooks();
  DictionaryScreenHooks dictionary_hooks();

  void video_setup();

  Session& session_;
  DigitCatcher digit_keyboard_;
  ProgramContext context_;

  std::unique_ptr<Document> document_;
  std::filesystem::path document_base_;  // host path of the current document's base name
  std::string document_base_name_;       // the base name as the case file gives it (B:\DEPO\SMITH)
  std::string case_title_;
  KeywordList keywords_;
  TranscriptWindow window_;
  KeywordListEditor editor_;
  DictionaryScreen dictionary_;

  // The screens, each with its own state; screen_ says which one is in front.
  TextScreen text_screen_;
  KeywordListScreen keyword_screen_;
  ConcordanceScreen concordance_screen_;
  ViewerDictionaryScreen dictionary_screen_;

  ViewerScreen screen_ = ViewerScreen::text;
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
