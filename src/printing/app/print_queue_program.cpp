/*
 * Puts report files into the print queue and takes them out again, under the control of function
 * keys. BackgroundPrinting::run first asks the queue whether it is present and goes back to the
 * menu if not; otherwise it loops over print, delete, delete all and status. Files are known to
 * the queue by a name of the form base.Rpart, which queue_file builds from the file chooser and
 * read_print_queue rebuilds from a picked list line. queue_list_entries makes those lines from the
 * names waiting in the queue.
 */
#include "printing/app/print_queue_program.h"

#include <string>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/disk.h"
#include "platform/files.h"
#include "platform/print_queue.h"
#include "platform/printer_stream.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "printing/print_screens.h"
#include "printing/printed_output.h"
#include "screen/pick_list.h"
#include "screen/saved_screens.h"
#include "selection/hand_over_block.h"
#include "selection/session.h"
#include "setup/control_file.h"

namespace vbtx {

// Turns waiting names into lines of 12 characters: the base padded to 10, then the part in two.
// "REPORT.R05" gives "REPORT", four blanks and "05". Names of another shape are skipped, and the
// list stops at pick_list_limit entries, so it can be shorter than the queue.
std::vector<std::string> queue_list_entries(const std::vector<std::string>& waiting_names) {
  std::vector<std::string> entries;
  for (const std::string& name : waiting_names) {
    if (entries.size() >= static_cast<std::size_t>(pick_list_limit)) break;
    const auto dot = name.find('.');
    // Lets through a base of at most 8 characters: the dot may be at index 8 at the latest.
    if (dot == std::string::npos || dot + 1 > 9) continue;
    const char second = dot + 2 < name.size() ? name[dot + 2] : ' ';
    const char third_raw = dot + 3 < name.size() ? name[dot + 3] : ' ';
    // A missing or blank second digit passes the test as '0', but the line keeps the blank:
    // "REPORT.R5" is listed with part "5 ". "REPORT.TXT" fails, since 'X' is not a digit.
    const char third = third_raw == ' ' ? '0' : third_raw;
    if (second < '0' || second > '9' || third < '0' || third > '9') continue;
    std::string entry = name.substr(0, dot);
    entry.resize(10, ' ');
    entry += second;
    entry += third_raw;
    entries.push_back(entry);
  }
  return entries;
}

namespace {

// Shared by the file chooser and the queue list. In read_print_queue the saved, drawn and restored
// areas must be the same one.
const ScreenRectangle queue_box{5, 11, 22, 29};

class BackgroundPrinting {
 public:
  explicit BackgroundPrinting(Session& session)
      : s_(session),
        block_(session.block),
        screen_(session.screen),
        console_(session.screen, session.keyboard),
        queue_(session.settings) {}

  Chain run() {
    screen_.set_colour(block_.normal_colours);
    screen_.set_cursor_shape(normal_cursor);
    block_.version = printing_version_text;
    // Asked once, before the normal screen is drawn. A queue that goes away later shows up as a
    // status other than done from the single operations.
    if (queue_.installed() != print_queue_status::present) {
      screen_.tone();
      screen_.put_text(12, 20, "       PRINT NOT INSTALLED", normal());
      screen_.put_text(14, 20, "EXIT VERBATRIX KQ TO INSTALL PRINT ", normal());
      screen_.put_text(16, 20, "    Press any key to continue ", normal());
      // The scheduler's reason on the message line.
      if (!queue_.last_reason().empty())
        screen_.put_text(25, 1, utf8_to_cp437(queue_.last_reason()).substr(0, 80), normal());
      console_.wait_key();
      return Chain::to(program_name::report_menu);
    }
    draw_screen();
    for (;;) {
      // Drawn again on each turn, which takes back the highlight that the chosen function put over
      // its label. The columns in the cases below are those of the labels in this string, such as
      // 13 for "Delete".
      screen_.put_text(25, 1, " 1=Print  2=Delete 3=Delete All 4=Status                                 10=Exit",
                       strip_colours());
      screen_.show_cursor(false);
      const LineRead command = read_line(console_, 3, true, true);
      switch (command.key_state) {
        case key_state::f1:
          screen_.put_text(25, 4, "Print ", normal());
          queue_file();
          break;
        case key_state::f2:
          screen_.put_text(25, 13, "Delete", normal());
          take_file_out();
          break;
        case key_state::f3:
          screen_.put_text(25, 22, "Delete All ", normal());
          empty_queue();
          break;
        case key_state::f4:
          screen_.put_text(25, 35, "Status", normal());
          // Status is the delete list with its result ignored: picking an entry here has no effect
          // on the queue.
          read_print_queue();
          break;
        case key_state::f10: return Chain::to(program_name::report_menu);
        default: break;
      }
    }
  }

 private:
  std::uint8_t normal() const { return block_.normal_colours.attribute(); }
  std::uint8_t master() const { return block_.colour_pairs[ColourElement::master_keyword].attribute(); }
  std::uint8_t strip_colours() const { return block_.colour_pairs[ColourElement::function_strip].attribute(); }

  void draw_screen() {
    screen_.clear(normal());
    for (int row = 1; row <= 3; ++row) screen_.put_text(row, 1, std::string(80, ' '), master());
    screen_.put_text(1, 4, "Case", master());
    screen_.put_text(3, 15, "BACKGROUND PRINT OF REPORT FILES FROM DISK", master());
    screen_.put_text(1, 8, " " + block_.case_title, normal());
    screen_.put_text(6, 10, "This function provides the background print feature", normal());
    screen_.put_text(8, 10, "The function uses the DOS PRINT utility to do the ", normal());
    screen_.put_text(10, 10, "background printing ", normal());
  }

  // `blanks` is counted by the caller and not taken from the text. The message about a full queue,
  // for instance, has 63 characters and is cleared with 72 blanks.
  void message_and_wait(int column, const std::string& text, int blanks) {
    screen_.put_text(24, column, text, normal());
    console_.wait_key();
    screen_.put_text(24, column, std::string(static_cast<std::size_t>(blanks), ' '), normal());
  }

  void queue_file() {
    const auto choice = choose_report_file(s_, "", queue_box);
    if (!choice) return;
    // For base "REPORT" and part "05" this gives "REPORT.R05". The job goes into the queue under
    // this name, and take_file_out cancels by a name of the same form, so the two must change
    // together.
    const std::string name = choice->base_name + ".R" + choice->part;
    const int status = submit(name, program_relative_path(s_, name));
    if (status == print_queue_status::done) return;
    if (status == print_queue_status::queue_full)
      message_and_wait(5, "Print queue is full. Try again later. Press any key to continue", 72);
    else
      message_and_wait(5, "ERROR# " + std::to_string(status) + " File printing unsuccessful.Press any key to continue",
                       72);
  }

  // Queues a report file: drawn as a PDF where the queue prints PDF, as it is otherwise.
  int submit(const std::string& name, const std::filesystem::path& path) {
    if (!print_format_is_pdf(s_.settings)) return queue_.submit(name, path);
    std::string bytes;
    try {
      bytes = read_file(path);
    } catch (const RunTimeError&) {
      // Reported as a status, not as an exception, so that queue_file shows its usual error
      // message and the program goes on.
      return print_queue_status::file_not_found;
    }
    const auto [on, off] = print_codes();
    const std::string pdf_path = temporary_file_path("vbtx-queue-", ".pdf").string();
    // Deletes the temporary PDF on each way out from here, exceptions included. It is set up
    // before the renderer runs, so a partly written file goes too.
    struct Remove {
      std::string path;
      ~Remove() { std::filesystem::remove(path); }
    } remove{pdf_path};
    PrintedReport report{bytes, name, on, off};
    // When the PDF cannot be drawn, the report is queued as it is, without the PDF step.
    if (!report_pdf_renderer(s_.settings)(report, pdf_path)) return queue_.submit(name, path);
    // The PDF is read into memory before the guard deletes it, so the queue does not depend on the
    // temporary file.
    return queue_.submit_document(name, read_file(pdf_path), pdf_document_format);
  }

  std::pair<std::string, std::string> print_codes() const {
    RecordFile& file = s_.channels.control_file;
    if (!file.is_open()) return {};
    const ControlFileImage image = read_control_file(file);
    return {image.print_mode_on().meaningful(), image.print_mode_off().meaningful()};
  }

  // Lists the queue in the pick-list box; returns the file name of the chosen entry, or
  // nothing on Esc.
  std::optional<std::string> read_print_queue() {
    // The entries are kept for the whole call because the pick list answers with a position, which
    // is looked up in this same vector.
    const auto entries = queue_list_entries(queue_.waiting_names());
    ScreenStack stack;
    save_screen(screen_, stack, queue_box);
    const PickResult result = pick_from_list(console_, queue_box, "Report   Part", make_pick_list(entries));
    // restore_screen is given a copy, as queue_box is constant.
    ScreenRectangle area = queue_box;
    restore_screen(screen_, stack, area);
    if (result.result_key != pick_result::enter) return std::nullopt;
    // Positions count from 1. The check also covers an empty queue, where no position is valid.
    if (result.selected_entry < 1 || result.selected_entry > static_cast<int>(entries.size())) return std::nullopt;
    const ReportChoice choice = report_choice(entries[static_cast<std::size_t>(result.selected_entry - 1)]);
    return choice.base_name + ".R" + choice.part;
  }

  void take_file_out() {
    const auto name = read_print_queue();
    if (!name) return;
    const int status = queue_.cancel(*name);
    if (status != print_queue_status::done)
      message_and_wait(
          10, "ERROR# " + std::to_string(status) + " File deleting unsuccessful.  Press any key to continue ", 60);
  }

  void empty_queue() {
    screen_.put_text(24, 22, "Delete all entries in print queue <Y/N> ? ", normal());
    // The question has 42 characters from column 22 and ends at 63, so the cursor waits just
    // behind it. Keys other than Y and y leave the queue as it is.
    screen_.locate(24, 64);
    screen_.show_cursor(true);
    const Key key = console_.wait_key();
    screen_.show_cursor(false);
    if (key.is_character('Y') || key.is_character('y')) {
      const int status = queue_.cancel_all();
      if (status != print_queue_status::done) {
        screen_.put_text(
            24, 10, "ERROR# " + std::to_string(status) + " File(s) deleting unsuccessful.  Press any key to continue ",
            normal());
        console_.wait_key();
      }
    }
    screen_.put_text(24, 10, std::string(65, ' '), normal());
  }

  Session& s_;
  HandOverBlock& block_;
  Screen& screen_;
  Console console_;
  PrintQueue queue_;
};

// Makes a new BackgroundPrinting, and with it a new PrintQueue from the session's settings, for
// each run. A RunTimeError from the screens or the queue ends in the error report under this
// program's name.
class PrintQueueProgram final : public Program {
 public:
  std::string_view name() const override { return program_name::print_queue; }
  Chain run(Session& session) override {
    try {
      return BackgroundPrinting(session).run();
    } catch (const RunTimeError& e) {
      return printing_error_report(session, e, program_name::print_queue);
    }
  }
};

}  // namespace

std::unique_ptr<Program> make_print_queue_program() { return std::make_unique<PrintQueueProgram>(); }

}  // namespace vbtx
