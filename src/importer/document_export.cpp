#include "importer/document_export.h"

#include <cstdio>
#include <string>

#include "viewer/document_set.h"

namespace vbtx::importer {

namespace {

std::string line_text(const DisplayLine& line, const Dictionary& dictionary) {
  std::string out;
  for (const Token& t : line.tokens) {
    if (!out.empty()) out.push_back(' ');
    if (t.value >= token_value::first_character && t.value <= token_value::last_character)
      out += apply_token_digit(std::string(1, token_character(t.value)), t.digit);
    else
      out += dictionary.print_word(t.value, t.digit);
  }
  return out;
}

}  // namespace

ExportCounts export_document(const std::filesystem::path& base, int volume, std::ostream& out) {
  Document document = Document::open(base, volume);
  const DocumentHeader& header = document.header();
  out << "Witness:        " << header.x.witness << "\n";
  out << "Date:           " << header.x.date << "\n";
  out << "Case:           " << header.x.case_name << "\n";
  out << "Reporter:       " << header.x.reporter << "\n";
  out << "Firm:           " << header.x.reporting_firm << "\n";
  out << "Pages:          " << header.first_page << " to " << header.last_page << "\n";
  out << "Lines per page: " << header.lines_per_page << "\n\n";
  ExportCounts counts;
  for (long index = 1; index <= header.page_count(); ++index) {
    PageText page = document.read_page(static_cast<int>(index));
    out << "Page " << header.first_page + index - 1 << "\n";
    for (const DisplayLine& line : page.lines) {
      counts.damaged_lines += line.damaged;
      std::string text = line_text(line, document.dictionary());
      if (line.start == LineStart::numbered) {
        char number[8];
        std::snprintf(number, sizeof number, "%2d", line.number);
        out << number;
        if (!text.empty()) out << " " << text;
        ++counts.numbered_lines;
      } else {
        out << "     " << text;
      }
      out << "\n";
    }
    out << "\n";
    ++counts.pages;
  }
  return counts;
}

}  // namespace vbtx::importer
