// The summary screen: its title rows, the text window with hits and annotation lines, the
// keyword and concordance windows, and its keys.
//
// The text window is a view of the whole document: its top row is a place (page, row of the
// page's view) and the rows below it run on into the following pages. Each page's view is its
// heading ("Page n"), its text lines, and the annotation lines under every line whose flag
// digit is set.

#include <algorithm>

#include "platform/byte_order.h"
#include "screen/screen_routines.h"
#include "summary/keyword_summary.h"
#include "summary/summary_text.h"

namespace vbtx {

namespace {

constexpr char right_arrow = 26;
constexpr int entries_per_row = 7;
constexpr int entry_width = 9;
constexpr int concordance_title_row = 20;
constexpr int concordance_rows = 4;

}  // namespace

const SummaryPage& KeywordSummary::page_view(int page_index) {
  page_index = std::clamp(page_index, 1, page_count());
  if (auto found = pages_.find(page_index); found != pages_.end()) return found->second;
  SummaryPage view;
  view.page = document_->read_page(page_index);
  view.page_number = header().first_page + page_index - 1;
  const int lines_per_page = header().lines_per_page;
  int last_g = global_line(page_index, 1, lines_per_page);
  view.rows.push_back(SummaryRow{SummaryRow::Kind::heading, -1, last_g, "Page " + std::to_string(view.page_number)});
  const AnnotationFile& annotations = document_->annotation_file();
  for (std::size_t i = 0; i < view.page.lines.size(); ++i) {
    const DisplayLine& line = view.page.lines[i];
    if (line.start == LineStart::numbered) last_g = global_line(page_index, line.number, lines_per_page);
    const int g = last_g;
    view.rows.push_back(SummaryRow{SummaryRow::Kind::text, static_cast<int>(i), g, {}});
    if (line.start != LineStart::numbered || line.flags == 0) continue;
    const auto add = [&](AnnotationType type, const char* tag) {
      const FoundAnnotation found = annotations.find_annotation(stored_line(g), type);
      if (!found.found()) return;
      if (type != AnnotationType::note) {
        view.rows.push_back(SummaryRow{SummaryRow::Kind::annotation, -1, g, tag + found.text});
        return;
      }
      const std::vector<std::string> pieces = note_pieces(found.text);
      view.rows.push_back(
          SummaryRow{SummaryRow::Kind::annotation, -1, g, tag + (pieces.empty() ? std::string() : pieces[0])});
      for (std::size_t k = 1; k < pieces.size(); ++k)
        view.rows.push_back(SummaryRow{SummaryRow::Kind::annotation, -1, g, "    " + pieces[k]});
    };
    if (line.flags & 1) add(AnnotationType::cross_reference, "[X] ");
    if (line.flags & 2) add(AnnotationType::issue, "[I] ");
    if (line.flags & 4) add(AnnotationType::note, "[N] ");
  }
  return pages_.emplace(page_index, std::move(view)).first->second;
}

std::optional<KeywordSummary::Place> KeywordSummary::next_place(Place p) {
  if (p.row + 1 < static_cast<int>(page_view(p.page_index).rows.size())) return Place{p.page_index, p.row + 1};
  if (p.page_index < page_count()) return Place{p.page_index + 1, 0};
  return std::nullopt;
}

std::optional<KeywordSummary::Place> KeywordSummary::previous_place(Place p) {
  if (p.row > 0) return Place{p.page_index, p.row - 1};
  if (p.page_index > 1) {
    const int rows = static_cast<int>(page_view(p.page_index - 1).rows.size());
    return Place{p.page_index - 1, rows - 1};
  }
  return std::nullopt;
}

std::vector<std::pair<KeywordSummary::Place, const SummaryRow*>> KeywordSummary::window_rows() {
  std::vector<std::pair<Place, const SummaryRow*>> rows;
  std::optional<Place> p = top_;
  while (p && static_cast<int>(rows.size()) < text_rows_) {
    const SummaryPage& view = page_view(p->page_index);
    rows.emplace_back(*p, &view.rows[static_cast<std::size_t>(p->row)]);
    p = next_place(*p);
  }
  return rows;
}

void KeywordSummary::draw_row(int screen_row, const SummaryPage& view, const SummaryRow& row) {
  Screen& s = session_.screen;
  const ColourPair text_colours = colour(ColourElement::text_window);
  const int right = right_column_;
  const auto put_cut = [&](int column, const std::string& text, std::uint8_t attribute) {
    if (column > right) return;
    s.put_text(screen_row, column, text.substr(0, static_cast<std::size_t>(right - column + 1)), attribute);
  };
  if (row.kind == SummaryRow::Kind::heading) {
    put_cut(4, row.text, text_colours.attribute());
    if (view.page.marked) put_cut(4 + static_cast<int>(row.text.size()), "  [Marker]", colour(ColourElement::enhancement).attribute());
    return;
  }
  if (row.kind == SummaryRow::Kind::annotation) {
    put_cut(4, row.text, colour(ColourElement::enhancement).attribute());
    return;
  }
  const DisplayLine& line = view.page.lines[static_cast<std::size_t>(row.line_index)];
  const bool hit_line = hit_line_set_.count(stored_line(row.g)) > 0;
  if (line.start == LineStart::numbered) {
    const ColourPair number = hit_line ? colour(ColourElement::master_keyword) : text_colours;
    s.put_text(screen_row, 1, right_aligned(line.number, 2), number.attribute());
  }
  const Dictionary& dictionary = document_->dictionary();
  const ColourPair arrow{(text_colours.foreground & 7) + 8, text_colours.background};
  int column = 4;
  for (const Token& token : line.tokens) {
    std::string text;
    ColourPair colours = text_colours;
    if (token.value >= token_value::first_word) {
      text = dictionary.print_word(token.value, token.digit);
      if (hit_line && current_words_.count(token.value)) {
        colours = colour(ColourElement::master_keyword);
      } else if (document_hit_words_.count(token.value)) {
        colours = colour(ColourElement::other_keywords);
      }
    } else if (token.value >= token_value::first_character && token.value <= token_value::last_character) {
      text = apply_token_digit(std::string(1, token_character(token.value)), token.digit);
    } else {
      continue;
    }
    const int last = column + static_cast<int>(text.size()) - 1;
    if (column > right || last > right) {
      put_cut(column, text, colours.attribute());
      s.put_text(screen_row, right + 1, std::string(1, right_arrow), arrow.attribute());
      return;
    }
    s.put_text(screen_row, column, text, colours.attribute());
    column = last + 2;
  }
}

void KeywordSummary::draw_text_window() {
  Screen& s = session_.screen;
  const ColourPair text_colours = colour(ColourElement::text_window);
  const int bottom = text_top() + text_rows_ - 1;
  s.fill(text_top(), 1, bottom, right_column_ + 1, Cell{' ', text_colours.attribute()});
  int screen_row = text_top();
  for (const auto& [place, row] : window_rows()) draw_row(screen_row++, page_view(place.page_index), *row);
  document_->header().current_page_index = top_.page_index;
  document_->header().current_page_number = header().first_page + top_.page_index - 1;
  // The page shown after the "Page" label of row 2.
  s.put_text(2, 8, padded(" " + std::to_string(header().current_page_number), 6), colour(ColourElement::title).attribute());
}

void KeywordSummary::draw_keyword_window() {
  if (!keyword_window_) return;
  Screen& s = session_.screen;
  const std::uint8_t window = colour(ColourElement::keyword_window).attribute();
  s.fill(3, right_column_ + 2, 22, 80, Cell{' ', window});
  for (int i = 1; i <= keywords_.count() && i + 2 <= 22; ++i) {
    const std::uint8_t digit = (i == keywords_.current() ? normal() : colour(ColourElement::master_keyword)).attribute();
    s.put_text(i + 2, 69, std::string(1, static_cast<char>('0' + i % 10)), digit);
    s.put_text(i + 2, 70, keywords_.entry(i).text.substr(0, 10), window);
  }
}

void KeywordSummary::draw_concordance_window() {
  if (!concordance_window_) return;
  Screen& s = session_.screen;
  const ColourPair colours = colour(ColourElement::concordance);
  s.fill(concordance_title_row, 1, concordance_title_row, 69, Cell{' ', colours.attribute()});
  s.fill(concordance_title_row + 1, 1, 24, 69, Cell{' ', colours.attribute()});
  std::string title = " Concordance";
  if (!keywords_.empty()) {
    title += " of " + keywords_.entry(keywords_.current()).text + ":  " + std::to_string(hit_lines_.size()) +
             " hits in this document";
  }
  s.put_text(concordance_title_row, 1, title.substr(0, 68), colours.attribute());
  const int count = static_cast<int>(hit_lines_.size());
  const int selected_row = count == 0 ? 0 : (selected_entry_ - 1) / entries_per_row;
  if (selected_row < concordance_first_row_) concordance_first_row_ = selected_row;
  if (selected_row >= concordance_first_row_ + concordance_rows) concordance_first_row_ = selected_row - concordance_rows + 1;
  for (int r = 0; r < concordance_rows; ++r) {
    for (int j = 0; j < entries_per_row; ++j) {
      const int entry = (concordance_first_row_ + r) * entries_per_row + j + 1;
      if (entry > count) return;
      const PageLine at = page_line_of(line_of_stored(hit_lines_[static_cast<std::size_t>(entry - 1)]), header().lines_per_page);
      const std::string text = right_aligned(header().first_page + at.page_index - 1, 5) + ":" + right_aligned(at.line, 2);
      const ColourPair shown = entry == selected_entry_ ? colour(ColourElement::master_keyword) : colours;
      s.put_text(concordance_title_row + 1 + r, 2 + j * entry_width, text, shown.attribute());
    }
  }
}

void KeywordSummary::draw_summary_screen() {
  Screen& s = session_.screen;
  const ColourPair text_colours = colour(ColourElement::text_window);
  s.clear(text_colours.attribute());
  const std::uint8_t border = colour(ColourElement::border).attribute();
  const std::uint8_t title = colour(ColourElement::title).attribute();
  s.fill(1, 1, 2, 80, Cell{' ', border});
  s.put_text(1, 4, "Case", border);
  s.put_text(1, 36, "Witness", border);
  s.put_text(1, 64, "T-Date", border);
  s.put_text(2, 4, "Page", border);
  s.put_text(2, 33, " CUT & PASTE ", border);
  s.put_text(2, 64, "Pages", border);
  s.put_text(2, 69, right_aligned(header().first_page, 5) + "-" + right_aligned(header().last_page, 5), border);
  const bool printer = !channel_ || channel_->to_printer();
  s.put_text(2, 50, printer ? "To PRINTER " : "To  DISK   ", border);
  s.put_text(1, 8, (" " + case_title_).substr(0, 27), title);
  s.put_text(1, 43, (" " + header().witness).substr(0, 20), title);
  s.put_text(1, 71, header().date.substr(0, 8), title);
  show_strip(summary_screen_strip);
  draw_concordance_window();
  draw_keyword_window();
  draw_text_window();
}

void KeywordSummary::enter_summary_screen() {
  extract_hits();
  pages_.clear();
  draw_summary_screen();
}

int KeywordSummary::current_line() {
  for (const auto& [place, row] : window_rows())
    if (row->kind == SummaryRow::Kind::text && row->g == current_g_) return current_g_;
  for (const auto& [place, row] : window_rows())
    if (row->kind == SummaryRow::Kind::text) return row->g;
  return global_line(top_.page_index, 1, header().lines_per_page);
}

void KeywordSummary::scroll_lines(int rows) {
  std::optional<Place> p = top_;
  bool moved = false;
  for (int i = 0; i < std::abs(rows); ++i) {
    if (rows > 0) {
      // Down stops when the last row of the document is already in the window.
      const auto shown = window_rows();
      if (static_cast<int>(shown.size()) < text_rows_ || !next_place(shown.back().first)) break;
    }
    const std::optional<Place> q = rows > 0 ? next_place(*p) : previous_place(*p);
    if (!q) break;
    p = q;
    top_ = *p;
    moved = true;
  }
  if (!moved) {
    tone();
    return;
  }
  draw_text_window();
}

void KeywordSummary::go_to_page(long page_number) {
  if (page_number > header().last_page) {
    tone();
    goto_prompt();
    return;
  }
  if (page_number < header().first_page) {
    tone();
    page_number = header().first_page;
  }
  top_ = Place{static_cast<int>(page_number - header().first_page + 1), 0};
  draw_text_window();
}

void KeywordSummary::goto_prompt() {
  session_.screen.put_text(25, 1, padded(" PAGE > _____", 80), colour(ColourElement::master_keyword).attribute());
  const std::optional<std::string> text = read_field(25, 9, 5);
  if (!text) return;
  go_to_page(text_value(*text));
}

void KeywordSummary::go_to_line(int g) {
  const PageLine at = page_line_of(g, header().lines_per_page);
  const int page_index = std::clamp(at.page_index, 1, page_count());
  const SummaryPage& view = page_view(page_index);
  int row = 0;
  for (std::size_t i = 0; i < view.rows.size(); ++i) {
    if (view.rows[i].kind == SummaryRow::Kind::text && view.rows[i].g == g) {
      row = static_cast<int>(i);
      break;
    }
  }
  top_ = Place{page_index, row};
  current_g_ = g;
  draw_text_window();
}

void KeywordSummary::next_keyword_hit() {
  if (keywords_.empty()) return;
  bool visible = false;
  for (const auto& [place, row] : window_rows())
    if (row->kind == SummaryRow::Kind::text && row->g == current_g_ && current_g_ > 0) visible = true;
  // From the last hit visited while it is in the window; otherwise from the top of the window,
  // so that a hit on its first line is found.
  const int after = visible ? current_g_ : current_line() - 1;
  const std::optional<Hit> hit = keywords_.entry(keywords_.current()).next_hit_after(document_key(), stored_line(after));
  if (!hit) return;
  go_to_line(line_of_stored(hit->line));
}

void KeywordSummary::go_to_concordance_entry() {
  if (selected_entry_ < 1 || selected_entry_ > static_cast<int>(hit_lines_.size())) {
    draw_text_window();
    draw_concordance_window();
    draw_keyword_window();
    return;
  }
  go_to_line(line_of_stored(hit_lines_[static_cast<std::size_t>(selected_entry_ - 1)]));
}

void KeywordSummary::move_concordance(int step) {
  const int count = static_cast<int>(hit_lines_.size());
  if (count == 0) return;
  selected_entry_ = std::clamp(selected_entry_ + step, 1, count);
}

void KeywordSummary::change_keyword(int number) {
  if (number < 1 || number > keywords_.count() || number == keywords_.current()) return;
  keywords_.set_current(number);
  selected_entry_ = 1;
  concordance_first_row_ = 0;
  extract_hits();
}

void KeywordSummary::summary_screen() {
  enter_summary_screen();
  while (!keyword_screen_ && !leave_) {
    const KeyState key = wait_command(summary_screen_strip);
    if (main_menu(key)) {
      if (!keyword_screen_ && !leave_) draw_summary_screen();
      continue;
    }
    switch (key) {
      case key_state::up: scroll_lines(-1); break;
      case key_state::down: scroll_lines(+1); break;
      case key_state::left: scroll_lines(-text_rows_); break;
      case key_state::right: scroll_lines(+text_rows_); break;
      case key_state::page_up: go_to_page(header().first_page + top_.page_index - 2); break;
      case key_state::page_down: go_to_page(header().first_page + top_.page_index); break;
      case key_state::home: go_to_page(header().first_page); break;
      case key_state::end: go_to_page(header().last_page); break;
      case key_state::ctrl_left: move_concordance(-1); draw_concordance_window(); break;
      case key_state::ctrl_right: move_concordance(+1); draw_concordance_window(); break;
      case key_state::ctrl_home: move_concordance(-entries_per_row); draw_concordance_window(); break;
      case key_state::ctrl_end: move_concordance(+entries_per_row); draw_concordance_window(); break;
      case key_state::ctrl_page_up:
      case key_state::ctrl_page_down:
        change_keyword(keywords_.current() + (key == key_state::ctrl_page_up ? -1 : 1));
        draw_text_window();
        draw_concordance_window();
        draw_keyword_window();
        break;
      case key_state::f1: next_keyword_hit(); break;
      case key_state::f2: go_to_concordance_entry(); break;
      case key_state::f3: goto_prompt(); break;
      case key_state::f4: channel_->new_page(); break;
      case key_state::f5:
        session_.screen.put_text(25, 36, "Copy", colour(ColourElement::master_keyword).attribute());
        copy_command();
        enter_summary_screen();
        break;
      case key_state::f6:
        channel_->change_destination();
        draw_summary_screen();
        break;
      case key_state::f7:
      case key_state::f8:
        next_document(key == key_state::f7 ? -1 : +1);
        draw_summary_screen();
        break;
      case key_state::f9:
        session_.screen.put_text(25, 67, "Note", colour(ColourElement::master_keyword).attribute());
        note_command();
        enter_summary_screen();
        break;
      case key_state::f10:
        channel_->finish_output();
        channel_->close();
        keywords_to_block();
        leave_ = Chain::to(program_name::report_menu);
        break;
      default: break;
    }
  }
}

}  // namespace vbtx
