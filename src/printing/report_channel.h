#pragma once
// The report channel: where the reports of the keyword summary (VBTX006), the auto-summary
// (VBTX009) and the keyword index and vocabulary program (VBTX004) go, and the page handling
// they share.
//
// The channel writes either to the printer "LPT1:" (a PrinterStream, platform/printer_stream.h)
// or to a report file on disk named by the user's name, ".R" and a part number (SMITH.R3).
// Exactly one stream is open while a report can be written. The channel keeps the line and
// page counters, the printer codes of the special print mode (control file records 2 and 3),
// the report margin and the form length of the hand-over block, and it runs the prompts of
// the change-device key in the variant of each program.
//
// Line ends. `write_line` ends every line with CR LF, on the printer and in report files.
// On the printer every CR the caller writes is sent as CR LF, so VBTX006's own `line_break`
// (CR for the printer, CR LF for a report file) gives one line end either way.
//
// Line width. With a width of 132 a line longer than 132 characters is continued on a new
// line (CR LF) after its 132nd character; `no_line_width` never breaks lines. A CR, a LF or a
// form feed starts the count of a line again.
//
// Failures of writes.
// - An ordinary write (`write`, `write_line`) that fails with a device error of a printer off
//   line (24 device timeout, 25 device fault, 27 out of paper) shows the program's error line
//   on row 25 ("Devive timeout ", "Device fault ", "Out of paper ", then "error in line ", the
//   line reference and " -- Any key to RESTART or <ESC> to ABORT") and waits for a key. Any
//   key but Esc blanks row 25 (79 blanks in the master-keyword colours) and repeats the failed
//   write, so printing goes on where it stopped; Esc throws ReportChannelExit to the operating
//   system. Every other failure is thrown as the RunTimeError itself, for the program's own
//   error report.
// - A write that finds the printer not there (PrinterUnavailable: the destination does not
//   exist, the scheduler does not answer or refuses the job) means the printer is not
//   installed, whichever write it is, and so does a first write of a page or a block
//   (`write_first`, `write_first_line`) that fails in any way: the screen is cleared and, with a beep,
//   "       PRINTER NOT INSTALLED", "EXIT VERBATRIX KQ TO INSTALL PRINTER " and
//   "     Press any key to continue " are shown at rows 12, 14 and 16, column 22, and the
//   scheduler's reason, when there is one, on row 25. After a key
//   the stream is closed and ReportChannelExit is thrown to the report menu VBTX003.
// - VBTX004 only: a printer that cannot be opened, or a failing form feed of its page header,
//   shows "PRINTER ERROR   " and "Press ENTER." at rows 14 and 15, column 61 with a beep and
//   waits for Enter (`show_printer_error`); the page header then throws ReportAbandoned so the
//   report goes back to the program's main screen.
//
// A program runs its whole report inside a try block that catches ReportChannelExit (and
// returns its `next` chain) and, for VBTX004, ReportAbandoned.

#include <functional>
#include <memory>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/colour_pair.h"
#include "platform/keyboard.h"
#include "platform/run_time_error.h"
#include "selection/program.h"

namespace vbtx {

// The print-mode codes a report drawn as a PDF uses when the control file has none: those of
// the laser printer choice of the set-up utility (bold on, bold off).
inline constexpr const char* pdf_highlight_on = "\x1B(s3B";
inline constexpr const char* pdf_highlight_off = "\x1B(s0B";

struct Session;
class ReportStream;  // printing/report_stream.h: the open printer or report file

// The program whose variant of the channel runs: its prompts, line widths and headers.
enum class ReportProgram {
  keyword_summary,  // VBTX006
  auto_summary,     // VBTX009
  keyword_index,    // VBTX004
};

// Values of `destination`.
inline constexpr char destination_printer = 'P';
inline constexpr char destination_disk = 'D';
// VBTX004's keyword index starts with no letter at all: shown blank, treated as the printer.
inline constexpr char destination_none = ' ';

// Line widths of the channel.
inline constexpr int no_line_width = 255;  // lines are never broken by the channel
inline constexpr int report_line_width = 132;

// A `line_count` of this value forces a page header before the next line.
inline constexpr int line_count_new_page = 99;

inline constexpr char form_feed_character = '\x0C';
inline constexpr const char* report_file_extension = ".R";  // report files: name + ".R" + part
inline constexpr const char* report_file_pattern = "*.R*";  // how VBTX005 and VBTX005B find them
inline constexpr std::size_t report_name_length = 20;       // at most 20 characters of name
inline constexpr std::size_t report_part_length = 2;        // at most two digits of part

// Leaves the program from inside a report: `next` is VBTX003 after "PRINTER NOT INSTALLED",
// the operating system after Esc on a device error line.
class ReportChannelExit : public std::runtime_error {
 public:
  explicit ReportChannelExit(Chain next) : std::runtime_error("report channel exit"), next_(std::move(next)) {}
  const Chain& next() const { return next_; }

 private:
  Chain next_;
};

// VBTX004: the report was given up after "PRINTER ERROR"; the program returns to its screen.
class ReportAbandoned : public std::runtime_error {
 public:
  ReportAbandoned() : std::runtime_error("report abandoned") {}
};

// The validity of a name typed at the report-file prompt. No program takes a wildcard ("*",
// "?"), a path separator ("/", "\\") or a control character. Besides, by the rules of each
// program: VBTX006 allows a ":" only as the second character and no "." and no blank;
// VBTX009 refuses a "." or a blank; VBTX004 takes the rest. An empty name passes all three.
bool report_name_acceptable(ReportProgram program, std::string_view name);

// The part of a report file name from the text typed at the part prompt. VBTX006 takes the
// numeric value (DOS VAL) and, when that is 0 (also for an empty or non-numeric entry), the
// numeric value of `volume`, written in decimal digits ("07" gives "7"). VBTX009 and VBTX004
// use the entry as typed, an empty entry standing for `volume` ("07" gives "07").
std::string report_part(ReportProgram program, std::string_view entry, std::string_view volume);

// Whether a part makes a report file that print-from-disk and background printing list:
// one or two digits. An empty part (no entry and no current volume) is asked for again.
bool report_part_acceptable(std::string_view part);

// name + ".R" + part.
std::string report_file_name(std::string_view name, std::string_view part);

// The page number right-aligned in `width` columns, only the last `width` characters kept
// (page 1000 in 3 columns is "000").
std::string page_number_text(int page_number, std::size_t width);

// The date as mm-dd-yyyy, in local time.
std::string report_date_today();

// The texts a page header shows besides the block's banner, case title and margin.
struct PageHeaderText {
  // VBTX009: the report kind at the end of the first line. VBTX004: the report title of the
  // second line ("KEYWORD INDEX REPORT", ...).
  std::string title;
  // VBTX006: when the selection holds exactly one document, the witness name (18 characters)
  // and the transcript date (8 characters) of the current document; empty otherwise.
  bool single_document = false;
  std::string witness{};
  std::string transcript_date{};
};

class ReportChannel {
 public:
  // A channel of `program` on the session: no stream is open; `destination` is "P" (VBTX004's
  // keyword index sets destination_none itself). The print codes are loaded from the control
  // file (channel 1).
  ReportChannel(Session& session, ReportProgram program);
  ~ReportChannel();
  ReportChannel(const ReportChannel&) = delete;
  ReportChannel& operator=(const ReportChannel&) = delete;

  ReportProgram program() const { return program_; }

  // --- State ---------------------------------------------------------------------------
  char destination = destination_printer;
  int line_count = line_count_new_page;
  int page_number = 0;            // 0 = nothing written since the destination was chosen
  bool no_headers = false;        // VBTX006: "Eliminate page headers" for this file
  std::string line_break = "\r";  // VBTX006: CR for the printer, CR LF for a report file
  std::string print_on_codes;     // 0 to 34 bytes
  std::string print_off_codes;    // 0 to 34 bytes
  std::string report_file_name;   // the open report file, as the user named it

  bool is_open() const;
  bool to_printer() const { return destination != destination_disk; }
  // The line width of the open stream (no_line_width or report_line_width).
  int line_width() const;

  // The default part: the volume of the current document, also when no document has been
  // shown in this run (then the current document of the selection). Empty without one.
  std::string current_volume() const;

  // The hand-over block's report settings.
  int report_margin() const;
  int form_length() const;
  // `report_margin` + `extra` blanks.
  std::string margin(int extra = 0) const;
  // The text between the special-print-mode codes: on codes, text, off codes.
  std::string highlighted(std::string_view text) const;

  // The run date of page headers: today (mm-dd-yyyy), unless a fixed date was set (tests).
  std::string run_date() const;
  void set_run_date(std::string date) { fixed_date_ = std::move(date); }

  // --- Operations ------------------------------------------------------------------------

  // Reads `print_on_codes` and `print_off_codes` from records 2 and 3 of the control file.
  void load_print_codes();

  // VBTX006 at start-up: `destination` "D" and change_destination, so that the program
  // starts with the printer open.
  void open_at_start();

  // Opens the printer "LPT1:" with the line width given, closing whatever stream is open;
  // `destination` becomes "P". Throws RunTimeError (68, device unavailable) when the printer
  // cannot be opened; for VBTX004 also when the scheduler says that its CUPS destination is
  // not there (PrinterUnavailable), which VBTX004 shows as "PRINTER ERROR". VBTX009 and
  // VBTX004 call it at the start of each report that goes to the printer.
  void open_printer(int width);

  // The change-device key in the program's variant: from the printer it asks for a report
  // file and switches to it; from a report file it finishes the file and switches to the
  // printer. Returns false when the user abandoned the choice (Esc at the name), leaving the
  // destination as it was.
  bool change_destination();

  // Writes the bytes as they are (CR sent as CR LF on the printer), breaking lines at the
  // line width. Device errors 24, 25 and 27 show the error line and repeat the write.
  void write(std::string_view bytes, std::source_location place = std::source_location::current());
  // Writes the text and CR LF.
  void write_line(std::string_view text = {}, std::source_location place = std::source_location::current());
  // The first write of a page or a block: any failure is "PRINTER NOT INSTALLED".
  void write_first(std::string_view bytes, std::source_location place = std::source_location::current());
  void write_first_line(std::string_view text = {}, std::source_location place = std::source_location::current());

  // VBTX009 and VBTX004 at the start of each report: `page_number` 1 (the number of the next
  // header) and `line_count` 99, so the first line begins with a page header.
  void begin_report();

  // Writes the page header first when `line_count` is greater than `form_length` minus
  // `reserve` (0 before single lines, 5 before a copied block or note of VBTX006).
  void check_page(int reserve, const PageHeaderText& header);
  // The program's page header; leaves `line_count` at 8 (VBTX006) or 6 (VBTX009, VBTX004).
  //   VBTX006: with `no_headers` an empty line only; otherwise `page_number` + 1, a form feed
  //   from page 2 on, a line of margin + 9 blanks, the banner line with "Page " and the number
  //   in 3 columns, "SUMMARY FILE" with the run date, "Case " with the title, the witness
  //   line or an empty line, and 77 "=".
  //   VBTX009: a line holding one blank (first page) or a form feed and a line end, "Page"
  //   with the number in 4 columns, the banner and the report kind, "AUTO-SUMMARY" with the
  //   run date, "Case " with the title, 79 "="; the number counts up after it is written.
  //   VBTX004: the same first line, "Page " with the number in 3 columns and the banner, the
  //   title, "CASE " with the title and the run date, 79 "=".
  void write_page_header(const PageHeaderText& header);
  // The lines of that header as they are written (without their line ends), for `page` and
  // the channel's margin; VBTX006's first element is the form feed when `page` > 1.
  std::vector<std::string> page_header_lines(const PageHeaderText& header, int page) const;

  // VBTX006, F4 "NwPg": `line_count` 99 and a form feed without a line break.
  void new_page();

  // Before the stream is closed: VBTX006 sets `page_number` to 1 when `no_headers` is set,
  // then writes a form feed when `page_number` is not 0. VBTX009 and VBTX004 write their
  // form feed at the end of each report with `end_report`.
  void finish_output();
  // VBTX009 and VBTX004 at the end of a report: a form feed without a line break.
  void end_report();

  // Closes the open stream (a printer job is handed to the printer). Closing nothing does
  // nothing. A printer job the scheduler refuses is "PRINTER NOT INSTALLED" with its reason.
  void close();

  // VBTX004's "PRINTER ERROR" message: beep, rows 14 and 15 at column 61, the scheduler's
  // reason on row 24 when the printer was found missing, wait for Enter.
  void show_printer_error();
  // The "PRINTER NOT INSTALLED" screen, with `reason` (the scheduler's, when it gave one) on
  // row 25; closes the stream and throws ReportChannelExit to VBTX003.
  [[noreturn]] void printer_not_installed(const std::string& reason = {});

  // The title of the printer's jobs: "VBTX " and the report ("KEYWORD INDEX", ...) and the
  // case title, unless set.
  std::string job_title() const;
  void set_job_title(std::string title) { job_title_ = std::move(title); }

  // The error line of a device error (24, 25, 27, 68 and the rest of the program's table).
  std::string device_error_line(int error_number, int line_reference) const;

 private:
  struct FieldEntry {
    std::string text;
    bool esc = false;
  };
  bool change_destination_summary();  // VBTX006
  bool change_destination_other();    // VBTX009, VBTX004
  bool to_printer_summary();
  bool to_printer_other();
  void show_indicator();
  FieldEntry read_field(int row, int column, int length, bool esc_allowed, ColourPair colours);
  Key wait_one_key(int row, int column);
  ColourPair master_colours() const;
  void put(std::string_view bytes, bool first, std::source_location place);
  void show_device_error(const RunTimeError& e);
  void close_quietly();

  Session& session_;
  ReportProgram program_;
  std::unique_ptr<ReportStream> stream_;
  std::string fixed_date_;
  std::string job_title_;
  std::string printer_reason_;  // why the keyword index's printer could not be opened
};

}  // namespace vbtx
