/*
 * Connects the report programs to PDF output and supplies the capitals of print-from-disk. The
 * paper size is read once, when the renderer is made, and travels inside it to the later drawing.
 */
#include "printing/printed_output.h"

#include <string>

#include "pdf/report_pdf.h"

namespace vbtx {

PdfRenderer report_pdf_renderer(const SettingReader& settings) {
  pdf::PageSize page = pdf::us_letter;
  if (settings) {
    // A missing or unknown paper name leaves US Letter in force.
    if (auto value = settings(paper_size_setting)) {
      std::string name = *value;
      for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      if (name == "a4") page = pdf::a4;
      if (name == "legal") page = pdf::us_legal;
    }
  }
  return [page](const PrintedReport& report, const std::filesystem::path& target) {
    pdf::ReportLook look;
    look.title = report.title;
    look.print_on_codes = report.print_on_codes;
    look.print_off_codes = report.print_off_codes;
    look.page = page;
    return pdf::write_report_pdf(report.bytes, look, target);
  };
}

void prepare_printer(PrinterStream& printer, const SettingReader& settings, std::string title) {
  printer.set_pdf_renderer(report_pdf_renderer(settings));
  printer.set_title(std::move(title));
}

std::string capitals_outside_escapes(std::string_view line) {
  std::string out(line);
  for (std::size_t i = 0; i < out.size();) {
    // Control sequences are stepped over whole, because their letters carry meaning by case: in
    // ESC ( s 3 B a capital "S" would be another command.
    if (const std::size_t skip = pdf::escape_sequence_length(out, i)) {
      i += skip;
      continue;
    }
    if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 32);
    ++i;
  }
  return out;
}

}  // namespace vbtx
