#pragma once
// What the report programs add to the printer stream: the PDF drawing of their reports and
// the capitals of print-from-disk.

#include <string>
#include <string_view>

#include "platform/dos_path.h"
#include "platform/printer_stream.h"

namespace vbtx {

// The paper of printed PDF reports: VBTX_PAPER_SIZE "letter" (the default), "a4" or "legal", in
// any case of letters.
inline constexpr const char* paper_size_setting = "VBTX_PAPER_SIZE";

// The renderer that draws a printed report as a PDF (pdf/report_pdf.h) on the paper of the
// settings.
PdfRenderer report_pdf_renderer(const SettingReader& settings);

// A printer stream of the settings with the report renderer and the job title given.
void prepare_printer(PrinterStream& printer, const SettingReader& settings, std::string title);

// The line with every letter a to z outside printer control sequences made a capital; the
// bytes of an ESC sequence (ESC ( s 3 B) and everything else stay as they are.
std::string capitals_outside_escapes(std::string_view line);

}  // namespace vbtx
