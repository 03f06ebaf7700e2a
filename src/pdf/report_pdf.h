#pragma once
// A report as printed, drawn as a PDF: what a line printer would have put on paper.
//
// The printed bytes of a report are laid out as a printer lays them out:
// - a form feed ends a page (a blank page between two others is kept; a form feed that ends
//   the report, or one that starts it before anything was printed, adds no blank page);
// - CR LF, a lone LF or a lone CR ends a line; a tab advances to the next multiple of eight
//   columns;
// - the bytes between the print-on codes and the print-off codes of the control file are
//   drawn in the bold face, the code bytes themselves not at all; the mode lasts across
//   lines and pages until the off codes, as on a printer;
// - other printer control sequences (an ESC and what belongs to it) and other control
//   bytes are not drawn;
// - every other byte is one column of a monospaced face (code page 437 as Unicode), so the
//   report margin and the columns of the report stay where they are.
// The face is sized so that the longest line of the report fits the printable width without
// wrapping (10 points at most: an 80-column report is drawn at 10 points, a 132-column one
// at about 6.8 on US Letter), and the lines are spaced so that the longest page fits the
// printable height. Half an inch stays free on every side.

#include <filesystem>
#include <string>
#include <string_view>

#include "pdf/pdf_writer.h"

namespace vbtx::pdf {

struct ReportLook {
  std::string title;            // the document title (the report's name)
  std::string print_on_codes;   // bytes that start bold text; empty: none
  std::string print_off_codes;  // bytes that end it
  PageSize page = us_letter;
};

// Draws `report` at `target`, through the temporary file and rename of PdfWriter. Returns
// false and writes nothing when the report holds no character to draw. Throws the
// RunTimeError of a failure (the partial file removed).
bool write_report_pdf(std::string_view report, const ReportLook& look, const std::filesystem::path& target);

// The length of the printer control sequence that starts at `at` (an ESC), so that it can
// be passed over whole: ESC and one character (ESC E); PCL's parameterised sequences (ESC,
// one of "&()*%", an optional lower-case group letter, then values and parameter letters up
// to an upper-case one: ESC ( s 3 B, ESC & l 1 o 2 A, ESC ( 10 U); ESC, another character
// from "!" to "/" and one parameter byte (ESC - 1); ECMA-48's control sequences
// (ESC [ ... final). 0 when `at` is not an ESC.
std::size_t escape_sequence_length(std::string_view bytes, std::size_t at);

}  // namespace vbtx::pdf
