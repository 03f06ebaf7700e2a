// The auto-summary's frame: start, the main screen and its keys, the format menu, the settings
// kept in the case header, the error report, and the start and end of every report.

#include "autosummary/auto_summary.h"

#include <algorithm>

#include "autosummary/auto_summary_program.h"
#include "platform/byte_order.h"
#include "platform/error_log.h"
#include "platform/run_time_error.h"
#include "printing/error_line.h"
#include "screen/pick_list.h"
#include "screen/text_columns.h"
#include "selection/hand_over_block.h"
#include "selection/keyword_hand_over.h"
#include "selection/selected_document.h"
#include "viewer/keyword_list_editing.h"
#include "viewer/search_scope.h"

namespace vbtx {

namespace {

constexpr const char* strip_text = "1=AddWrd 2=Delete 3=Clear 4=Load 5=Save 6=ChgDv 7=PrtRp 8=ChgFmt 9=Edit 10=Exit ";

}  // namespace

std::string auto_summary_error_message(int error_number) {
  // Where VBTX009's error table differs from the common one.
  static constexpr ErrorMessage auto_summary_messages[] = {
      {5, "Illegal function call "},
      {24, "Devive timeout "},
      {62, "Input past end "},
      {63, "Bad record number "},
  };
  return printing_error_message(error_number, auto_summary_messages);
}

// The report writers' view of the channel: the page header is the keyword reports' or, while
// a summary is written, the summary page header.
class AutoSummarySink final : public ReportSink {
 public:
  explicit AutoSummarySink(AutoSummary& program) : program_(program) {}
  void write(std::string_view bytes) override { program_.channel_->write(bytes); }
  void write_line(std::string_view text) override { program_.channel_->write_line(text); }
  int& line_count() override { return program_.channel_->line_count; }
  int form_length() const override { return program_.channel_->form_length(); }
  int report_margin() const override { return program_.channel_->report_margin(); }
  void page_header() override {
    if (program_.summary_header_mode_) {
      program_.summary_page_header();
    } else {
      PageHeaderText text;
      text.title = program_.format_;
      program_.channel_->write_page_header(text);
    }
  }
  const std::string& print_on_codes() const override { return program_.channel_->print_on_codes; }
  const std::string& print_off_codes() const override { return program_.channel_->print_off_codes; }
  bool esc_pressed() override { return program_.esc_pressed(); }

 private:
  AutoSummary& program_;
};

AutoSummary::AutoSummary(Session& session)
    : session_(session),
      keyboard_(session.keyboard),
      context_(session, keyboard_),
      field_(context_.field),
      editor_(context_, keywords_, auto_summary_editor_style(), keyword_hooks()) {
  channel_ = std::make_unique<ReportChannel>(session_, ReportProgram::auto_summary);
  sink_ = std::make_unique<AutoSummarySink>(*this);
}

AutoSummary::~AutoSummary() = default;

Chain AutoSummary::run() {
  if (session_.block.start_marker != start_marker_files_open) {
    session_.channels.close_all();
    session_.screen.set_colour(7, 0);
    session_.screen.clear(normal_attribute);
    return Chain::operating_system();
  }
  try {
    keywords_from_block();
    load_settings();
    return main_loop();
  } catch (const ReportChannelExit& exit) {
    if (channel_) channel_->close();
    keywords_to_block();
    return exit.next();
  } catch (const RunTimeError& error) {
    Screen& s = session_.screen;
    const std::string line = printing_error_line(auto_summary_error_message(error.number()), report_place(error));
    s.put_text(25, 1, padded(line, 80), colour(ColourElement::master_keyword).attribute());
    s.tone();
    const Key key = context_.console.wait_key();
    try {
      if (channel_) channel_->close();
    } catch (const RunTimeError&) {
      // The stream is given up either way.
    }
    keywords_to_block();
    if (key.is_character(keychar::esc)) {
      session_.channels.close_all();
      return Chain::operating_system();
    }
    return Chain::to(program_name::auto_summary);
  }
}

void AutoSummary::load_settings() {
  const CaseHeader header = read_case_header(session_.channels.case_file);
  qa_context_ = header.qa_context_flag() != 0;
  line_limit_ = std::clamp(header.line_limit(), 0, 99);
}

void AutoSummary::store_settings() {
  update_case_header(session_.channels.case_file, [&](CaseHeader& header) {
    header.set_qa_context_flag(qa_context_ ? 1 : 0);
    header.set_line_limit(line_limit_);
  });
}

void AutoSummary::keywords_from_block() { vbtx::keywords_from_block(session_.block, keywords_); }

void AutoSummary::keywords_to_block() { vbtx::keywords_to_block(keywords_, session_.block); }

SearchDocument AutoSummary::search_document(int position) const {
  return selection_search_document(session_, position);
}

SearchScope AutoSummary::selection_scope() const { return selection_search_scope(session_); }

// --- Screen ------------------------------------------------------------------------------

void AutoSummary::show_current_document(const DocumentRecord& record) {
  Screen& s = session_.screen;
  const std::uint8_t a = normal().attribute();
  s.put_text(1, 43, padded(" " + record.witness(), 20), a);
  s.put_text(1, 71, padded(record.date(), 8), a);
}

void AutoSummary::draw_title() {
  Screen& s = session_.screen;
  const std::uint8_t title = colour(ColourElement::title).attribute();
  const std::uint8_t a = normal().attribute();
  s.fill(1, 1, 1, 80, Cell{' ', title});
  s.put_text(1, 4, "Case", title);
  s.put_text(1, 36, "Witness", title);
  s.put_text(1, 64, "T-Date", title);
  s.put_text(1, 8, padded(" " + session_.block.case_title, 27), a);
  show_current_document(current_record_);
}

void AutoSummary::draw_settings() {
  Screen& s = session_.screen;
  const std::uint8_t a = normal().attribute();
  const std::uint8_t indicator = colour(ColourElement::other_keywords).attribute();
  s.put_text(4, 61, "* Auto-Summary *", a);
  s.put_text(6, 61, "SEND REPORT TO", a);
  s.put_text(7, 64, channel_->destination == destination_disk ? " Disk  " : "Printer", indicator);
  s.put_text(10, 60, std::to_string(session_.block.selection_list.count()) + " DOCUMENTS ", a);
  s.put_text(11, 61, "FMT = ", a);
  s.put_text(11, 67, padded(format_, 10), indicator);
  s.put_text(12, 61, "LINE LIMIT = " + right_aligned(line_limit_, 2), a);
  s.put_text(13, 61, std::string("Q&A CONTEXT ") + (qa_context_ ? "YES " : "NO  "), a);
}

void AutoSummary::show_strip() {
  session_.screen.put_text(25, 1, padded(strip_text, 80), colour(ColourElement::function_strip).attribute());
}

void AutoSummary::draw_screen() {
  Screen& s = session_.screen;
  s.clear(normal().attribute());
  s.show_cursor(false);
  draw_title();
  editor_.draw_help_rows();
  editor_.draw_rows();
  draw_settings();
  show_strip();
}

void AutoSummary::move_pointer(int number) {
  const int before = keywords_.current();
  keywords_.set_current(number);
  editor_.draw_row(before);
  editor_.draw_row(keywords_.current());
}

Chain AutoSummary::main_loop() {
  const SelectionList& list = session_.block.selection_list;
  if (list.count() >= 1) {
    try {
      current_record_ = read_selected_document(session_.channels.case_file, list[1]);
    } catch (const RunTimeError&) {
      current_record_ = DocumentRecord();
    }
  }
  draw_screen();
  for (;;) {
    field_.strip_number = 0;
    const KeyState key = wait_for_command_key(context_.console, field_, true, false);
    switch (key) {
      case key_state::f1:
      case key_state::f2:
      case key_state::f3:
      case key_state::f4:
      case key_state::f5:
      case key_state::f9: editor_.handle_key(key); break;
      case key_state::f6: channel_->change_destination(); break;
      case key_state::f7:
        session_.screen.put_text(25, 51, "PrtRp", colour(ColourElement::master_keyword).attribute());
        print_report();
        break;
      case key_state::f8: format_menu(); break;
      case key_state::f10:
        channel_->close();
        keywords_to_block();
        return Chain::to(program_name::report_menu);
      case key_state::up: move_pointer(keywords_.current() - 1); break;
      case key_state::down: move_pointer(keywords_.current() + 1); break;
      default: break;
    }
    draw_screen();
  }
}

// --- Format menu -------------------------------------------------------------------------

void AutoSummary::format_menu() {
  Screen& s = session_.screen;
  s.put_text(25, 59, "ChgFmt", colour(ColourElement::master_keyword).attribute());
  const std::vector<std::string> entries = {
      "DOC by KEY     Organizes keywords in Document order.    ",
      "DOC by PAG     Organizes keywords in Page order.        ",
      "KEY by DOC     Organizes keywords in Keyword order.     ",
      "ALPHA SMRY     Alphabetic sort of ISSUE/NOTE pairs.     ",
      "DATE  SMRY     Chronologic sort of ISSUE/NOTE pairs.    ",
      "PAGE  SMRY     Classic page summary of ISSUE/NOTE pairs.",
      "CHANGE         Line Limit.  (max lines per hit)         ",
      "SELECT         Q&A context or Line Limit window mode.   ",
  };
  ScreenRectangle box{8, 11, 19, 72};
  save_screen(s, context_.stack, box);
  const PickResult picked =
      pick_from_list(context_.console, box, "Select report format or Report window option.", make_pick_list(entries));
  restore_screen(s, context_.stack, box);
  if (picked.result_key != pick_result::enter) return;
  const int chosen = picked.selected_entry;
  if (chosen >= 1 && chosen <= 6) {
    format_ = entries[static_cast<std::size_t>(chosen - 1)].substr(0, 10);
    return;
  }
  if (chosen == 7) {
    for (;;) {
      s.put_text(25, 1, padded("Enter new value for Line Limit.", 80),
                 colour(ColourElement::master_keyword).attribute());
      const std::optional<std::string> text = read_field(12, 74, 2, {}, false, true);
      if (!text) return;
      if (text->empty() || text->find_first_not_of("0123456789") != std::string::npos) continue;
      line_limit_ = static_cast<int>(text_value(*text));
      store_settings();
      return;
    }
  }
  if (chosen == 8) {
    const std::string blanks(16, ' ');
    ScreenRectangle small{10, 22, 13, 58};
    save_screen(s, context_.stack, small);
    const PickResult answer = pick_from_list(context_.console, small, "Limit 'hit' context to the Q&A ?",
                                             make_pick_list({blanks + "YES" + blanks, blanks + "NO" + blanks}));
    restore_screen(s, context_.stack, small);
    if (answer.result_key != pick_result::enter) return;
    qa_context_ = answer.selected_entry == 1;
    store_settings();
  }
}

// --- Reports -----------------------------------------------------------------------------

void AutoSummary::print_report() {
  if (channel_->destination != destination_disk) channel_->open_printer(no_line_width);
  if (format_.size() >= 4 && format_.compare(format_.size() - 4, 4, "SMRY") == 0) {
    issue_summaries();
    return;
  }
  if (keywords_.empty()) return;
  keyword_report();
}

void AutoSummary::end_of_report() {
  channel_->write_line(sink_->margin() + "REPORT COMPLETED.");
  channel_->end_report();
  if (channel_->destination != destination_disk) channel_->close();
  const SelectionList& list = session_.block.selection_list;
  session_.block.current_document = 1;
  if (list.count() >= 1) {
    try {
      current_record_ = read_selected_document(session_.channels.case_file, list[1]);
    } catch (const RunTimeError&) {
      current_record_ = DocumentRecord();
    }
  }
  show_current_document(current_record_);
}

Chain AutoSummaryProgram::run(Session& session) {
  AutoSummary program(session);
  return program.run();
}

std::unique_ptr<Program> make_auto_summary_program() { return std::make_unique<AutoSummaryProgram>(); }

}  // namespace vbtx
