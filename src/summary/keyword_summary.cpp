// The keyword summary's frame: the start, the screen loop, the main menu, QUIT, leaving, the
// error report, and the program of the suite.

#include "summary/keyword_summary.h"

#include "casefile/case_file.h"
#include "platform/error_log.h"
#include "platform/run_time_error.h"
#include "summary/keyword_summary_program.h"
#include "summary/summary_text.h"
#include "viewer/ui/document_loading.h"

namespace vbtx {

KeywordSummary::KeywordSummary(Session& session)
    : session_(session),
      keyboard_(session.keyboard),
      context_(session, keyboard_),
      window_(context_, keywords_, summary_text_layout()),
      editor_(context_, keywords_, summary_keyword_style(), keyword_hooks()),
      summary_screen_(*this),
      keyword_list_screen_(*this) {}

KeywordSummary::~KeywordSummary() = default;

void KeywordSummary::show_strip(int strip) {
  const ColourPair colours =
      strip == summary_main_menu_strip ? colour(ColourElement::shift_function) : colour(ColourElement::function_strip);
  session_.screen.put_text(25, 1, summary_strip(strip, window_.keyword_window_on()), colours.attribute());
}

KeyState KeywordSummary::wait_command(int strip) {
  context_.field.show_strip = [this](int n) { show_strip(n); };
  show_strip(strip);
  return context_.wait_command(strip, true, true);
}

std::optional<Chain> KeywordSummary::start() {
  Screen& s = session_.screen;
  // Step 1: normal colours, the cursor of scan lines 1 to 6.
  s.set_colour(normal());
  s.clear(normal().attribute());
  s.set_cursor_shape(normal_cursor);
  s.show_cursor(false);
  // Step 2: the working values.
  window_.set_keyword_window(true);
  window_.set_concordance_window(true);
  summary_screen_.copy().reset();
  keywords_from_block();
  // Step 4 before step 3: without the marker the open files and the selection are not there
  // to load a document from, so the program ends before it touches them.
  if (session_.block.start_marker != start_marker_files_open) {
    session_.channels.close_all();
    return Chain::operating_system();
  }
  // Step 3: the current document.
  keep_current_document_in_selection(session_.block);
  if (session_.block.selection_list.count() < 1 || !load_document(session_.block.current_document)) {
    // No document to show (the message of a failed load has been answered): back to the
    // report menu, from which the user reaches the selection.
    keywords_to_block();
    return Chain::to(program_name::report_menu);
  }
  // Step 5: the window switches of the case header.
  const CaseHeader case_header = read_case_header(session_.channels.case_file);
  case_title_ = session_.block.case_title.empty() ? case_header.case_title() : session_.block.case_title;
  window_.set_keyword_window(case_header.keyword_window_switch() != "OFF");
  window_.set_concordance_window(case_header.concordance_window_switch() != "OFF");
  // Steps 5 and 6: the print codes and the printer.
  channel_ = std::make_unique<ReportChannel>(session_, ReportProgram::keyword_summary);
  if (!run_date_.empty()) channel_->set_run_date(run_date_);
  channel_->load_print_codes();
  channel_->open_at_start();
  // Step 7: the first page on the summary screen.
  window_.set_top(TextPlace{});
  keyword_screen_ = false;
  return std::nullopt;
}

Chain KeywordSummary::run() {
  Screen& s = session_.screen;
  try {
    try {
      if (auto early = start()) return *early;
      return main_loop();
    } catch (const ReportChannelExit& exit) {
      keywords_to_block();
      if (exit.next().ends_system()) leave_to_operating_system();
      return exit.next();
    }
  } catch (const RunTimeError& error) {
    keywords_to_block();
    const ColourPair master = colour(ColourElement::master_keyword);
    s.set_colour(master);
    show_message(summary_error_line(error.number(), report_place(error)));
    s.tone();
    const Key key = context_.console.wait_key();
    if (key.is_character(keychar::esc)) {
      leave_to_operating_system();
      return Chain::operating_system();
    }
    // A restart from the beginning opens the printer afresh.
    if (channel_) channel_.reset();
    s.set_colour(normal());
    return Chain::to(program_name::keyword_summary);
  }
}

void KeywordSummary::leave_to_operating_system() {
  Screen& s = session_.screen;
  document_.reset();
  s.set_colour(ColourPair{7, 0});
  s.clear(ColourPair{7, 0}.attribute());
  // The report channel is closed without finish_output: the last page is not ejected.
  if (channel_) {
    try {
      channel_->close();
    } catch (const RunTimeError&) {
      // The system ends; what the printer could not take is lost with it.
    }
  }
  session_.channels.close_all();
}

Chain KeywordSummary::main_loop() {
  while (!leave_) {
    if (keyword_screen_) {
      keyword_list_screen_.run();
    } else {
      summary_screen_.run();
    }
  }
  return *leave_;
}

bool KeywordSummary::main_menu(KeyState key) {
  switch (key) {
    case key_state::shift_f1: keyword_screen_ = false; return true;
    case key_state::shift_f2: keyword_screen_ = true; return true;
    case key_state::shift_f4:
      if (!keyword_screen_) window_.set_concordance_window(!window_.concordance_window_on());
      return true;
    case key_state::shift_f10: quit_question(); return true;
    default: return false;
  }
}

void KeywordSummary::quit_question() {
  Screen& s = session_.screen;
  s.put_text(25, 1, "QUIT ? <Y/N>" + std::string(67, ' '), colour(ColourElement::master_keyword).attribute());
  const Key key = context_.console.wait_key();
  if (key.is_character('Y') || key.is_character('y')) {
    keywords_to_block();
    leave_to_operating_system();
    leave_ = Chain::operating_system();
  }
  // Any other key: the screen loop draws the screen again.
}

namespace {

class KeywordSummaryProgram final : public Program {
 public:
  std::string_view name() const override { return program_name::keyword_summary; }
  Chain run(Session& session) override {
    KeywordSummary program(session);
    return program.run();
  }
};

}  // namespace

std::unique_ptr<Program> make_keyword_summary_program() { return std::make_unique<KeywordSummaryProgram>(); }

}  // namespace vbtx
