/*
 * Builds the fixed-width and broken-up texts of the summary as new strings, from the arguments
 * alone, with no state kept, so the functions can be called in any order. The full error line
 * takes its message from summary_error_message(), which puts this program's own wordings in both.
 * Notes are cut in two ways: note_pieces() at line-end pairs only, note_print_lines() at a width
 * as well.
 */
#include "summary/summary_text.h"

#include "printing/error_line.h"

namespace vbtx {

namespace {

constexpr std::size_t note_line_width = 64;

std::string fit(std::string text) {
  // Pads a short text and cuts a long one, so a strip fills the row exactly.
  text.resize(80, ' ');
  return text;
}

}  // namespace

std::string summary_strip(int strip, bool keyword_window_on) {
  switch (strip) {
    case summary_main_menu_strip:
      return fit(" 1=Summary/View  2=Keyword-List                4=ConcWndw              10=QUIT  ");
    case summary_keyword_list_strip: {
      std::string s = fit(" 1=Add Wrd  2=Delete  3=Clear  4=Load  5=Save         8=Wndw-    9=Edit 10=Exit ");
      // Offset 61 lies directly after "8=Wndw-"; both words are three characters, so the keys to
      // the right stay in place.
      s.replace(61, 3, keyword_window_on ? "ON " : "OFF");
      return s;
    }
    case summary_copy_strip: {
      // The 25 characters get (80 - 25) / 2 = 27 blanks before them.
      const std::string message = "Press <ESC> to Abort Copy";
      return fit(std::string((80 - message.size()) / 2, ' ') + message);
    }
    default: return fit("1=Nxt-KW 2=Nxt-MK 3=GoTo 4=NwPg 5=Copy 6=ChgDev 7=PvDoc 8=NxDoc 9=Note  10=Exit ");
  }
}

std::string summary_error_message(int error_number) {
  // Where VBTX006's error table differs from the common one.
  static constexpr ErrorMessage summary_messages[] = {
      {24, "Devive timeout "},
      {68, "Printer unavailable "},
  };
  return printing_error_message(error_number, summary_messages);
}

std::string summary_error_line(int error_number, int line_reference) {
  return printing_error_line(summary_error_message(error_number), line_reference);
}

std::string print_form(long value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

std::string copy_source_line(long page, int line, std::string_view witness, std::string_view date) {
  return "[" + right_aligned(page, 5) + ":" + right_aligned(line, 2) + "]  " + padded(witness, 18) + " " +
         padded(date, 8);
}

std::string video_address_text(std::string_view record) {
  std::string address;
  // "A" (65) becomes "1" (49) and "I" becomes "9"; "O" would become "?", hence its own case.
  for (char c : record.substr(0, 5)) address.push_back(c == 'O' ? '0' : static_cast<char>(c - 16));
  address.resize(5, ' ');
  return "[" + address + "] ";
}

std::vector<std::string> note_pieces(std::string_view note) {
  std::vector<std::string> pieces;
  std::size_t from = 0;
  while (from < note.size()) {
    std::size_t end = std::string_view::npos;
    for (std::size_t i = from; i + 1 < note.size(); ++i) {
      // Two pairs in a row give an empty piece between them.
      if ((note[i] == '\r' && note[i + 1] == '\n') || (note[i] == '\n' && note[i + 1] == '\r')) {
        end = i;
        break;
      }
    }
    if (end == std::string_view::npos) break;  // a rest without a pair is not written
    pieces.emplace_back(note.substr(from, end - from));
    from = end + 2;
  }
  return pieces;
}

std::vector<std::string> note_print_lines(std::string_view note) {
  std::vector<std::string> lines;
  std::string_view rest = note;
  while (!rest.empty()) {
    const std::size_t pair = rest.find("\r\n");
    // A pair right after 64 characters still belongs to that line; left over, it would print as an
    // empty line.
    if (pair != std::string_view::npos && pair <= note_line_width) {
      lines.emplace_back(rest.substr(0, pair));
      rest.remove_prefix(pair + 2);
      continue;
    }
    if (rest.size() < note_line_width) {
      lines.emplace_back(rest);
      break;
    }
    const std::size_t blank = rest.substr(0, note_line_width).rfind(' ');
    // At least one character is taken each round, so the loop ends.
    const std::size_t length = blank == std::string_view::npos ? note_line_width : blank + 1;
    lines.emplace_back(rest.substr(0, length));
    rest.remove_prefix(length);
  }
  return lines;
}

}  // namespace vbtx
