// F7 of the listing screen: the document listing printed on LPT1:, with its heading repeated
// whenever more than 52 lines have been counted since the last one.

#include <ctime>
#include <memory>

#include "casefile/app/case_maintenance.h"
#include "casefile/app/case_maintenance_texts.h"
#include "casefile/app/document_listing_report.h"
#include "casesetup/case_setup.h"
#include "platform/cp437.h"
#include "platform/print_queue.h"
#include "platform/printer_stream.h"
#include "platform/run_time_error.h"
#include "platform/terminal.h"
#include "printing/printed_output.h"

namespace vbtx {

namespace {

// Pads with blanks or cuts on the right to exactly `width` bytes, so a long case title, reporter
// or firm can't push the columns behind it out of place.
std::string fit(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Local date of the station as MM-DD-YYYY: ten characters and the terminator, which fit the buffer
// of 16.
std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &local);
  return text;
}

const char* const abort_line = " Press ESC to Abort print  or  TAB to Pause. ";
const char* const pause_line = " Press ENTER to Continue.                                                   ";

}  // namespace

std::vector<std::string> document_listing_heading(std::string_view case_title, std::string_view run_date) {
  return {
      "CASE FILE >>  " + fit(std::string(case_title), 26) +
          "                    DOCUMENT LISTING                                 RUN DATE " + std::string(run_date),
      "",
      "WITNESS            VOL#  T-DATE      PAGES      REPORTER            REPORTING FIRM                          "
      "FILENAME",
      std::string(129, '='),
  };
}

// Cuts the screen line into its columns and joins them again with the printed spacing. The cuts
// start at offset 6, so what the screen line holds before that, and with it the document number 1
// passed here, doesn't reach the paper.
std::string document_listing_print_line(const DocumentRecord& record) {
  // The screen line carries the page fields and the index mark by the listing's own rules;
  // the printed line takes them from there.
  const std::string screen = document_listing_line(1, record);
  // Offsets count from 0 and must follow any change in the layout of document_listing_line. A line
  // too short for one of them makes substr throw std::out_of_range.
  const std::string witness = screen.substr(6, 18), volume = screen.substr(25, 2), date = screen.substr(29, 8);
  const std::string first = screen.substr(39, 5), last = screen.substr(48, 5);
  const std::string file_name = screen.substr(56);
  return witness + "  " + volume + "  " + date + "  " + first + " to " + last + "  " + fit(record.reporter(), 18) +
         "  " + fit(record.firm(), 26) + std::string(13, ' ') + file_name;
}

void CaseMaintenance::print_listing() {
  std::unique_ptr<PrinterStream> printer;
  try {
    printer = std::make_unique<PrinterStream>(s_.settings);
    prepare_printer(*printer, s_.settings, "VBTX DOCUMENT LISTING " + block_.case_title);
  } catch (const RunTimeError&) {
    // Nothing has been drawn or printed yet, so this failure returns to the caller normally, while
    // one during the printing leaves by CaseMaintenanceRestart.
    message_and_wait(printer_not_available_message);
    return;
  }
  clear_screen();
  screen_.put_text(12, 20, " PRINTING OCCURRING . . . . PLEASE WAIT. ", normal());
  screen_.put_text(23, 5, abort_line, normal());
  if (s_.terminal) s_.terminal->present();
  try {
    const auto heading = document_listing_heading(block_.case_title, today());
    auto print_heading = [&] {
      for (const auto& line : heading) printer->write_line(line);
    };
    print_heading();
    int lines = 5;
    const int count = read_case_header(s_.channels.case_file).document_count();
    for (int i = 1; i <= count; ++i) {
      if (lines > 52) {
        print_heading();
        lines = 5;
      }
      printer->write_line(document_listing_print_line(read_document(s_.channels.case_file, i)));
      ++lines;
      const Key key = console_.poll_key();
      // ESC ends only the loop, so the form feed and the close below still finish the part already
      // printed.
      if (key.is_character(keychar::esc)) break;
      if (key.is_character(keychar::tab)) {
        // The trailing blanks of pause_line cover the longer abort_line. The key returned by the
        // wait isn't looked at.
        screen_.put_text(23, 5, pause_line, normal());
        wait_command_key();
        screen_.put_text(23, 5, abort_line, normal());
      }
    }
    printer->write("\f");
    // Closed inside the try, so that a failure reported only at the close gets the same message.
    printer->close();
  } catch (const RunTimeError& e) {
    // A printer is known to be missing only when the first byte goes out (the job of a CUPS
    // destination, a printer file or command): that is a failed write too.
    const int n = e.number();
    // Only these five numbers count as printer trouble; other errors, such as one from reading the
    // case file, go on to the caller.
    if (n != err::device_timeout && n != err::device_fault && n != err::out_of_paper && n != err::device_io_error &&
        n != err::device_unavailable)
      throw;
    const auto* unavailable = dynamic_cast<const PrinterUnavailable*>(&e);
    const std::string reason = unavailable ? unavailable->reason() : std::string(e.what());
    clear_screen();
    screen_.put_text(12, 22, "       PRINTER NOT INSTALLED", normal());
    screen_.put_text(14, 22, "EXIT VERBATRIX KQ TO INSTALL PRINTER ", normal());
    screen_.put_text(16, 22, "     Press any key to continue ", normal());
    // Cut after the conversion, when each character is one byte: 80 bytes are then 80 columns, and
    // no UTF-8 sequence is split.
    screen_.put_text(25, 1, utf8_to_cp437(reason).substr(0, 80), normal());
    screen_.tone();
    console_.wait_key();
    printer.reset();
    throw CaseMaintenanceRestart{};
  }
}

}  // namespace vbtx
