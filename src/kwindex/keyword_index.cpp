// The frame of VBTX004: start, the start-marker check, the error report, the title bar, the
// destination and the report channel, and the selected documents.

#include "kwindex/keyword_index.h"

#include "kwindex/keyword_index_error.h"
#include "kwindex/keyword_index_program.h"
#include "platform/dos_path.h"
#include "platform/error_log.h"
#include "platform/run_time_error.h"
#include "selection/hand_over_block.h"
#include "selection/selected_document.h"
#include "viewer/search_scope.h"

namespace vbtx {

namespace {

constexpr int first_keyword_row = 4;  // keyword i stands on row i + 3

}  // namespace

KeywordIndex::KeywordIndex(Session& session)
    : session_(session),
      context_(session, session.keyboard),
      console_(context_.console),
      editor_(context_, keywords_, keyword_index_editor_style(), {}),
      keyword_screen_(*this),
      vocabulary_screen_(*this) {}

KeywordIndex::~KeywordIndex() = default;

void KeywordIndex::show_strip(const std::string& strip) {
  context_.show_message(strip, colour(ColourElement::function_strip));
}

KeyState KeywordIndex::wait_command() {
  context_.field.show_strip = nullptr;
  return context_.wait_command(-1, true, false);
}

bool KeywordIndex::esc_pressed() {
  const Key key = context_.console.poll_key();
  return key.is_character(keychar::esc);
}

int KeywordIndex::selected_count() const {
  const int n = session_.block.selection_list.count();
  return n < 0 ? 0 : (n > max_selected_documents ? max_selected_documents : n);
}

DocumentRecord KeywordIndex::selected_record(int position) const {
  return read_selected_document(session_.channels.case_file, session_.block.selection_list[position]);
}

std::filesystem::path KeywordIndex::base_path(const DocumentRecord& record) const {
  return document_base_path(session_.program_directory, record.base_name());
}

bool KeywordIndex::document_files_exist(const DocumentRecord& record) const {
  const std::filesystem::path base = base_path(record);
  const std::filesystem::path directory = base.parent_path().empty() ? "." : base.parent_path();
  const std::string stem = base.filename().string();
  const std::string volume = record.volume_digits();
  for (char kind : {'X', 'T', 'E', 'D'}) {
    if (!find_case_blind(directory, stem + "." + kind + volume)) return false;
  }
  return true;
}

Document& KeywordIndex::open_document(int position, bool dictionary_failure_ends_program) {
  if (document_ && open_position_ == position) return *document_;
  const DocumentRecord record = selected_record(position);
  try {
    document_ = std::make_unique<Document>(Document::open(base_path(record), record.volume()));
  } catch (const DictionaryLoadFailure& failure) {
    document_.reset();
    open_position_ = 0;
    if (!dictionary_failure_ends_program) throw;
    // The program ends: the place of the failure is printed at the cursor with a tone. The
    // screen is cleared as the program leaves, so the same words are left for the dispatcher
    // to print once the terminal is given back.
    const std::string message = "Document " + std::to_string(position) + " (number " +
                                std::to_string(session_.block.selection_list[position].document_number) +
                                "): can't load dictionary " + failure.file_name();
    session_.screen.print(message, normal());
    session_.screen.tone();
    session_.exit_message = message;
    throw LeaveToOperatingSystem();
  }
  open_position_ = position;
  return *document_;
}

void KeywordIndex::draw_title_bar() {
  Screen& s = session_.screen;
  const std::uint8_t labels = colour(ColourElement::title).attribute();
  s.fill(1, 1, 1, 80, Cell{' ', labels});
  s.put_text(1, 4, "Case", labels);
  s.put_text(1, 8, " " + case_title_.substr(0, 27), normal().attribute());
  s.put_text(1, 36, "Witness", labels);
  s.put_text(1, 64, "T-Date", labels);
  show_document_title(session_.block.current_document);
}

void KeywordIndex::show_document_title(int position) {
  Screen& s = session_.screen;
  if (position < 1 || position > selected_count()) return;
  std::string witness, date;
  try {
    const DocumentRecord record = selected_record(position);
    witness = record.witness();
    date = record.date();
  } catch (const RunTimeError&) {
    // A record that cannot be read leaves the title without a witness.
  }
  s.put_text(1, 43, " " + witness.substr(0, 18), normal().attribute());
  s.put_text(1, 71, date.substr(0, 8), normal().attribute());
}

void KeywordIndex::move_pointer(int number) {
  Screen& s = session_.screen;
  for (int i = 1; i <= max_keywords; ++i) s.put_text(i + first_keyword_row - 1, 2, "  ", normal().attribute());
  if (number >= 1 && number <= max_keywords) s.put_text(number + first_keyword_row - 1, 2, " >", normal().attribute());
}

void KeywordIndex::draw_destination() {
  Screen& s = session_.screen;
  const std::uint8_t a = normal().attribute();
  s.put_text(6, 61, "SEND REPORT TO < >", a);
  s.put_text(6, 77, std::string(1, destination() == destination_disk ? 'D' : 'P'), a);
  s.put_text(8, 61, "P = Printer", a);
  s.put_text(9, 61, "D = Disk   ", a);
}

void KeywordIndex::change_destination() {
  channel_->change_destination();
  draw_destination();
}

bool KeywordIndex::open_report_printer(int line_width) {
  if (channel_->destination == destination_disk) return true;
  try {
    channel_->open_printer(line_width);
  } catch (const RunTimeError&) {
    channel_->show_printer_error();
    return false;
  }
  return true;
}

void KeywordIndex::finish_report() {
  channel_->end_report();
  // The printer's job ends with the report; a report file stays open for the next report
  // until the destination changes or the program ends.
  if (channel_->destination != destination_disk) channel_->close();
}

void KeywordIndex::close_everything() {
  close_everything_but_channels();
  session_.channels.close_all();
}

Chain KeywordIndex::start_and_loop() {
  HandOverBlock& block = session_.block;
  Screen& s = session_.screen;
  // The marker first: without it the open files and the selection are not there to load from.
  if (block.start_marker != start_marker_files_open) {
    close_everything();
    s.set_colour(ColourPair{7, 0});
    s.clear(ColourPair{7, 0}.attribute());
    return Chain::operating_system();
  }
  case_title_ = block.case_title;
  if (case_title_.empty()) {
    try {
      case_title_ = read_case_header(session_.channels.case_file).case_title();
    } catch (const RunTimeError&) {
    }
  }
  // The first selected document is the current one; its registration gives the title bar.
  block.current_document = 1;
  channel_ = std::make_unique<ReportChannel>(session_, ReportProgram::keyword_index);
  if (block.report_type == report_type_vocabulary) {
    channel_->destination = destination_printer;
    vocabulary_screen_.run();
  } else {
    channel_->destination = destination_none;
    keyword_screen_.run();
  }
  close_everything_but_channels();
  return *leave_;
}

Chain KeywordIndex::run() {
  Screen& s = session_.screen;
  s.set_colour(normal());
  s.clear(normal().attribute());
  s.set_cursor_shape(normal_cursor);
  s.show_cursor(false);
  try {
    return start_and_loop();
  } catch (const LeaveToOperatingSystem&) {
    close_everything();
    s.set_colour(ColourPair{7, 0});
    s.clear(ColourPair{7, 0}.attribute());
    return Chain::operating_system();
  } catch (const ReportChannelExit& exit) {
    if (exit.next().ends_system()) {
      close_everything();
      s.set_colour(ColourPair{7, 0});
      s.clear(ColourPair{7, 0}.attribute());
    } else {
      close_everything_but_channels();
    }
    return exit.next();
  } catch (const RunTimeError& error) {
    show_error_line(error);
    const Key key = context_.console.wait_key();
    if (key.is_character(keychar::esc)) {
      close_everything();
      s.set_colour(ColourPair{7, 0});
      s.clear(ColourPair{7, 0}.attribute());
      return Chain::operating_system();
    }
    // The program starts again with the hand-over block as it stands.
    close_everything_but_channels();
    return Chain::to(program_name::keyword_index);
  }
}

void KeywordIndex::show_error_line(const RunTimeError& error) {
  std::string line = keyword_index_error_line(error.number(), report_place(error));
  if (line.size() < 80) line.insert(0, (80 - line.size()) / 2, ' ');
  line.resize(80, ' ');
  session_.screen.put_text(25, 1, line, colour(ColourElement::function_strip).attribute());
  session_.screen.tone();
}

void KeywordIndex::close_everything_but_channels() {
  if (channel_) {
    try {
      channel_->close();
    } catch (const std::exception&) {
      // Leaving: a stream that fails to close has nothing more to lose.
    }
  }
  document_.reset();
  open_position_ = 0;
}

Chain KeywordIndexProgram::run(Session& session) {
  KeywordIndex program(session);
  return program.run();
}

std::unique_ptr<Program> make_keyword_index_program() { return std::make_unique<KeywordIndexProgram>(); }

}  // namespace vbtx
