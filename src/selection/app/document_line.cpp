/*
 * Lays out a document record as a list line and as a shorter caption. Text fields are cut or
 * filled with blanks to fixed widths, so the columns of successive lines agree.
 */
#include "selection/app/document_line.h"

#include <cstdio>

namespace vbtx {

namespace {

std::string fit(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace

std::string document_line(int number, const DocumentRecord& record) {
  char digits[16];
  // A number of more than 5 digits is not cut and moves the rest of the line right.
  std::snprintf(digits, sizeof digits, "%5d", number);
  std::string line = digits;
  line += ' ';
  line += fit(record.witness(), 18);
  line += ' ';
  line += fit(record.volume_text(), 2);
  line += "  ";
  line += fit(record.date(), 8);
  line += "  ";
  line += fit(record.display_first_page(), 5);
  line += " to ";
  line += fit(record.display_last_page(), 5);
  line += "     ";
  line += record.master_index_flag() == 0 ? '*' : ' ';
  line += fit(record.drive(), 2);
  line += fit(record.name(), 18);
  return line;
}

std::string master_document_caption(const DocumentRecord& record) {
  return "  " + fit(record.witness(), 18) + "  " + fit(record.date(), 8) + " ";
}

}  // namespace vbtx
