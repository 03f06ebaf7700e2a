/*
 * Carries the text of three report programs to the printer or to a report file and lets the user
 * switch between the two. One output stream at most is held, and put, the common write path, sends
 * the same bytes again after a device error or leaves by throwing ReportChannelExit. Page headers
 * are built as a list of lines and then written; the page number and line count kept here steer
 * the next page break. A change of destination loads the print codes before it opens the new
 * output, since a printer stream is given them at opening.
 */
#include "printing/report_channel.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <utility>

#include "casefile/case_file.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/disk.h"
#include "platform/error_log.h"
#include "platform/print_queue.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "printing/error_line.h"
#include "printing/print_screens.h"
#include "printing/report_stream.h"
#include "screen/edit_field.h"
#include "screen/screen_routines.h"
#include "selection/hand_over_block.h"
#include "selection/session.h"
#include "setup/control_file.h"

namespace vbtx {

namespace {

// These are the errors after which put lets the user try the same write again; other numbers go on
// to the caller.
bool is_device_error(int number) {
  return number == err::device_timeout || number == err::device_fault || number == err::out_of_paper;
}

// A count of zero or less gives an empty text, which callers rely on when they subtract a text
// length from a column width.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }

// Sets a text to exactly the width: a shorter one is filled with blanks, a longer one is cut.
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The DOS VAL of a text: leading blanks skipped, an optional sign, then digits.
long numeric_value(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  // The increment inside the test consumes the sign whether it is plus or minus.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Stopping past a million keeps a long row of digits from overflowing; the digits after that
    // are ignored.
    if (value > 1000000) break;
  }
  return negative ? -value : value;
}

}  // namespace

bool report_name_acceptable(ReportProgram program, std::string_view name) {
  // Every program: a name is one file of the current folder or of a drive's folder. A
  // wildcard would make a file no listing tells apart from a pattern, and a path
  // separator would write outside the folder.
  for (const char c : name)
    if (c == '*' || c == '?' || c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32) return false;
  switch (program) {
    case ReportProgram::keyword_summary:
      for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '.' || name[i] == ' ') return false;
        // A colon is accepted at the second position alone, where it follows a drive letter, as in
        // "B:SMRY".
        if (name[i] == ':' && i != 1) return false;
      }
      return true;
    case ReportProgram::auto_summary: return name.find_first_of(". ") == std::string_view::npos;
    case ReportProgram::keyword_index: return true;
  }
  return true;
}

std::string report_part(ReportProgram program, std::string_view entry, std::string_view volume) {
  if (program == ReportProgram::keyword_summary) {
    // An entry that is empty, not numeric or zero falls back to the volume, and the sign is
    // dropped. An empty entry with volume "07" gives "7", and "-3" gives "3".
    long value = numeric_value(entry);
    if (value == 0) value = numeric_value(volume);
    if (value < 0) value = -value;
    return std::to_string(value);
  }
  if (entry.empty()) return std::string(volume);
  return std::string(entry);
}

// This test follows report_part, so it also covers a part taken over from the volume: an empty
// volume with an empty entry fails here and the prompt is repeated.
bool report_part_acceptable(std::string_view part) {
  return !part.empty() && part.size() <= report_part_length &&
         std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string report_file_name(std::string_view name, std::string_view part) {
  return std::string(name) + report_file_extension + std::string(part);
}

// Blanks are put in front and the last `width` characters kept: page 7 in width 3 becomes two
// blanks and "7", while page 1234 keeps its last three digits, "234".
std::string page_number_text(int page_number, std::size_t width) {
  std::string text = std::string(width, ' ') + std::to_string(page_number);
  return text.substr(text.size() - width);
}

std::string report_date_today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &local);
  return text;
}

// --- The channel --------------------------------------------------------------------------

ReportChannel::ReportChannel(Session& session, ReportProgram program) : session_(session), program_(program) {
  load_print_codes();
}

ReportChannel::~ReportChannel() = default;

bool ReportChannel::is_open() const { return stream_ != nullptr; }

int ReportChannel::line_width() const { return stream_ ? stream_->line_width() : no_line_width; }

int ReportChannel::report_margin() const { return session_.block.report_margin; }
int ReportChannel::form_length() const { return session_.block.form_length; }

// The extra indent may be negative; a sum below zero gives no margin.
std::string ReportChannel::margin(int extra) const { return blanks(report_margin() + extra); }

// With both codes empty the text comes back unchanged, which is how a report without control codes
// is written.
std::string ReportChannel::highlighted(std::string_view text) const {
  return print_on_codes + std::string(text) + print_off_codes;
}

// Gives the volume offered as the part of a report file. It is a suggestion only, so a case file
// that is closed or cannot be read yields an empty text and not an error.
std::string ReportChannel::current_volume() const {
  if (!session_.block.volume.empty()) return session_.block.volume;
  // No document has been shown in this run: the current document of the selection.
  const SelectionList& list = session_.block.selection_list;
  if (list.count() < 1 || !session_.channels.case_file.is_open()) return {};
  int position = session_.block.current_document;
  // A current document outside the selection falls back to the first one; the list is indexed from
  // 1.
  if (position < 1 || position > list.count()) position = 1;
  try {
    return read_document(session_.channels.case_file, list[position].document_number).volume_digits();
  } catch (const RunTimeError&) {
    return {};
  }
}

// A fixed date, when one has been set, takes the place of today's date in the headers.
std::string ReportChannel::run_date() const { return fixed_date_.empty() ? report_date_today() : fixed_date_; }

void ReportChannel::load_print_codes() {
  print_on_codes.clear();
  print_off_codes.clear();
  RecordFile& file = session_.channels.control_file;
  if (!file.is_open()) return;
  const ControlFileImage image = read_control_file(file);
  print_on_codes = image.print_mode_on().meaningful();
  print_off_codes = image.print_mode_off().meaningful();
  if (stream_) stream_->set_print_codes(print_on_codes, print_off_codes);
}

// A title set for the job wins; otherwise it is built from the kind of report and the case title
// without its trailing blanks. An empty case title leaves no blank at the end.
std::string ReportChannel::job_title() const {
  if (!job_title_.empty()) return job_title_;
  std::string kind;
  switch (program_) {
    case ReportProgram::keyword_summary: kind = "KEYWORD SUMMARY"; break;
    case ReportProgram::auto_summary: kind = "AUTO-SUMMARY"; break;
    case ReportProgram::keyword_index: kind = "KEYWORD INDEX"; break;
  }
  std::string title = session_.block.case_title;
  while (!title.empty() && title.back() == ' ') title.pop_back();
  return "VBTX " + kind + (title.empty() ? "" : " " + title);
}

// Pretending that the disk is the present destination makes the ordinary change go to the printer,
// so the start of a program and a later switch share one path.
void ReportChannel::open_at_start() {
  destination = destination_disk;
  change_destination();
}

void ReportChannel::open_printer(int width) {
  // The old output is given up first, and its errors are swallowed, so they cannot be mistaken for
  // a failure to open the printer.
  close_quietly();
  // The destination is set before the opening is tried, so a failure leaves it on the printer with
  // no stream.
  destination = destination_printer;
  stream_ = ReportStream::open_printer(session_.settings, width, job_title());
  // A report drawn as a PDF marks its hits in bold even where VBTX.CTL names no printer codes
  // (a new installation): the codes of the laser printer choice stand in, read by the drawing
  // and never sent. A report file gets the control file's codes again at its next change.
  if (print_on_codes.empty() && print_off_codes.empty() && stream_->draws_pdf()) {
    print_on_codes = pdf_highlight_on;
    print_off_codes = pdf_highlight_off;
  }
  stream_->set_print_codes(print_on_codes, print_off_codes);
  if (program_ == ReportProgram::keyword_index) {
    // The keyword index tells a printer that is not there when it opens it ("PRINTER
    // ERROR"), so the user stays on its screen with the keyword list.
    try {
      stream_->check_printer_available();
    } catch (const PrinterUnavailable& e) {
      // The stream is dropped so that is_open tells the truth after the failure, and the reason is
      // kept for show_printer_error, which the caller runs next.
      stream_.reset();
      printer_reason_ = e.reason();
      throw;
    }
  }
}

void ReportChannel::close_quietly() {
  if (!stream_) return;
  // The stream is taken out of the member before it is closed. Whatever the closing throws, the
  // channel no longer holds it and a second close does nothing.
  auto stream = std::move(stream_);
  try {
    stream->close();
  } catch (const RunTimeError&) {
    // A stream given up: what it could not hand on is lost with it.
  }
}

// Closes the output and reports what goes wrong, unlike close_quietly. A printer found missing at
// this point ends in printer_not_installed, which throws, so the caller does not get control back
// normally.
void ReportChannel::close() {
  if (!stream_) return;
  auto stream = std::move(stream_);
  const bool printer = stream->is_printer();
  try {
    stream->close();
  } catch (const PrinterUnavailable& e) {
    printer_not_installed(e.reason());
  } catch (const RunTimeError& e) {
    // A PDF that could not be written says which file and that nothing of it was left, on
    // the line above the program's error line.
    if (printer && !e.detail().empty() && e.detail() != printer_device_name)
      session_.screen.put_text(24, 1, padded(e.detail().substr(0, screen_columns), screen_columns),
                               session_.block.normal_colours.attribute());
    throw;
  }
}

void ReportChannel::begin_report() {
  // In the auto-summary and the keyword index the next header shows this number, because they
  // raise it after the header. The keyword summary raises it before.
  page_number = 1;
  line_count = line_count_new_page;
}

// --- Writes -------------------------------------------------------------------------------

void ReportChannel::put(std::string_view bytes, bool first, std::source_location place) {
  // Repeats the write until it succeeds or an exception leaves the loop. After a device error the
  // whole of `bytes` is sent again, not just the part that failed.
  for (;;) {
    try {
      // Without a stream the write fails like one on a closed file. That is no device error, so an
      // ordinary write passes it to the caller, while a first write shows the installation screen.
      if (!stream_) throw RunTimeError(err::bad_file_number, place);
      stream_->write(bytes, place);
      return;
    } catch (const PrinterUnavailable& e) {
      printer_not_installed(e.reason());
    } catch (const RunTimeError& e) {
      // On a first write any run-time error counts as a missing printer. The call throws, so the
      // retry below is not reached in that case.
      if (first) printer_not_installed();
      if (!is_device_error(e.number())) throw;
      show_device_error(e);
    }
  }
}

// Returns to put for another try after any key but Esc. Esc closes the output and the session's
// files and throws the exit to the operating system.
void ReportChannel::show_device_error(const RunTimeError& e) {
  Screen& screen = session_.screen;
  Console console(screen, session_.keyboard);
  std::string line = device_error_line(e.number(), report_place(e));
  line.resize(screen_columns, ' ');
  screen.put_text(25, 1, line, session_.block.normal_colours.attribute());
  const Key key = console.wait_key();
  if (key.is_character(keychar::esc)) {
    close_quietly();
    screen.set_colour(7, 0);
    screen.clear(normal_attribute);
    session_.channels.close_all();
    throw ReportChannelExit(Chain::operating_system());
  }
  screen.put_text(25, 1, blanks(79), master_colours().attribute());
}

void ReportChannel::write(std::string_view bytes, std::source_location place) { put(bytes, false, place); }

void ReportChannel::write_line(std::string_view text, std::source_location place) {
  put(std::string(text) + "\r\n", false, place);
}

// The start of a page goes through here, so a failure there leads to the installation screen and
// not to the retry of an ordinary write.
void ReportChannel::write_first(std::string_view bytes, std::source_location place) { put(bytes, true, place); }

void ReportChannel::write_first_line(std::string_view text, std::source_location place) {
  put(std::string(text) + "\r\n", true, place);
}

// Chooses the wording by error number and program, with the common table for the rest; the ending
// is that of the other printing errors.
std::string ReportChannel::device_error_line(int error_number, int line_reference) const {
  std::string message;
  if (error_number == err::device_timeout)
    message = "Devive timeout ";
  else if (error_number == err::device_unavailable)
    message = program_ == ReportProgram::keyword_summary ? "Printer unavailable " : "Device unavailable ";
  else
    message = printing_error_message(error_number);
  return printing_error_line(message, line_reference);
}

// Does not return: after a key it throws ReportChannelExit to the report menu. The stream is
// closed quietly, since closing it may fail for the same reason that led here.
void ReportChannel::printer_not_installed(const std::string& reason) {
  Screen& screen = session_.screen;
  const std::uint8_t normal = session_.block.normal_colours.attribute();
  screen.clear(normal);
  screen.tone();
  screen.show_cursor(false);
  screen.put_text(12, 22, "       PRINTER NOT INSTALLED", normal);
  screen.put_text(14, 22, "EXIT VERBATRIX KQ TO INSTALL PRINTER ", normal);
  screen.put_text(16, 22, "     Press any key to continue ", normal);
  // The reason is converted before it is cut, so the limit counts screen characters and not the
  // bytes of UTF-8.
  if (!reason.empty()) screen.put_text(25, 1, utf8_to_cp437(reason).substr(0, screen_columns), normal);
  Console(screen, session_.keyboard).wait_key();
  close_quietly();
  throw ReportChannelExit(Chain::to(program_name::report_menu));
}

// Shows the error beside the report screen and returns once Enter is pressed, so the user stays in
// the program; printer_not_installed by contrast leaves it.
void ReportChannel::show_printer_error() {
  Screen& screen = session_.screen;
  Console console(screen, session_.keyboard);
  const std::uint8_t normal = session_.block.normal_colours.attribute();
  screen.tone();
  screen.put_text(14, 61, "PRINTER ERROR   ", normal);
  screen.put_text(15, 61, "Press ENTER.", normal);
  // The scheduler's reason, when the printer was found missing, on the line above the strip.
  const std::string reason = std::exchange(printer_reason_, std::string());
  if (!reason.empty()) screen.put_text(24, 1, utf8_to_cp437(reason).substr(0, screen_columns), normal);
  for (;;) {
    screen.locate(15, 74);
    screen.show_cursor(true);
    const Key key = console.wait_key();
    if (key.is_character(keychar::enter)) break;
  }
  if (!reason.empty()) screen.put_text(24, 1, blanks(screen_columns), normal);
  screen.show_cursor(false);
}

// --- Pages --------------------------------------------------------------------------------

void ReportChannel::check_page(int reserve, const PageHeaderText& header) {
  // The reserve keeps lines that belong together on one page. With a form length of 60 and a
  // reserve of 4, a count of 56 still fits and 57 brings the header.
  if (line_count > form_length() - reserve) write_page_header(header);
}

// Only builds the lines and changes no state. On pages after the first, the form feed is the first
// element, and write_page_header relies on that position.
std::vector<std::string> ReportChannel::page_header_lines(const PageHeaderText& header, int page) const {
  const HandOverBlock& b = session_.block;
  const std::string date = run_date();
  std::vector<std::string> lines;
  switch (program_) {
    case ReportProgram::keyword_summary:
      // The first page has no element in place of the form feed, so this list is one shorter on
      // page 1; the other two programs put a blank there and keep the same length.
      if (page > 1) lines.push_back(std::string(1, form_feed_character));
      lines.push_back(margin(9));
      lines.push_back(blanks(23) + b.banner + blanks(21) + "Page " + page_number_text(page, 3));
      lines.push_back(margin() + "SUMMARY FILE" + blanks(47) + "Run Date " + date);
      lines.push_back(margin() + "Case " + b.case_title);
      if (header.single_document)
        lines.push_back("   Witness " + padded(header.witness, 18) + "  T-DATE " + padded(header.transcript_date, 8));
      else
        lines.push_back("");
      lines.push_back(margin() + std::string(77, '='));
      break;
    case ReportProgram::auto_summary:
      lines.push_back(page > 1 ? std::string(1, form_feed_character) : std::string(" "));
      lines.push_back(margin() + "Page" + page_number_text(page, 4) + blanks(18) + b.banner + blanks(17) +
                      header.title);
      lines.push_back(margin() + "AUTO-SUMMARY" + blanks(47) + "Run Date " + date);
      lines.push_back(margin() + "Case " + b.case_title);
      lines.push_back(margin() + std::string(79, '='));
      break;
    case ReportProgram::keyword_index:
      lines.push_back(page > 1 ? std::string(1, form_feed_character) : std::string(" "));
      lines.push_back(margin() + "Page " + page_number_text(page, 3) + blanks(20) + b.banner);
      lines.push_back(margin() + header.title);
      // The gap shrinks as the title grows, which holds the run date in one column: a title of 20
      // characters is followed by 34 blanks, one of 54 or more by none.
      lines.push_back(margin() + "CASE " + b.case_title + blanks(54 - static_cast<int>(b.case_title.size())) +
                      "Run Date " + date);
      lines.push_back(margin() + std::string(79, '='));
      break;
  }
  return lines;
}

// Writes the header and sets the counters for the lines below it. The opening lines go out as
// first writes, so a printer that fails there is reported as not installed, except for the form
// feed of the keyword index.
void ReportChannel::write_page_header(const PageHeaderText& header) {
  if (program_ == ReportProgram::keyword_summary) {
    if (no_headers) {
      write_first_line();
      line_count = 8;
      return;
    }
    // The number is raised before the header, so a report started at 0 gets page 1 without a form
    // feed and page 2 with one.
    ++page_number;
    const auto lines = page_header_lines(header, page_number);
    std::size_t i = 0;
    if (page_number > 1) write_first(lines[i++]);  // the form feed, without a line break
    write_first_line(lines[i++]);
    for (; i < lines.size(); ++i) write_line(lines[i]);
    line_count = 8;
    return;
  }
  const auto lines = page_header_lines(header, page_number);
  if (program_ == ReportProgram::keyword_index && page_number > 1) {
    // A failing form feed of the keyword index's header is "PRINTER ERROR".
    try {
      if (!stream_) throw RunTimeError(err::bad_file_number);
      // This write goes straight to the stream because put would offer a retry or the installation
      // screen. Here a failure ends the report with ReportAbandoned after the user has seen the
      // message.
      stream_->write(lines[0] + "\r\n");
    } catch (const RunTimeError&) {
      show_printer_error();
      close_quietly();
      throw ReportAbandoned();
    }
  } else {
    write_first_line(lines[0]);
  }
  write_first_line(lines[1]);
  for (std::size_t i = 2; i < lines.size(); ++i) write_line(lines[i]);
  ++page_number;
  line_count = 6;
}

void ReportChannel::new_page() {
  line_count = line_count_new_page;
  write_first(std::string(1, form_feed_character));
}

void ReportChannel::finish_output() {
  if (program_ != ReportProgram::keyword_summary) return;
  // Reports without headers do not raise the page number, which would stay 0 and suppress the form
  // feed. Setting it to 1 sends the last page out; a 0 with headers on means that no page was
  // begun.
  if (no_headers) page_number = 1;
  if (page_number != 0 && stream_) write(std::string(1, form_feed_character));
}

// Unlike finish_output this sends the form feed in every program and without looking for a stream,
// so calling it on a closed channel raises the error of put.
void ReportChannel::end_report() { write(std::string(1, form_feed_character)); }

// --- Destination changes ------------------------------------------------------------------

ColourPair ReportChannel::master_colours() const { return session_.block.colour_pairs[ColourElement::master_keyword]; }

// Runs the field editor once on an empty field, with the same colours for entry and display, and
// reports Esc apart from the text.
ReportChannel::FieldEntry ReportChannel::read_field(int row, int column, int length, bool esc_allowed,
                                                    ColourPair colours) {
  Console console(session_.screen, session_.keyboard);
  FieldEditor field;
  field.maximum_length = length;
  field.entry_mode = entry_mode::fresh_field;
  field.esc_allowed = esc_allowed;
  field.key_state = key_state::esc;
  field.entry_colours = colours;
  field.normal_colours = colours;
  session_.screen.set_colour(colours);
  session_.screen.locate(row, column);
  edit_field(console, field);
  session_.screen.show_cursor(false);
  FieldEntry entry;
  entry.esc = esc_allowed && field.key_state == key_state::esc;
  entry.text = field.text;
  return entry;
}

Key ReportChannel::wait_one_key(int row, int column) {
  Screen& screen = session_.screen;
  // The cursor is visible only while the key is awaited, at the place where the answer is
  // expected.
  screen.locate(row, column);
  screen.show_cursor(true);
  const Key key = Console(screen, session_.keyboard).wait_key();
  screen.show_cursor(false);
  return key;
}

namespace {
char upper_letter(const Key& key) {
  // Function and cursor keys give 0, so their codes cannot be mistaken for a letter of an option.
  if (key.kind != KeyKind::character) return 0;
  char c = static_cast<char>(key.code);
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return c;
}
}  // namespace

// Returns false when the user leaves the file name prompt with Esc, otherwise true. In the
// auto-summary and the keyword index true does not promise an open stream, since a failed printer
// is reported there and then accepted.
bool ReportChannel::change_destination() {
  if (program_ == ReportProgram::keyword_summary) return change_destination_summary();
  return change_destination_other();
}

bool ReportChannel::to_printer_summary() {
  try {
    open_printer(no_line_width);
  } catch (const RunTimeError&) {
    // Keeping the printer as the destination makes the caller's next round skip this attempt and
    // ask for a report file.
    destination = destination_printer;
    return false;
  }
  Screen& screen = session_.screen;
  screen.put_text(2, 50, "To PRINTER ", master_colours().attribute());
  screen.show_cursor(false);
  screen.set_colour(session_.block.normal_colours);
  line_break = "\r";
  line_count = line_count_new_page;
  no_headers = false;
  // Starting from 0 makes the first header page 1 and lets finish_output see that nothing has been
  // printed yet.
  page_number = 0;
  return true;
}

// Switches from disk to printer at once, and from printer to a report file by way of the prompts.
// The outer loop starts again when the printer cannot be opened, the inner one when a name or part
// is refused.
bool ReportChannel::change_destination_summary() {
  Screen& screen = session_.screen;
  const ColourPair normal = session_.block.normal_colours;
  const ColourPair master = master_colours();
  for (;;) {
    load_print_codes();
    if (destination != destination_printer) {
      // The closing form feed belongs to the old output, so it must be written before the stream
      // is closed.
      finish_output();
      close();
      if (to_printer_summary()) return true;
      continue;  // the printer cannot be opened: the report-file prompt instead
    }
    for (;;) {
      clear_concordance_window(screen, normal);
      const std::string volume = current_volume();
      screen.put_text(21, 5, "Filename " + std::string(20, '_') + " Part " + volume + " ", normal.attribute());
      const FieldEntry name = read_field(21, 14, static_cast<int>(report_name_length), true, normal);
      // Esc at the name leaves before this prompt has closed anything, so output that was open
      // stays open.
      if (name.esc) return false;
      if (!report_name_acceptable(program_, name.text)) continue;
      const FieldEntry part = read_field(21, 40, static_cast<int>(report_part_length), true, normal);
      if (part.esc) continue;
      const std::string part_text = report_part(program_, part.text, volume);
      if (!report_part_acceptable(part_text)) {
        screen.tone();
        continue;
      }
      const std::string file_name = vbtx::report_file_name(name.text, part_text);
      // The present output is ended only now that name and part are accepted. A cancel further
      // down therefore opens a new printer job and does not resume the old one.
      finish_output();
      close();

      std::filesystem::path path;
      bool exists = false;
      try {
        path = program_relative_path(session_, file_name);
        // Only a regular file that can be read leads to the question about overwriting. Anything
        // else goes straight to the opening, whose failure is handled like a cancel.
        exists = std::filesystem::is_regular_file(path) && file_readable(path);
      } catch (const RunTimeError&) {
        exists = false;
      }
      ReportStream::FileMode mode = ReportStream::FileMode::replace;
      bool cancelled = false;
      if (exists) {
        screen.put_text(22, 5, "File already exists.  Your options are: ", master.attribute());
        screen.put_text(22, 46, " <C>ancel    ", master.attribute());
        screen.put_text(23, 46, " <O>verwrite ", master.attribute());
        screen.put_text(24, 46, " <A>ppend    ", master.attribute());
        for (;;) {
          screen.put_text(24, 5, "Enter option   < > ", master.attribute());
          screen.set_colour(normal);
          const Key key = wait_one_key(24, 21);
          const char c = upper_letter(key);
          if (c == 'C' || key.is_character(keychar::esc)) {
            cancelled = true;
            break;
          }
          if (c == 'O') break;
          if (c == 'A') {
            mode = ReportStream::FileMode::append;
            break;
          }
        }
      }
      if (!cancelled) {
        try {
          // The path is still empty when the name could not be resolved; the error raised here
          // joins the failures of opening.
          if (path.empty()) throw RunTimeError(err::bad_file_name);
          stream_ = ReportStream::open_file(path, mode, no_line_width);
        } catch (const RunTimeError&) {
          cancelled = true;
        }
      }
      if (cancelled) {
        clear_concordance_window(screen, normal);
        destination = destination_disk;  // so that the change below goes to the printer
        if (to_printer_summary()) return true;
        // Leaving the inner loop with the printer as destination takes the outer loop past the
        // printer attempt and back to the file name prompt.
        destination = destination_printer;
        break;  // the printer cannot be opened: from the start again
      }
      report_file_name = file_name;
      line_break = "\r\n";
      line_count = line_count_new_page;
      destination = destination_disk;
      // A new file begins at page 1 without a leading form feed, and so does text appended to an
      // existing one.
      page_number = 0;
      screen.put_text(2, 50, "To DISK    ", master.attribute());
      screen.show_cursor(false);
      screen.put_text(24, 5, "Eliminate page headers ? N      ", master.attribute());
      const char headers = upper_letter(wait_one_key(24, 30));
      // Any key but Y, Enter included, keeps the page headers.
      no_headers = headers == 'Y';
      for (;;) {
        screen.put_text(24, 5, "Include printer control codes? Y", master.attribute());
        const Key key = wait_one_key(24, 36);
        const char c = upper_letter(key);
        if (c == 'N') {
          // Emptying both codes makes highlighted return plain text for this file. They come back
          // with the next load_print_codes.
          print_on_codes.clear();
          print_off_codes.clear();
          break;
        }
        if (c == 'Y' || key.is_character(keychar::enter)) break;
      }
      clear_concordance_window(screen, normal);
      screen.set_colour(normal);
      return true;
    }
  }
}

void ReportChannel::show_indicator() {
  if (program_ != ReportProgram::auto_summary) return;
  session_.screen.put_text(7, 64, destination == destination_disk ? " Disk  " : "Printer",
                           session_.block.colour_pairs[ColourElement::other_keywords].attribute());
}

// Opens the printer for the auto-summary or the keyword index. On failure the destination still
// becomes the printer, so the next change asks for a report file; only the keyword index shows an
// error box.
bool ReportChannel::to_printer_other() {
  const bool index = program_ == ReportProgram::keyword_index;
  try {
    // The keyword index gets a fixed line width, the auto-summary none.
    open_printer(index ? report_line_width : no_line_width);
  } catch (const RunTimeError&) {
    destination = destination_printer;
    if (index) {
      show_printer_error();
      session_.screen.put_text(14, 61, blanks(16), session_.block.normal_colours.attribute());
    }
    show_indicator();
    return false;
  }
  destination = destination_printer;
  show_indicator();
  return true;
}

// Works as a toggle: from disk it closes the file and goes to the printer without a question, from
// the printer it asks for a file name. The loop repeats the prompt after a refused name or part
// and after a file that cannot be created.
bool ReportChannel::change_destination_other() {
  Screen& screen = session_.screen;
  const bool index = program_ == ReportProgram::keyword_index;
  const ColourPair normal = session_.block.normal_colours;
  const ColourPair master = master_colours();
  const int top = index ? 13 : 14;  // first row of the "File already exists" box
  auto clear_box = [&] {
    for (int row = top; row <= top + 8; ++row) screen.put_text(row, 61, blanks(19), normal.attribute());
  };
  load_print_codes();
  if (destination == destination_disk) {
    close();
    // The result is not looked at, because to_printer_other has already told the user and set the
    // destination.
    to_printer_other();
    return true;
  }
  for (;;) {
    const std::string volume = current_volume();
    // The volume is shown as the default part, filled with underscores to two places: "7" appears
    // as "7_" and an empty volume as "__".
    screen.put_text(25, 1,
                    blanks(12) + "Report filename " + std::string(20, '_') + " Part " + volume +
                        std::string(volume.size() < 2 ? 2 - volume.size() : 0, '_') + blanks(23),
                    master.attribute());
    const FieldEntry name = read_field(25, 29, static_cast<int>(report_name_length), true, master);
    if (name.esc) return false;
    if (!report_name_acceptable(program_, name.text)) {
      screen.tone();
      continue;
    }
    const FieldEntry part = read_field(25, 55, static_cast<int>(report_part_length), true, master);
    if (part.esc) continue;
    const std::string part_text = report_part(program_, part.text, volume);
    if (!report_part_acceptable(part_text)) {
      screen.tone();
      continue;
    }
    const std::string file_name = vbtx::report_file_name(name.text, part_text);
    // The printer output is closed before the file is looked at, so each way out of the question
    // below needs a newly opened printer or file.
    close();

    std::filesystem::path path;
    bool exists = false;
    try {
      path = program_relative_path(session_, file_name);
      exists = std::filesystem::is_regular_file(path) && file_readable(path);
    } catch (const RunTimeError&) {
      exists = false;
    }
    ReportStream::FileMode mode = ReportStream::FileMode::replace;
    if (exists) {
      const int option_row = index ? 21 : 22;
      const std::uint8_t a = master.attribute();
      screen.put_text(top, 61, "File already exists", a);
      screen.put_text(top + 2, 61, " Your options are: ", a);
      screen.put_text(top + 4, 61, "    <C>ancel       ", a);
      screen.put_text(top + 5, 61, "    <O>verwrite    ", a);
      screen.put_text(top + 6, 61, "    <A>ppend       ", a);
      char choice = 0;
      bool esc = false;
      for (;;) {
        screen.put_text(option_row, 61, " Enter option  < > ", a);
        const FieldEntry answer = read_field(option_row, 77, 1, true, master);
        esc = answer.esc;
        // Esc is treated as C but remembered, since the keyword index tells the two apart below.
        // Enter on an empty field gives 0 and the question is asked again.
        choice = esc ? 'C' : (answer.text.empty() ? 0 : answer.text[0]);
        if (choice >= 'a' && choice <= 'z') choice = static_cast<char>(choice - 32);
        if (choice == 'C' || choice == 'O' || choice == 'A') break;
      }
      if (choice == 'C') {
        clear_box();
        // In the keyword index a typed C only notes the printer as destination, while Esc opens it
        // at once, as both do in the auto-summary.
        if (index && !esc) {
          destination = destination_printer;  // the printer is opened at the start of the next report
          return true;
        }
        to_printer_other();
        return true;
      }
      if (choice == 'A') mode = ReportStream::FileMode::append;
    }
    try {
      if (path.empty()) throw RunTimeError(err::bad_file_name);
      stream_ = ReportStream::open_file(path, mode, report_line_width);
    } catch (const RunTimeError&) {
      clear_box();
      continue;  // cannot be created: the name prompt again
    }
    // Name and destination are recorded only after the file has been opened, so a failed attempt
    // leaves the previous ones in place.
    report_file_name = file_name;
    destination = destination_disk;
    // The keyword index is not asked about control codes, so its report files keep those of the
    // control file.
    if (!index) {
      const std::uint8_t a = master.attribute();
      screen.put_text(21, 61, "Include printer    ", a);
      screen.put_text(22, 61, "control codes ?  Y ", a);
      for (;;) {
        const Key key = wait_one_key(22, 78);
        const char c = upper_letter(key);
        if (c == 'N') {
          print_on_codes.clear();
          print_off_codes.clear();
          break;
        }
        // Enter accepts the Y already shown; keys other than Y, N and Enter are ignored.
        if (c == 'Y' || key.is_character(keychar::enter)) break;
      }
    }
    clear_box();
    show_indicator();
    return true;
  }
}

}  // namespace vbtx
