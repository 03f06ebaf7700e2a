/*
 * Runs the viewer from start to exit and gives its screens their common services. run() takes the
 * keywords from the hand-over block, start() prepares the case and loads the document, and
 * main_loop() runs whichever screen screen_ names. A screen's run() comes back once another screen
 * is in front or leave_ is set, so switching and leaving are done by changing those two values. A
 * run-time error ends the pass, and run() then either starts a new one or aborts.
 */
#include "viewer/app/viewer.h"

#include "casefile/case_file.h"
#include "platform/error_log.h"
#include "platform/run_time_error.h"
#include "selection/hand_over_block.h"
#include "viewer/app/viewer_error_report.h"
#include "viewer/app/viewer_program.h"
#include "viewer/keyword_list_file.h"
#include "viewer/ui/document_loading.h"

namespace vbtx {

// While catching, the first two digits are stored and the caller gets an empty key. Typing 1, 2, 3
// leaves "12" in digits and returns Enter for the 3, which is dropped. The owner of the flag must
// clear digits before each wait.
Key DigitCatcher::read_key(std::chrono::milliseconds wait) {
  Key key = inner_.read_key(wait);
  if (catching && key.kind == KeyKind::character && key.code >= '0' && key.code <= '9') {
    if (digits.size() < 2) {
      digits.push_back(static_cast<char>(key.code));
      return Key{};
    }
    return Key::character(keychar::enter);
  }
  return key;
}

// Members are built in the order the class declares them, whatever the order here: the context
// needs the digit keyboard, the window and editors need the context and keywords, and the screens
// come last because they are given the whole viewer.
Viewer::Viewer(Session& session)
    : session_(session),
      digit_keyboard_(session.keyboard),
      context_(session, digit_keyboard_),
      window_(context_, keywords_, viewer_text_layout()),
      editor_(context_, keywords_, viewer_keyword_style(), keyword_hooks()),
      dictionary_(context_, keywords_, dictionary_hooks()),
      text_screen_(*this),
      keyword_screen_(*this),
      concordance_screen_(*this),
      dictionary_screen_(*this) {}

Viewer::~Viewer() = default;

void Viewer::show_strip(int strip) {
  const std::string text =
      viewer_strip(strip, window_.keyword_window_on(), window_.concordance_window_on(), video_offered());
  const ColourPair colours =
      strip == main_menu_strip ? colour(ColourElement::shift_function) : colour(ColourElement::function_strip);
  session_.screen.put_text(25, 1, text, colours.attribute());
}

KeyState Viewer::wait_command(int strip, bool esc_allowed) {
  context_.field.show_strip = [this](int n) { show_strip(n); };
  show_strip(strip);
  return context_.wait_command(strip, esc_allowed, true);
}

void Viewer::draw_case_header(int witness_column) {
  Screen& s = session_.screen;
  const std::uint8_t labels = colour(ColourElement::border).attribute();
  const std::uint8_t values = colour(ColourElement::title).attribute();
  s.fill(1, 1, 1, 80, Cell{' ', labels});
  s.put_text(1, 4, "Case", labels);
  // Cut to 27 characters, the title fills columns 8 to 34 and stops short of "Witness" at 36.
  s.put_text(1, 8, case_title_.substr(0, 27), values);
  s.put_text(1, 36, "Witness", labels);
  s.put_text(1, 64, "T-Date", labels);
  if (document_) {
    // The name may run up to column 62, before "T-Date" at 64: with column 44 that is 19
    // characters. witness_column must not exceed 63, or the length turns negative.
    s.put_text(1, witness_column, header().witness.substr(0, 63 - witness_column), values);
    s.put_text(1, 72, header().date.substr(0, 8), values);
  }
}

// Returns nothing when the viewer can go on to its main loop, or the chain to follow when it must
// end at once. It runs again after each restart, so it must set every value a new pass relies on.
std::optional<Chain> Viewer::start() {
  // Step 2: the working values.
  window_.set_keyword_window(true);
  window_.set_concordance_window(true);
  window_.forget_pages();
  // Step 4 first: without the marker the open files and the selection are not there to load
  // from, so the viewer ends before it touches them.
  if (session_.block.start_marker != start_marker_files_open) {
    session_.channels.close_all();
    return Chain::operating_system();
  }
  // Step 3: the current document.
  keep_current_document_in_selection(session_.block);
  // Step 5: the window switches of the case header.
  const CaseHeader case_header = read_case_header(session_.channels.case_file);
  case_title_ = session_.block.case_title.empty() ? case_header.case_title() : session_.block.case_title;
  // Only the exact text "OFF" switches a window off; a blank or any other value leaves it on.
  const bool keyword_window = case_header.keyword_window_switch() != "OFF";
  const bool concordance_window = case_header.concordance_window_switch() != "OFF";
  // Step 6: strips, video set-up, both switches.
  video_setup();
  // The final video call in leave() depends on this flag, so it is made only for a video started
  // after this point. The call counter is not reset here.
  video_used_ = false;
  window_.set_keyword_window(keyword_window);
  window_.set_concordance_window(concordance_window);
  // Step 7: the first page on the text screen.
  screen_ = ViewerScreen::text;
  if (!load_document(session_.block.current_document)) {
    // The message of the failed load has been answered; the viewer has no document to show.
    // Leaving for the selection menu lets the user choose another one.
    write_system_keyword_list();
    session_.block.start_marker = start_marker_selection_menu;
    return Chain::to(program_name::selection_menu);
  }
  return std::nullopt;
}

Chain Viewer::run() {
  // Read once, outside the loop, so a restart keeps the list as the user has edited it.
  keywords_from_block();
  Screen& s = session_.screen;
  s.set_colour(normal());
  s.clear(normal().attribute());
  s.set_cursor_shape(normal_cursor);
  s.show_cursor(false);
  text_screen_.annotations().set_summarization(true);
  for (;;) {
    try {
      // A chain left from the pass that failed would make main_loop() return at once.
      leave_.reset();
      if (auto early = start()) return *early;
      return main_loop();
    } catch (const RunTimeError& error) {
      // Saved before the question is asked, so the block holds the current list whichever key is
      // pressed.
      keywords_to_block();
      s.set_colour(colour(ColourElement::master_keyword));
      show_message(viewer_error_line(error.number(), report_place(error)), colour(ColourElement::master_keyword));
      s.tone();
      const Key key = Console(s, session_.keyboard).wait_key();
      if (key.is_character(keychar::esc)) {
        s.set_colour(ColourPair{7, 0});
        s.clear(ColourPair{7, 0}.attribute());
        document_.reset();
        session_.channels.close_all();
        return Chain::operating_system();
      }
      s.set_colour(normal());
      s.clear(normal().attribute());
    }
  }
}

Chain Viewer::main_loop() {
  while (!leave_) {
    switch (screen_) {
      case ViewerScreen::text: text_screen_.run(); break;
      case ViewerScreen::keyword_list: keyword_screen_.run(); break;
      case ViewerScreen::concordance: concordance_screen_.run(); break;
      case ViewerScreen::dictionary: dictionary_screen_.run(); break;
    }
  }
  return *leave_;
}

// True means the key is used up, even if nothing changed, as when there is no next document or
// quitting is declined. Drawing is left to the calling screen.
bool Viewer::main_menu(KeyState key) {
  auto switch_to = [this](ViewerScreen target) {
    if (screen_ != target) screen_ = target;
  };
  switch (key) {
    case key_state::shift_f1: switch_to(ViewerScreen::text); return true;
    case key_state::shift_f2: switch_to(ViewerScreen::keyword_list); return true;
    case key_state::shift_f3: switch_to(ViewerScreen::dictionary); return true;
    case key_state::shift_f4: switch_to(ViewerScreen::concordance); return true;
    case key_state::shift_f5: leave(Chain::to(program_name::report_menu), false); return true;
    case key_state::shift_f6: leave(Chain::to(program_name::selection_menu), true); return true;
    case key_state::shift_f7: next_document(-1); return true;
    case key_state::shift_f8: next_document(+1); return true;
    case key_state::shift_f10: quit_question(); return true;
    default: return false;
  }
}

void Viewer::write_system_keyword_list() {
  // Entries are numbered from 1, and only their texts go into the file.
  KeywordListRecord record;
  for (int i = 1; i <= keywords_.count(); ++i) record.texts.push_back(keywords_.entry(i).text);
  write_keyword_list_file(session_.program_file("SYSTEM.KWL"), record);
}

// leave_ is set last because it is what stops the loops: if writing the list throws, the viewer is
// not yet leaving and run() reports the error. The marker changes only for the selection menu; on
// the way to the report menu it stays as it was.
void Viewer::leave(Chain chain, bool selection_menu) {
  write_system_keyword_list();
  if (video_used_) run_video(true);
  keywords_to_block();
  if (selection_menu) session_.block.start_marker = start_marker_selection_menu;
  leave_ = std::move(chain);
}

void Viewer::quit_question() {
  Screen& s = session_.screen;
  s.put_text(25, 1, "QUIT ? <Y/N>" + std::string(67, ' '), colour(ColourElement::master_keyword).attribute());
  const Key key = Console(s, session_.keyboard).wait_key();
  // The same saving steps as in leave(), but as no program follows, the screen is also cleared,
  // the document released and the channels closed.
  if (key.is_character('Y') || key.is_character('y')) {
    write_system_keyword_list();
    if (video_used_) run_video(true);
    keywords_to_block();
    s.set_colour(ColourPair{7, 0});
    s.clear(ColourPair{7, 0}.attribute());
    document_.reset();
    session_.channels.close_all();
    leave_ = Chain::operating_system();
  }
  // Any other key: the screen loop draws the screen again.
}

Chain ViewerProgram::run(Session& session) {
  // The viewer lasts for one run, so whatever must outlive it has to be in the session or in a
  // file by the time run() returns.
  Viewer viewer(session);
  return viewer.run();
}

std::unique_ptr<Program> make_viewer_program() { return std::make_unique<ViewerProgram>(); }

}  // namespace vbtx
