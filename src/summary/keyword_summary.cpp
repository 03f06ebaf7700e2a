// The keyword summary's frame: the start, the screen loop, the main menu, QUIT, leaving, the
// error report, and the program of the suite.

#include "summary/keyword_summary.h"

#include "casefile/case_file.h"
#include "platform/error_log.h"
#include "platform/run_time_error.h"
#include "summary/keyword_summary_program.h"
#include "summary/summary_text.h"

namespace vbtx {

KeywordSummary::KeywordSummary(Session& session) : session_(session), keyboard_(session.keyboard), console_(session.screen, keyboard_) {}

KeywordSummary::~KeywordSummary() = default;

ColourPair KeywordSummary::colour(ColourElement element) const {
  const auto& pair = session_.block.colour_pairs[element];
  return ColourPair{pair.foreground, pair.background};
}

ColourPair KeywordSummary::normal() const {
  const auto& pair = session_.block.normal_colours;
  return ColourPair{pair.foreground, pair.background};
}

void KeywordSummary::show_strip(int strip) {
  const ColourPair colours = strip == summary_main_menu_strip ? colour(ColourElement::shift_function)
                                                              : colour(ColourElement::function_strip);
  session_.screen.put_text(25, 1, summary_strip(strip, keyword_window_), colours.attribute());
}

void KeywordSummary::show_message(const std::string& text) {
  session_.screen.put_text(25, 1, padded(text, 80), colour(ColourElement::master_keyword).attribute());
}

KeyState KeywordSummary::wait_command(int strip) {
  field_.strip_number = strip;
  field_.show_strip = [this](int n) { show_strip(n); };
  field_.entry_colours = colour(ColourElement::master_keyword);
  field_.normal_colours = normal();
  show_strip(strip);
  return wait_for_command_key(console_, field_, true, true);
}

std::optional<std::string> KeywordSummary::read_field(int row, int column, int width, KeyState* key,
                                                      const std::string& preset, bool edit_shown) {
  Screen& s = session_.screen;
  field_.maximum_length = width;
  field_.esc_allowed = true;
  field_.key_state = key_state::esc;
  field_.entry_colours = colour(ColourElement::master_keyword);
  field_.normal_colours = normal();
  if (edit_shown) {
    s.put_text(row, column, padded(preset, static_cast<std::size_t>(width)),
               colour(ColourElement::master_keyword).attribute());
    field_.text = preset;
    field_.cursor_position = 1;
    field_.entry_mode = entry_mode::edit_shown;
  } else {
    field_.entry_mode = entry_mode::fresh_field;
  }
  s.locate(row, column);
  edit_field(console_, field_);
  const KeyState ended = field_.key_state;
  field_.maximum_length = 0;
  if (key) *key = ended;
  if (ended == key_state::esc) return std::nullopt;
  return field_.text;
}

Key KeywordSummary::wait_key_at(int row, int column) {
  Screen& s = session_.screen;
  s.locate(row, column);
  s.show_cursor(true);
  const Key key = console_.wait_key();
  s.show_cursor(false);
  return key;
}

std::optional<Chain> KeywordSummary::start() {
  Screen& s = session_.screen;
  // Step 1: normal colours, the cursor of scan lines 1 to 6.
  s.set_colour(normal());
  s.clear(normal().attribute());
  s.set_cursor_shape(normal_cursor);
  s.show_cursor(false);
  // Step 2: the working values.
  right_column_ = 67;
  text_rows_ = 17;
  include_enhancements_ = 'Y';
  keywords_from_block();
  // Step 4 before step 3: without the marker the open files and the selection are not there
  // to load a document from, so the program ends before it touches them.
  if (session_.block.start_marker != start_marker_files_open) {
    session_.channels.close_all();
    return Chain::operating_system();
  }
  // Step 3: the current document.
  if (session_.block.current_document < 1 ||
      session_.block.current_document > session_.block.selection_list.count()) {
    session_.block.current_document = 1;
  }
  if (session_.block.selection_list.count() < 1 || !load_document(session_.block.current_document)) {
    // No document to show (the message of a failed load has been answered): back to the
    // report menu, from which the user reaches the selection.
    keywords_to_block();
    return Chain::to(program_name::report_menu);
  }
  // Step 5: the window switches of the case header.
  const CaseHeader case_header = read_case_header(session_.channels.case_file);
  case_title_ = session_.block.case_title.empty() ? case_header.case_title() : session_.block.case_title;
  keyword_window_ = case_header.keyword_window_switch() != "OFF";
  concordance_window_ = case_header.concordance_window_switch() != "OFF";
  right_column_ = keyword_window_ ? 67 : 79;
  text_rows_ = concordance_window_ ? 17 : 22;
  // Steps 5 and 6: the print codes and the printer.
  channel_ = std::make_unique<ReportChannel>(session_, ReportProgram::keyword_summary);
  if (!run_date_.empty()) channel_->set_run_date(run_date_);
  channel_->load_print_codes();
  channel_->open_at_start();
  // Step 7: the first page on the summary screen.
  top_ = Place{};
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
    const Key key = console_.wait_key();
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
      keyword_list_screen();
    } else {
      summary_screen();
    }
  }
  return *leave_;
}

bool KeywordSummary::main_menu(KeyState key) {
  switch (key) {
    case key_state::shift_f1:
      keyword_screen_ = false;
      return true;
    case key_state::shift_f2:
      keyword_screen_ = true;
      return true;
    case key_state::shift_f4:
      if (!keyword_screen_) {
        concordance_window_ = !concordance_window_;
        text_rows_ = concordance_window_ ? 17 : 22;
      }
      return true;
    case key_state::shift_f10: quit_question(); return true;
    default: return false;
  }
}

void KeywordSummary::quit_question() {
  Screen& s = session_.screen;
  s.put_text(25, 1, "QUIT ? <Y/N>" + std::string(67, ' '), colour(ColourElement::master_keyword).attribute());
  const Key key = console_.wait_key();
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
