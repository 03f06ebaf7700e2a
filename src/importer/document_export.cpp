#include "importer/document_export.h"

#include <cstdio>
#include <string>

#include "platform/cp437.h"
#include "viewer/document_set.h"

namespace vbtx::importer {

namespace {

bool is_character(const Token& t) {
  return t.value >= token_value::first_character && t.value <= token_value::last_character;
}

// Punctuation that closes up to the token before it, and punctuation that the next token
// closes up to.
bool closes_up(char c) {
  return c == ',' || c == '.' || c == ';' || c == ':' || c == '!' || c == '?' || c == ')' || c == ']' || c == '}' ||
         c == '%';
}
bool opens(char c) { return c == '(' || c == '[' || c == '{' || c == '$'; }

// The tokens of a line with the spacing of the source: one blank between tokens, except that
// closing punctuation follows the token before it directly, opening punctuation and an
// opening double quote are followed directly by the next token, a closing double quote
// follows directly, and a run of dashes ("--", which the converter stores as two character
// tokens) stays together. Double quotes open and close in turn over the page (`quotes`
// counts them); one at the start of a line opens and one at the end closes. The blanks
// carry no information (the text imports again to the same tokens).
}  // namespace

std::string transcript_line_text(const DisplayLine& line, const Dictionary& dictionary, int& quotes) {
  std::string out;
  bool glue_next = true;  // no blank before the next token
  const std::size_t count = line.tokens.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Token& t = line.tokens[i];
    bool glue = glue_next;
    glue_next = false;
    if (is_character(t)) {
      const char c = token_character(t.value);
      const bool plain = t.digit == 0;  // no capital or punctuation of its own
      const Token* before = i > 0 ? &line.tokens[i - 1] : nullptr;
      if (plain && closes_up(c)) glue = true;
      if (plain && opens(c)) glue_next = true;
      if (c == '-' && before && is_character(*before) && token_character(before->value) == '-' && before->digit == 0)
        glue = true;
      if (c == '"') {
        const bool opening = i == 0 || (i + 1 < count && quotes % 2 == 0);
        quotes = opening ? 1 : 0;
        if (opening)
          glue_next = true;
        else
          glue = true;
      }
      if (!glue && !out.empty()) out.push_back(' ');
      out += apply_token_digit(std::string(1, c), t.digit);
    } else {
      if (!glue && !out.empty()) out.push_back(' ');
      out += dictionary.print_word(t.value, t.digit);
    }
  }
  return out;
}

ExportCounts export_document(const std::filesystem::path& base, int volume, std::ostream& out,
                             const ExportOptions& options) {
  Document document = Document::open(base, volume);
  const DocumentHeader& header = document.header();
  out << "Witness:        " << cp437_to_utf8(header.x.witness) << "\n";
  out << "Date:           " << cp437_to_utf8(header.x.date) << "\n";
  out << "Case:           " << cp437_to_utf8(header.x.case_name) << "\n";
  out << "Reporter:       " << cp437_to_utf8(header.x.reporter) << "\n";
  out << "Firm:           " << cp437_to_utf8(header.x.reporting_firm) << "\n";
  out << "Pages:          " << header.first_page << " to " << header.last_page << "\n";
  out << "Lines per page: " << header.lines_per_page << "\n\n";
  ExportCounts counts;
  for (long index = 1; index <= header.page_count(); ++index) {
    PageText page = document.read_page(static_cast<int>(index));
    int quotes = 0;
    out << "Page " << header.first_page + index - 1 << "\n";
    for (const DisplayLine& line : page.lines) {
      counts.damaged_lines += line.damaged;
      std::string text = transcript_line_text(line, document.dictionary(), quotes);
      if (line.start == LineStart::numbered) {
        char number[8];
        std::snprintf(number, sizeof number, "%2d", line.number);
        out << number;
        if (!text.empty()) out << " " << text;
        ++counts.numbered_lines;
        out << "\n";
        if (options.after_numbered_line)
          options.after_numbered_line(out, global_line(static_cast<int>(index), line.number, header.lines_per_page));
      } else {
        out << "     " << text << "\n";
      }
    }
    out << (options.form_feeds ? "\f" : "\n");
    ++counts.pages;
  }
  return counts;
}

}  // namespace vbtx::importer
