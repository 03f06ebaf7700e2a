// The auto-summary's frame: start, the settings kept in the case header, the error report,
// the current document, and the start and end of every report.

#include "autosummary/auto_summary.h"

#include <algorithm>

#include "autosummary/auto_summary_program.h"
#include "platform/byte_order.h"
#include "platform/error_log.h"
#include "platform/run_time_error.h"
#include "printing/error_line.h"
#include "screen/text_columns.h"
#include "selection/hand_over_block.h"
#include "selection/keyword_hand_over.h"
#include "selection/selected_document.h"
#include "viewer/keyword_list_editing.h"
#include "viewer/search_scope.h"

namespace vbtx {

std::string auto_summary_error_message(int error_number) {
  // Where VBTX009's error table differs from the common one.
  static constexpr ErrorMessage auto_summary_messages[] = {
      {5, "Illegal function call "},
      {24, "Devive timeout "},
      {62, "Input past end "},
      {63, "Bad record number "},
  };
  // The local table goes along with the number, so the four texts above apply here without a
  // change to the common table.
  return printing_error_message(error_number, auto_summary_messages);
}

// The report writers' view of the channel: the page header is the keyword reports' or, while
// a summary is written, the summary page header.
class AutoSummarySink final : public ReportSink {
 public:
  // Only the reference is kept. The channel, the format and the header mode are looked up at each
  // call, so a change in the program shows in the next line or page header without a new sink.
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

// Members are initialised in the order the class declares them, not in the order of this list:
// context_ has to stay declared after keyboard_ and before field_ and editor_, which are built
// from it.
AutoSummary::AutoSummary(Session& session)
    : session_(session),
      keyboard_(session.keyboard),
      context_(session, keyboard_),
      field_(context_.field),
      editor_(context_, keywords_, auto_summary_editor_style(), keyword_hooks()),
      screen_(*this) {
  channel_ = std::make_unique<ReportChannel>(session_, ReportProgram::auto_summary);
  sink_ = std::make_unique<AutoSummarySink>(*this);
}

AutoSummary::~AutoSummary() = default;

Chain AutoSummary::run() {
  // Without this marker the block does not vouch for open files, so the program leaves before it
  // reads the keywords or the case header.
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
    // The key is awaited before any cleaning up, so the message stays readable, but it is acted on
    // only at the end: Esc leaves for the operating system, another key starts this program afresh
    // with the keywords just put back in the block.
    const Key key = context_.console.wait_key();
    // An exception thrown inside a handler is not caught by the handlers beside it. Without this
    // inner try a failing close would leave run() before the keywords are saved.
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
  // A stored limit outside 0 to 99 is brought to the nearer end, 150 to 99 and -3 to 0. The case
  // header itself keeps the old value until store_settings writes it.
  line_limit_ = std::clamp(header.line_limit(), 0, 99);
}

void AutoSummary::store_settings() {
  update_case_header(session_.channels.case_file, [&](CaseHeader& header) {
    header.set_qa_context_flag(qa_context_ ? 1 : 0);
    header.set_line_limit(line_limit_);
  });
}

// The qualification is needed: inside the class the plain name finds this member, which takes no
// arguments, and hides the free function.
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
  // The padding overwrites what a longer name left behind. The leading blank counts towards the 20
  // columns, so 19 remain for the witness.
  s.put_text(1, 43, padded(" " + record.witness(), 20), a);
  s.put_text(1, 71, padded(record.date(), 8), a);
}

void AutoSummary::move_pointer(int number) {
  const int before = keywords_.current();
  keywords_.set_current(number);
  // Drawn after the pointer has moved, so that the old row appears as no longer current. The new
  // row is taken from keywords_.current(), not from the number asked for.
  editor_.draw_row(before);
  editor_.draw_row(keywords_.current());
}

void AutoSummary::select_first_document() {
  const SelectionList& list = session_.block.selection_list;
  if (list.count() >= 1) {
    try {
      current_record_ = read_selected_document(session_.channels.case_file, list[1]);
    } catch (const RunTimeError&) {
      // An unreadable record gives an empty one instead of an error, so the screen can still
      // start. With an empty selection the record stays as it was.
      current_record_ = DocumentRecord();
    }
  }
}

Chain AutoSummary::main_loop() {
  select_first_document();
  screen_.run();
  // leave_ must have been set by the time the screen returns, as leave_for_report_menu does,
  // because it is dereferenced without a test.
  return *leave_;
}

void AutoSummary::leave_for_report_menu() {
  channel_->close();
  keywords_to_block();
  leave_ = Chain::to(program_name::report_menu);
}

// --- Reports -----------------------------------------------------------------------------

void AutoSummary::print_report() {
  // A printer is opened for each report and closed again in end_of_report. A disk destination is
  // neither opened here nor closed there.
  if (channel_->destination != destination_disk) channel_->open_printer(no_line_width);
  // The length test comes first because size() - 4 is unsigned and would wrap for a shorter name,
  // making compare throw. Summaries are chosen before the keyword test, so they run with an empty
  // keyword list too.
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
  session_.block.current_document = 1;
  // The record is read again together with the reset to document 1, so that the top line and the
  // block name the same document after a report.
  select_first_document();
  show_current_document(current_record_);
}

Chain AutoSummaryProgram::run(Session& session) {
  AutoSummary program(session);
  return program.run();
}

std::unique_ptr<Program> make_auto_summary_program() { return std::make_unique<AutoSummaryProgram>(); }

}  // namespace vbtx
