// The text screen: the page drawing with its hits and annotation lines, the keyword and
// concordance windows, and the movement commands.
//
// The text window is a view of the whole document: its top row is a place (page, row of the
// page's view), and the rows below it continue into the following pages, so scrolling line by
// line runs across page boundaries. Each page's view is its heading ("Page n", with
// "  [Marker]" when the page is marked), its text lines, and the annotation lines under every
// line whose flag digit is set.

#include <algorithm>

#include "platform/byte_order.h"
#include "viewer/note_text.h"
#include "viewer/app/viewer.h"
#include "viewer/app/viewer_layout.h"

namespace vbtx {

namespace {

constexpr char right_arrow = 26;
constexpr int entries_per_row = 7;
constexpr int entry_width = 9;

// The help page of the text screen, used when the selection menu has handed over none.
std::string text_screen_help_image(ColourPair colours) {
  Screen page;
  const std::uint8_t a = colours.attribute();
  page.fill(1, 1, 25, 80, Cell{' ', a});
  const char* lines[] = {
      "",
      "   TEXT SCREEN KEYS",
      "",
      "   Up / Down           scroll the text by one line",
      "   Left / Right        previous / next screenful",
      "   PgUp / PgDn         previous / next page",
      "   Home / End          first / last page",
      "   Ctrl+Left / Right   previous / next concordance entry",
      "   Ctrl+Home / End     concordance entry - 7 / + 7",
      "   Ctrl+PgUp / PgDn    previous / next keyword",
      "   1 to 20 and Enter   make that keyword the current one",
      "",
      "   F1 Nxt-KW   next line with a hit of any keyword",
      "   F2 Nxt-MK   the line of the selected concordance entry",
      "   F3 GoTo     go to a page by its number",
      "   F4 Video    show the video of the line (when offered)",
      "   F6 Mark  F7 Xref  F8 Issue  F9 Note   annotate a page or a line",
      "   F10         leave for the report menu",
      "",
      "   Shift+F1 View  Shift+F2 KeyLst  Shift+F3 Dictnry  Shift+F4 Cncrd",
      "   Shift+F5 Rprts  Shift+F6 DocSlct  Shift+F7 PrvDoc  Shift+F8 NxtDoc",
      "   Shift+F10 QUIT",
      "",
      "   Press any key to return to the text.",
  };
  int row = 1;
  for (const char* line : lines) page.put_text(row++, 1, line, a);
  return save_text_screen(page);
}

// An annotation line as rows of a text window `width` columns wide (columns 4 to the right
// column): the first row holds the tag and as much of the text as fits, broken at the last
// blank that fits (at the width when there is none); the rest goes on in rows indented by
// four blanks, as a note's own continuation lines are. Nothing of the stored line is lost.
std::vector<std::string> annotation_rows(std::string line, std::size_t width) {
  constexpr std::size_t indent = 4;
  std::vector<std::string> rows;
  while (line.size() > width && width > indent + 1) {
    std::size_t cut = line.rfind(' ', width);
    if (cut == std::string::npos || cut <= indent) {
      rows.push_back(line.substr(0, width));
      line = std::string(indent, ' ') + line.substr(width);
    } else {
      rows.push_back(line.substr(0, cut));
      line = std::string(indent, ' ') + line.substr(cut + 1);
    }
  }
  rows.push_back(std::move(line));
  return rows;
}

}  // namespace

std::optional<std::string> Viewer::read_field(int row, int column, int width, const std::string& preset,
                                              bool edit_shown) {
  Screen& s = session_.screen;
  field_.maximum_length = width;
  field_.esc_allowed = true;
  field_.key_state = key_state::esc;
  field_.entry_colours = colour(ColourElement::master_keyword);
  field_.normal_colours = normal();
  if (edit_shown) {
    s.put_text(row, column, padded(preset, static_cast<std::size_t>(width)),
               colour(ColourElement::master_keyword).attribute());
    field_.text = preset;
    field_.cursor_position = 1;
    field_.entry_mode = entry_mode::edit_shown;
  } else {
    field_.entry_mode = entry_mode::fresh_field;
  }
  s.locate(row, column);
  edit_field(console_, field_);
  const KeyState key = field_.key_state;
  field_.maximum_length = 0;
  if (key == key_state::esc) return std::nullopt;
  return field_.text;
}

void Viewer::rebuild_page_views() {
  // The top row keeps its place: the same heading, text row or first row of the same line's
  // annotations.
  const ViewRow before = page_view(top_.page_index).rows[static_cast<std::size_t>(top_.row)];
  invalidate_pages();
  const PageView& view = page_view(top_.page_index);
  top_.row = 0;
  for (std::size_t i = 0; i < view.rows.size(); ++i) {
    const ViewRow& row = view.rows[i];
    if (row.kind == before.kind && row.g == before.g && row.line_index == before.line_index) {
      top_.row = static_cast<int>(i);
      break;
    }
  }
}

const PageView& Viewer::page_view(int page_index) {
  page_index = std::clamp(page_index, 1, page_count());
  auto found = pages_.find(page_index);
  if (found != pages_.end()) return found->second;
  PageView view;
  view.page = document_->read_page(page_index);
  view.page_number = header().first_page + page_index - 1;
  const int lines_per_page = header().lines_per_page;
  view.rows.push_back(ViewRow{ViewRow::Kind::heading, -1, global_line(page_index, 1, lines_per_page),
                              "Page " + std::to_string(view.page_number)});
  int last_g = global_line(page_index, 1, lines_per_page);
  const AnnotationFile& annotations = document_->annotation_file();
  for (std::size_t i = 0; i < view.page.lines.size(); ++i) {
    const DisplayLine& line = view.page.lines[i];
    int g = last_g;
    if (line.start == LineStart::numbered) {
      g = global_line(page_index, line.number, lines_per_page);
      last_g = g;
    }
    view.rows.push_back(ViewRow{ViewRow::Kind::text, static_cast<int>(i), g, {}});
    if (line.start != LineStart::numbered || line.flags == 0) continue;
    auto annotation = [&](AnnotationType type) {
      return annotations.find_annotation(stored_line(g), type);
    };
    // Annotation lines are built for the window's width: beside the keyword window a note
    // line of 64 characters goes on in the row below it.
    auto add_annotation_line = [&](const std::string& text) {
      for (std::string& row : annotation_rows(text, static_cast<std::size_t>(right_column_ - 3)))
        view.rows.push_back(ViewRow{ViewRow::Kind::annotation, -1, g, std::move(row)});
    };
    if (line.flags & 1) {
      const FoundAnnotation x = annotation(AnnotationType::cross_reference);
      if (x.found()) add_annotation_line("[X] " + x.text);
    }
    if (line.flags & 2) {
      const FoundAnnotation issue = annotation(AnnotationType::issue);
      if (issue.found()) add_annotation_line("[I] " + issue.text);
    }
    if (line.flags & 4) {
      const FoundAnnotation note = annotation(AnnotationType::note);
      if (note.found()) {
        const std::vector<std::string> lines = note_display_lines(note.text);
        add_annotation_line("[N] " + (lines.empty() ? std::string() : lines[0]));
        for (std::size_t k = 1; k < lines.size(); ++k) add_annotation_line("    " + lines[k]);
      }
    }
  }
  return pages_.emplace(page_index, std::move(view)).first->second;
}

std::optional<Viewer::Place> Viewer::next_place(Place p) {
  if (p.row + 1 < static_cast<int>(page_view(p.page_index).rows.size())) return Place{p.page_index, p.row + 1};
  if (p.page_index < page_count()) return Place{p.page_index + 1, 0};
  return std::nullopt;
}

std::optional<Viewer::Place> Viewer::previous_place(Place p) {
  if (p.row > 0) return Place{p.page_index, p.row - 1};
  if (p.page_index > 1) {
    const int rows = static_cast<int>(page_view(p.page_index - 1).rows.size());
    return Place{p.page_index - 1, rows - 1};
  }
  return std::nullopt;
}

std::vector<std::pair<Viewer::Place, const ViewRow*>> Viewer::window_rows() {
  std::vector<std::pair<Place, const ViewRow*>> rows;
  std::optional<Place> p = top_;
  while (p && static_cast<int>(rows.size()) < text_rows_) {
    const PageView& view = page_view(p->page_index);
    rows.emplace_back(*p, &view.rows[static_cast<std::size_t>(p->row)]);
    p = next_place(*p);
  }
  return rows;
}

void Viewer::draw_view_row(int screen_row, const PageView& view, const ViewRow& row) {
  Screen& s = session_.screen;
  const ColourPair text_colours = colour(ColourElement::text_window);
  const std::uint8_t enhancement = colour(ColourElement::enhancement).attribute();
  const int right = !keyword_window_ && screen_row == text_window_top ? page_range_column - 2 : right_column_;
  const ColourPair arrow_colours{(text_colours.foreground & 7) + 8, text_colours.background};
  auto put_cut = [&](int column, const std::string& text, std::uint8_t attribute) {
    if (column > right) return;
    s.put_text(screen_row, column, text.substr(0, static_cast<std::size_t>(right - column + 1)), attribute);
  };
  switch (row.kind) {
    case ViewRow::Kind::heading:
      put_cut(4, row.text, text_colours.attribute());
      if (view.page.marked) put_cut(4 + static_cast<int>(row.text.size()), "  [Marker]", enhancement);
      return;
    case ViewRow::Kind::annotation:
      // The rows of an annotation line fit the window (page_view folds them), except beside
      // the page range, where the arrow tells that there is more.
      put_cut(4, row.text, enhancement);
      if (3 + static_cast<int>(row.text.size()) > right)
        s.put_text(screen_row, right + 1, std::string(1, right_arrow), arrow_colours.attribute());
      return;
    case ViewRow::Kind::text: break;
  }
  const DisplayLine& line = view.page.lines[static_cast<std::size_t>(row.line_index)];
  const bool hit_line = current_hit_set_.count(stored_line(row.g)) > 0;
  if (line.start == LineStart::numbered) {
    const ColourPair number_colours = hit_line ? colour(ColourElement::master_keyword) : text_colours;
    s.put_text(screen_row, 1, right_aligned(line.number, 2), number_colours.attribute());
  }
  const Dictionary& dictionary = document_->dictionary();
  int column = 4;
  for (const Token& token : line.tokens) {
    if (column > right) {
      s.put_text(screen_row, right + 1, std::string(1, right_arrow), arrow_colours.attribute());
      return;
    }
    std::string text;
    ColourPair colours = text_colours;
    if (token.value >= token_value::first_word) {
      text = dictionary.print_word(token.value, token.digit);
      if (hit_line && current_words_.count(token.value)) {
        colours = colour(ColourElement::master_keyword);
      } else if (other_words_.count(token.value)) {
        colours = colour(ColourElement::other_keywords);
      }
    } else if (token.value >= token_value::first_character && token.value <= token_value::last_character) {
      text = apply_token_digit(std::string(1, token_character(token.value)), token.digit);
    } else {
      continue;
    }
    const int last = column + static_cast<int>(text.size()) - 1;
    if (last > right) {
      put_cut(column, text, colours.attribute());
      s.put_text(screen_row, right + 1, std::string(1, right_arrow), arrow_colours.attribute());
      return;
    }
    s.put_text(screen_row, column, text, colours.attribute());
    column = last + 2;
  }
}

void Viewer::draw_text_window() {
  Screen& s = session_.screen;
  clear_text_window(s, text_rows_, right_column_, colour(ColourElement::text_window));
  // The column after the text holds the arrows of long lines; it is blanked with the window.
  const ColourPair beside = keyword_window_ ? colour(ColourElement::keyword_window) : colour(ColourElement::text_window);
  s.fill(text_window_top, right_column_ + 1, text_window_top + text_rows_ - 1, right_column_ + 1,
         Cell{' ', beside.attribute()});
  int screen_row = text_window_top;
  for (const auto& [place, row] : window_rows()) {
    draw_view_row(screen_row++, page_view(place.page_index), *row);
  }
  // Without the keyword window the page range stands in the text window's first row, whose
  // text stops before it.
  if (!keyword_window_) draw_page_range();
  document_->header().current_page_index = top_.page_index;
  document_->header().current_page_number = header().first_page + top_.page_index - 1;
}

// The keyword window is columns 69-80 of rows 2 to 22 whichever the height of the text
// window: keyword i stands on row i + 2, so all twenty keywords are shown, those from 17 on
// beside the concordance window when that is on.
void Viewer::draw_page_range() {
  session_.screen.put_text(2, 69, right_aligned(header().first_page, 5) + "-" + right_aligned(header().last_page, 5),
                           colour(ColourElement::border).attribute());
}

void Viewer::draw_keyword_window() {
  if (!keyword_window_) return;
  Screen& s = session_.screen;
  const std::uint8_t window = colour(ColourElement::keyword_window).attribute();
  constexpr int last_keyword_row = max_keywords + 2;
  s.fill(2, right_column_ + 2, std::max(text_rows_ + 1, last_keyword_row), 80, Cell{' ', window});
  draw_page_range();
  for (int i = 1; i <= keywords_.count() && i <= max_keywords; ++i) {
    const std::uint8_t digit = (i == keywords_.current() ? normal() : colour(ColourElement::master_keyword)).attribute();
    s.put_text(i + 2, 69, std::string(1, static_cast<char>('0' + i % 10)), digit);
    s.put_text(i + 2, 70, keywords_.entry(i).text.substr(0, 10), window);
  }
}

void Viewer::draw_concordance(int top_row, int rows, int& first_row_shown) {
  Screen& s = session_.screen;
  const ColourPair colours = colour(ColourElement::concordance);
  const int count = static_cast<int>(current_hits_.size());
  const int selected_row = count == 0 ? 0 : (selected_entry_ - 1) / entries_per_row;
  if (selected_row < first_row_shown) first_row_shown = selected_row;
  if (selected_row >= first_row_shown + rows) first_row_shown = selected_row - rows + 1;
  const int lines_per_page = header().lines_per_page;
  for (int r = 0; r < rows; ++r) {
    for (int j = 0; j < entries_per_row; ++j) {
      const int entry = (first_row_shown + r) * entries_per_row + j + 1;
      if (entry > count) return;
      const PageLine at = page_line_of(line_of_stored(current_hits_[static_cast<std::size_t>(entry - 1)]), lines_per_page);
      const std::string text =
          right_aligned(header().first_page + at.page_index - 1, 5) + ":" + right_aligned(at.line, 2);
      const ColourPair shown = entry == selected_entry_ ? colour(ColourElement::master_keyword) : colours;
      s.put_text(top_row + r, 2 + j * entry_width, text, shown.attribute());
    }
  }
}

void Viewer::draw_concordance_window() {
  if (!concordance_window_) return;
  Screen& s = session_.screen;
  const ColourPair colours = colour(ColourElement::concordance);
  clear_concordance_window(s, colours);
  std::string title = " Concordance";
  if (!keywords_.empty()) {
    title += " of " + keywords_.entry(keywords_.current()).text + ":  " + hits_in_document(current_hits_.size());
  }
  s.put_text(concordance_window_top, 1, title.substr(0, 67), colours.attribute());
  draw_concordance(concordance_window_top + 1, 4, concordance_first_row_);
  // The clear took the rows of the keyword window beside it; they are drawn again.
  draw_keyword_window();
}

void Viewer::draw_text_screen() {
  Screen& s = session_.screen;
  s.clear(normal().attribute());
  draw_case_header(44);
  draw_text_window();
  draw_concordance_window();
  draw_keyword_window();
  show_strip(text_strip);
}

bool Viewer::line_is_visible(int g) {
  if (g <= 0) return false;
  for (const auto& [place, row] : window_rows()) {
    if (row->kind == ViewRow::Kind::text && row->g == g) return true;
  }
  return false;
}

int Viewer::current_line() {
  if (line_is_visible(current_g_)) return current_g_;
  for (const auto& [place, row] : window_rows()) {
    if (row->kind == ViewRow::Kind::text) return row->g;
  }
  return global_line(top_.page_index, 1, header().lines_per_page);
}

void Viewer::go_to_page(long page_number) {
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
  draw_concordance_window();
}

void Viewer::goto_prompt() {
  Screen& s = session_.screen;
  s.put_text(25, 1, " GOTO PAGE > " + std::string(35, ' ') + std::string(32, ' '),
             colour(ColourElement::master_keyword).attribute());
  const std::optional<std::string> text = read_field(25, 40, 5);
  if (!text) return;
  go_to_page(text_value(*text));
}

void Viewer::go_to_line(int g) {
  const PageLine at = page_line_of(g, header().lines_per_page);
  const int page_index = std::clamp(at.page_index, 1, page_count());
  const PageView& view = page_view(page_index);
  int row = 0;
  for (std::size_t i = 0; i < view.rows.size(); ++i) {
    if (view.rows[i].kind == ViewRow::Kind::text && view.rows[i].g == g) {
      row = static_cast<int>(i);
      break;
    }
  }
  top_ = Place{page_index, row};
  current_g_ = g;
  draw_text_window();
  draw_concordance_window();
}

void Viewer::scroll_down() {
  const auto rows = window_rows();
  const bool end_shown = static_cast<int>(rows.size()) < text_rows_ || !next_place(rows.back().first);
  if (end_shown) {
    tone();
    return;
  }
  top_ = *next_place(top_);
  last_scroll_ = +1;
  draw_text_window();
}

void Viewer::scroll_up() {
  const std::optional<Place> previous = previous_place(top_);
  if (!previous) {
    tone();
    return;
  }
  top_ = *previous;
  last_scroll_ = -1;
  draw_text_window();
}

void Viewer::next_keyword_hit() {
  const int after = line_is_visible(current_g_) ? current_g_ : current_line() - 1;
  const std::optional<Hit> hit = keywords_.next_hit_after(document_key(), stored_line(after));
  if (!hit) return;
  go_to_line(line_of_stored(hit->line));
}

void Viewer::go_to_concordance_entry() {
  if (selected_entry_ < 1 || selected_entry_ > static_cast<int>(current_hits_.size())) {
    draw_text_window();
    draw_concordance_window();
    draw_keyword_window();
    return;
  }
  go_to_line(line_of_stored(current_hits_[static_cast<std::size_t>(selected_entry_ - 1)]));
}

void Viewer::move_concordance(int step) {
  const int count = static_cast<int>(current_hits_.size());
  if (count == 0) return;
  selected_entry_ = std::clamp(selected_entry_ + step, 1, count);
}

void Viewer::change_keyword(int number) {
  if (number < 1 || number > keywords_.count() || number == keywords_.current()) return;
  keywords_.set_current(number);
  selected_entry_ = 1;
  concordance_first_row_ = 0;
  concordance_screen_first_row_ = 0;
  extract_hits();
}

void Viewer::show_help_page() {
  Screen& s = session_.screen;
  if (help_.image.empty()) {
    if (session_.help_page.image.size() == static_cast<std::size_t>(text_screen_image_size)) {
      help_.image = session_.help_page.image;
    } else {
      help_.image = text_screen_help_image(normal());
    }
  }
  show_help(s, help_, 1);
  console_.wait_key();
  show_help(s, help_, 0);
}

void Viewer::text_screen() {
  extract_hits();
  draw_text_screen();
  while (screen_ == ViewerScreen::text && !leave_) {
    digit_keyboard_.digits.clear();
    digit_keyboard_.catching = true;
    const KeyState key = wait_command(text_strip, true);
    digit_keyboard_.catching = false;
    if (!digit_keyboard_.digits.empty()) {
      change_keyword(std::stoi(digit_keyboard_.digits));
      digit_keyboard_.digits.clear();
      draw_text_window();
      draw_concordance_window();
      draw_keyword_window();
      if (key == key_state::enter) continue;
    }
    if (main_menu(key)) {
      if (screen_ == ViewerScreen::text && !leave_) draw_text_screen();
      continue;
    }
    switch (key) {
      case key_state::up: scroll_up(); break;
      case key_state::down: scroll_down(); break;
      case key_state::left:
      case key_state::right: {
        // The window from `top` shows the document's last row: Right goes no further, so that
        // the last screenful ends with the last line on the window's last row.
        auto shows_end = [&](Place top) {
          for (int i = 1; i < text_rows_; ++i) {
            const std::optional<Place> n = next_place(top);
            if (!n) return true;
            top = *n;
          }
          return !next_place(top);
        };
        std::optional<Place> p = top_;
        bool moved = false;
        for (int i = 0; i < text_rows_; ++i) {
          if (key == key_state::right && shows_end(*p)) break;
          const std::optional<Place> q = key == key_state::right ? next_place(*p) : previous_place(*p);
          if (!q) break;
          p = q;
          moved = true;
        }
        if (!moved) {
          tone();
          break;
        }
        top_ = *p;
        draw_text_window();
        break;
      }
      case key_state::page_up:
        go_to_page(header().first_page + top_.page_index - 2);
        break;
      case key_state::page_down:
        go_to_page(header().first_page + top_.page_index);
        break;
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
      case key_state::f4:
        if (video_offered()) {
          run_video(false);
          draw_text_screen();
        }
        break;
      case key_state::f5: show_help_page(); break;
      case key_state::f6:
      case key_state::f7:
      case key_state::f8:
      case key_state::f9:
        annotation_command(key);
        if (!leave_) draw_text_screen();
        break;
      case key_state::f10: leave(Chain::to(program_name::report_menu), false); break;
      default: break;
    }
  }
}

}  // namespace vbtx
