/*
 * Shows a paged transcript with its annotations, together with a keyword window and a concordance
 * of hits. page_view reads a page, lays it out as a list of view rows and caches it; a place is a
 * page index and a row in that list, and scrolling, jumping and drawing work from the place at the
 * top of the window. Moves change that place and then redraw. The extracted hits colour the words
 * and fill the concordance, so they must be extracted again when the document, the keyword list or
 * the current keyword changes.
 */
#include "viewer/ui/transcript_window.h"

#include <algorithm>

#include "platform/byte_order.h"
#include "screen/screen_routines.h"
#include "screen/text_columns.h"
#include "viewer/note_text.h"

namespace vbtx {

namespace {

constexpr char right_arrow = 26;
constexpr int entry_width = 9;
constexpr int concordance_rows = 4;
constexpr int last_keyword_row = max_keywords + 2;

// An annotation line as rows of a text window `width` columns wide (columns 4 to the right
// column): the first row holds the tag and as much of the text as fits, broken at the last
// blank that fits (at the width when there is none); the rest goes on in rows indented by
// four blanks, as a note's own continuation lines are. Nothing of the stored line is lost.
std::vector<std::string> annotation_rows(std::string line, std::size_t width) {
  constexpr std::size_t indent = 4;
  std::vector<std::string> rows;
  // The width test keeps the loop finite: a pass takes at least 6 characters off the front and
  // puts 4 blanks back, so the line gets shorter each time.
  while (line.size() > width && width > indent + 1) {
    std::size_t cut = line.rfind(' ', width);
    // A blank among the first five characters is too early to break at, as it may be the tag's or
    // the indent's own. Without a later one the line is split at the width: 70 characters at width
    // 64 give a row of 64 and one of 4 + 6 = 10.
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

// With `singular` set a count of 1 reads "1 hit in this document", without it "1 hits in this
// document".
std::string hits_in_document(std::size_t count, bool singular) {
  return std::to_string(count) + (count == 1 && singular ? " hit" : " hits") + " in this document";
}

// Collects the matched words of all keywords in any_words and those of the current keyword in
// current_words too. The hit lines are the current keyword's alone, kept as a list for the
// concordance and as a set for lookup while drawing. An empty keyword list leaves all four empty.
void KeywordHits::extract(const KeywordList& keywords, int document_key) {
  lines.clear();
  line_set.clear();
  current_words.clear();
  any_words.clear();
  for (int i = 1; i <= keywords.count(); ++i) {
    for (const MatchedWord& word : keywords.entry(i).word_list) {
      if (word.document_key != document_key) continue;
      any_words.insert(word.word_number);
      if (i == keywords.current()) current_words.insert(word.word_number);
    }
  }
  if (!keywords.empty()) {
    lines = keywords.entry(keywords.current()).hits_in_document(document_key);
    line_set.insert(lines.begin(), lines.end());
  }
}

TranscriptWindow::TranscriptWindow(ProgramContext& context, KeywordList& keywords, TranscriptLayout layout)
    : context_(context), keywords_(keywords), layout_(std::move(layout)) {}

// The document must not be null and must outlive its use here, since only the pointer is kept. The
// cached pages are keyed by page index alone, so they have to go when the document changes.
// Nothing is drawn.
void TranscriptWindow::show_document(Document* document, int document_key) {
  document_ = document;
  document_key_ = document_key;
  pages_.clear();
  document_->header().current_page_index = 1;
  document_->header().current_page_number = header().first_page;
  top_ = TextPlace{};
  current_g_ = 0;
  selected_entry_ = 1;
  concordance_first_row_ = 0;
  concordance_screen_first_row_ = 0;
  extract_hits();
}

void TranscriptWindow::set_keyword_window(bool on) {
  const bool changed = on != keyword_window_;
  keyword_window_ = on;
  // The text starts in column 4, so this gives 64 columns beside the keyword window and 76 without
  // it. Annotation rows are folded to that width, which makes the cached pages stale on a change.
  right_column_ = on ? 67 : 79;
  if (changed && document_) rebuild_page_views();
}

void TranscriptWindow::rebuild_page_views() {
  // The top row keeps its place: the same heading, text row or first row of the same line's
  // annotations.
  const ViewRow before = page_view(top_.page_index).rows[static_cast<std::size_t>(top_.row)];
  // `before` is a copy and not a reference, because this frees the row it came from.
  pages_.clear();
  const PageView& view = page_view(top_.page_index);
  top_.row = 0;
  for (std::size_t i = 0; i < view.rows.size(); ++i) {
    const ViewRow& row = view.rows[i];
    // Annotation rows have no line index, so a top row in the middle of a folded note goes to the
    // first annotation row of the same line. Without a match the page heading is at the top.
    if (row.kind == before.kind && row.g == before.g && row.line_index == before.line_index) {
      top_.row = static_cast<int>(i);
      break;
    }
  }
}

void TranscriptWindow::set_concordance_window(bool on) {
  concordance_window_ = on;
  text_rows_ = on ? 17 : 22;
}

void TranscriptWindow::extract_hits() { hits_.extract(keywords_, document_key_); }

// An index out of range is held to the first or last page. window_rows keeps pointers into the
// cached rows while other pages are loaded, so a cached page must stay in place until pages_ is
// cleared.
const PageView& TranscriptWindow::page_view(int page_index) {
  page_index = std::clamp(page_index, 1, page_count());
  if (auto found = pages_.find(page_index); found != pages_.end()) return found->second;
  PageView view;
  view.page = document_->read_page(page_index);
  view.page_number = header().first_page + page_index - 1;
  const int lines_per_page = header().lines_per_page;
  int last_g = global_line(page_index, 1, lines_per_page);
  view.rows.push_back(ViewRow{ViewRow::Kind::heading, -1, last_g, "Page " + std::to_string(view.page_number)});
  const AnnotationFile& annotations = document_->annotation_file();
  for (std::size_t i = 0; i < view.page.lines.size(); ++i) {
    const DisplayLine& line = view.page.lines[i];
    if (line.start == LineStart::numbered) last_g = global_line(page_index, line.number, lines_per_page);
    const int g = last_g;
    view.rows.push_back(ViewRow{ViewRow::Kind::text, static_cast<int>(i), g, {}});
    if (line.start != LineStart::numbered || line.flags == 0) continue;
    // Annotation lines are built for the window's width: beside the keyword window a note
    // line of 64 characters goes on in the row below it.
    const auto add_line = [&](const std::string& text) {
      for (std::string& row : annotation_rows(text, static_cast<std::size_t>(right_column_ - 3)))
        view.rows.push_back(ViewRow{ViewRow::Kind::annotation, -1, g, std::move(row)});
    };
    const auto add = [&](AnnotationType type, const char* tag) {
      const FoundAnnotation found = annotations.find_annotation(stored_line(g), type);
      if (!found.found()) return;
      if (type != AnnotationType::note) {
        add_line(tag + found.text);
        return;
      }
      const std::vector<std::string> lines = note_display_lines(found.text);
      add_line(tag + (lines.empty() ? std::string() : lines[0]));
      // Four blanks, the width of the tag, put the further lines of a note under its first.
      for (std::size_t k = 1; k < lines.size(); ++k) add_line("    " + lines[k]);
    };
    // The bits are independent: flags 5 give a cross reference and then a note, if the annotation
    // file has them.
    if (line.flags & 1) add(AnnotationType::cross_reference, "[X] ");
    if (line.flags & 2) add(AnnotationType::issue, "[I] ");
    if (line.flags & 4) add(AnnotationType::note, "[N] ");
  }
  return pages_.emplace(page_index, std::move(view)).first->second;
}

// The step to the next page lands on its heading, row 0, without loading that page; at the end of
// the document there is no place to return.
std::optional<TextPlace> TranscriptWindow::next_place(TextPlace p) {
  if (p.row + 1 < static_cast<int>(page_view(p.page_index).rows.size())) return TextPlace{p.page_index, p.row + 1};
  if (p.page_index < page_count()) return TextPlace{p.page_index + 1, 0};
  return std::nullopt;
}

std::optional<TextPlace> TranscriptWindow::previous_place(TextPlace p) {
  if (p.row > 0) return TextPlace{p.page_index, p.row - 1};
  if (p.page_index > 1) {
    const int rows = static_cast<int>(page_view(p.page_index - 1).rows.size());
    return TextPlace{p.page_index - 1, rows - 1};
  }
  return std::nullopt;
}

// The result is shorter than text_rows_ only when the document ends inside the window, and the
// scrolling methods use this as a test for the end. The row pointers are valid until pages_ is
// cleared.
std::vector<std::pair<TextPlace, const ViewRow*>> TranscriptWindow::window_rows() {
  std::vector<std::pair<TextPlace, const ViewRow*>> rows;
  std::optional<TextPlace> p = top_;
  while (p && static_cast<int>(rows.size()) < text_rows_) {
    const PageView& view = page_view(p->page_index);
    rows.emplace_back(*p, &view.rows[static_cast<std::size_t>(p->row)]);
    p = next_place(*p);
  }
  return rows;
}

void TranscriptWindow::draw_view_row(int screen_row, const PageView& view, const ViewRow& row) {
  Screen& s = context_.screen();
  const ColourPair text_colours = context_.colour(ColourElement::text_window);
  const std::uint8_t enhancement = context_.attribute(ColourElement::enhancement);
  const bool beside_page_range = layout_.page_range_on_row_2 && !keyword_window_ && screen_row == layout_.text_top;
  // Stopping two columns before the page range leaves one column for the arrow at right + 1.
  const int right = beside_page_range ? page_range_column - 2 : right_column_;
  // Sets the bright bit of the text's own foreground: 2 becomes 10, and 10 stays 10.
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
      // The text begins in column 4, so its last column is 3 plus its length: 64 characters end in
      // column 67.
      if (3 + static_cast<int>(row.text.size()) > right)
        s.put_text(screen_row, right + 1, std::string(1, right_arrow), arrow_colours.attribute());
      return;
    case ViewRow::Kind::text: break;
  }
  const DisplayLine& line = view.page.lines[static_cast<std::size_t>(row.line_index)];
  const bool hit_line = hits_.line_set.count(stored_line(row.g)) > 0;
  if (line.start == LineStart::numbered) {
    const ColourPair number_colours = hit_line ? context_.colour(ColourElement::master_keyword) : text_colours;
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
      // The master colour is for the current keyword's words on its hit lines. The same word on
      // another line takes the colour of the other keywords, since any_words holds the current
      // keyword's words as well.
      if (hit_line && hits_.current_words.count(token.value)) {
        colours = context_.colour(ColourElement::master_keyword);
      } else if (hits_.any_words.count(token.value)) {
        colours = context_.colour(ColourElement::other_keywords);
      }
    } else if (token.value >= token_value::first_character && token.value <= token_value::last_character) {
      text = apply_token_digit(std::string(1, token_character(token.value)), token.digit);
    } else {
      continue;
    }
    const int last = column + static_cast<int>(text.size()) - 1;
    // A word that runs over is cut, not moved: with right 67, six characters from column 65 show
    // three, and the arrow goes in column 68.
    if (last > right) {
      put_cut(column, text, colours.attribute());
      s.put_text(screen_row, right + 1, std::string(1, right_arrow), arrow_colours.attribute());
      return;
    }
    s.put_text(screen_row, column, text, colours.attribute());
    column = last + 2;
  }
}

void TranscriptWindow::draw_text_window() {
  Screen& s = context_.screen();
  const ColourPair text_colours = context_.colour(ColourElement::text_window);
  const int top = layout_.text_top;
  const int bottom = top + text_rows_ - 1;
  s.fill(top, 1, bottom, right_column_, Cell{' ', text_colours.attribute()});
  // The column after the text holds the arrows of long lines; it is blanked with the window.
  const ColourPair beside = layout_.arrow_column_in_keyword_colours && keyword_window_
                                ? context_.colour(ColourElement::keyword_window)
                                : text_colours;
  s.fill(top, right_column_ + 1, bottom, right_column_ + 1, Cell{' ', beside.attribute()});
  int screen_row = top;
  for (const auto& [place, row] : window_rows()) draw_view_row(screen_row++, page_view(place.page_index), *row);
  // Without the keyword window the page range stands in the text window's first row, whose
  // text stops before it.
  if (layout_.page_range_on_row_2 && !keyword_window_) draw_page_range();
  // The document's header carries the current page, so it is brought up to date with each draw of
  // the text window.
  document_->header().current_page_index = top_.page_index;
  document_->header().current_page_number = page_number();
  // A row of 0 means that the layout shows no page number. The padding to six columns wipes a
  // longer number drawn before.
  if (layout_.page_number_row > 0) {
    s.put_text(layout_.page_number_row, layout_.page_number_column,
               padded(" " + std::to_string(header().current_page_number), 6), context_.attribute(ColourElement::title));
  }
}

void TranscriptWindow::draw_page_range() {
  context_.screen().put_text(2, page_range_column,
                             right_aligned(header().first_page, 5) + "-" + right_aligned(header().last_page, 5),
                             context_.attribute(ColourElement::border));
}

void TranscriptWindow::draw_keyword_window() {
  if (!keyword_window_) return;
  Screen& s = context_.screen();
  const std::uint8_t window = context_.attribute(ColourElement::keyword_window);
  // Keyword i stands in row i + 2, so the window reaches at least last_keyword_row, even when the
  // concordance has shortened the text window.
  const int bottom = layout_.keyword_window_to_text_bottom
                         ? std::max(layout_.text_top + text_rows_ - 1, last_keyword_row)
                         : last_keyword_row;
  s.fill(layout_.keyword_top, right_column_ + 2, bottom, 80, Cell{' ', window});
  if (layout_.page_range_on_row_2) draw_page_range();
  for (int i = 1; i <= keywords_.count() && i <= max_keywords; ++i) {
    const ColourPair digit =
        i == keywords_.current() ? context_.normal() : context_.colour(ColourElement::master_keyword);
    s.put_text(i + 2, 69, std::string(1, static_cast<char>('0' + i % 10)), digit.attribute());
    s.put_text(i + 2, 70, keywords_.entry(i).text.substr(0, 10), window);
  }
}

// Scrolls by whole rows until the selected entry is shown, and first_row_shown keeps the position
// for the next draw. With 4 rows, a first row of 0 and the selection in row 6, it becomes 3 and
// rows 3 to 6 are drawn.
void TranscriptWindow::draw_concordance(int top_row, int rows, int& first_row_shown) {
  Screen& s = context_.screen();
  const ColourPair colours = context_.colour(ColourElement::concordance);
  const int count = static_cast<int>(hits_.lines.size());
  const int selected_row = count == 0 ? 0 : (selected_entry_ - 1) / entries_per_row;
  if (selected_row < first_row_shown) first_row_shown = selected_row;
  if (selected_row >= first_row_shown + rows) first_row_shown = selected_row - rows + 1;
  const int lines_per_page = header().lines_per_page;
  for (int r = 0; r < rows; ++r) {
    for (int j = 0; j < entries_per_row; ++j) {
      const int entry = (first_row_shown + r) * entries_per_row + j + 1;
      if (entry > count) return;
      const PageLine at =
          page_line_of(line_of_stored(hits_.lines[static_cast<std::size_t>(entry - 1)]), lines_per_page);
      // Eight characters, such as "  123: 7", in a field of nine leave a blank between entries.
      const std::string text =
          right_aligned(header().first_page + at.page_index - 1, 5) + ":" + right_aligned(at.line, 2);
      const ColourPair shown = entry == selected_entry_ ? context_.colour(ColourElement::master_keyword) : colours;
      s.put_text(top_row + r, 2 + j * entry_width, text, shown.attribute());
    }
  }
}

void TranscriptWindow::draw_concordance_window() {
  if (!concordance_window_) return;
  Screen& s = context_.screen();
  const ColourPair colours = context_.colour(ColourElement::concordance);
  const int title_row = layout_.concordance_title_row;
  s.fill(title_row, 1, concordance_window_bottom, layout_.concordance_right, Cell{' ', colours.attribute()});
  std::string title = " Concordance";
  if (!keywords_.empty()) {
    title += " of " + keywords_.entry(keywords_.current()).text + ":  " +
             hits_in_document(hits_.lines.size(), layout_.singular_hit_count);
  }
  s.put_text(title_row, 1, title.substr(0, static_cast<std::size_t>(layout_.concordance_title_width)),
             colours.attribute());
  draw_concordance(title_row + 1, concordance_rows, concordance_first_row_);
  // The clear took the rows of the keyword window beside it; they are drawn again.
  if (layout_.keyword_window_after_concordance) draw_keyword_window();
}

bool TranscriptWindow::line_is_visible(int g) {
  if (g <= 0) return false;
  for (const auto& [place, row] : window_rows()) {
    if (row->kind == ViewRow::Kind::text && row->g == g) return true;
  }
  return false;
}

int TranscriptWindow::current_line() {
  if (line_is_visible(current_g_)) return current_g_;
  for (const auto& [place, row] : window_rows()) {
    if (row->kind == ViewRow::Kind::text) return row->g;
  }
  return global_line(top_.page_index, 1, header().lines_per_page);
}

void TranscriptWindow::redraw_after_move() {
  draw_text_window();
  if (layout_.moves_redraw_concordance) draw_concordance_window();
}

// The two ends differ: a number below the first page goes to the first page with the tone, while
// one past the last page sounds the tone and asks for a number. Page Down on the last page comes
// to that prompt too. Prompt and jump call each other until a number is not past the end or Esc
// ends the field.
void TranscriptWindow::go_to_page(long page_number) {
  if (page_number > header().last_page) {
    context_.tone();
    goto_prompt();
    return;
  }
  if (page_number < header().first_page) {
    context_.tone();
    page_number = header().first_page;
  }
  // Page numbers may start above 1: with first page 5, page 7 has index 3.
  top_ = TextPlace{static_cast<int>(page_number - header().first_page + 1), 0};
  redraw_after_move();
}

void TranscriptWindow::goto_prompt() {
  context_.show_message(layout_.goto_prompt);
  const std::optional<std::string> text = context_.read_field(25, layout_.goto_column, 5);
  if (!text) return;
  go_to_page(text_value(*text));
}

// Puts the line in the window's top row, or the page heading when the page does not have the line.
// current_g_ remembers it as the point from which next_keyword_hit goes on.
void TranscriptWindow::go_to_line(int g) {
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
  top_ = TextPlace{page_index, row};
  current_g_ = g;
  redraw_after_move();
}

// Refuses to move once the last row of the document is shown, so scrolling down does not open
// blank rows below the end. Only the text window is redrawn, as the concordance does not depend on
// the top place.
void TranscriptWindow::scroll_down() {
  const auto rows = window_rows();
  const bool end_shown = static_cast<int>(rows.size()) < text_rows_ || !next_place(rows.back().first);
  if (end_shown) {
    context_.tone();
    return;
  }
  top_ = *next_place(top_);
  last_scroll_ = +1;
  draw_text_window();
}

void TranscriptWindow::scroll_up() {
  const std::optional<TextPlace> previous = previous_place(top_);
  if (!previous) {
    context_.tone();
    return;
  }
  top_ = *previous;
  last_scroll_ = -1;
  draw_text_window();
}

// Moves one row at a time, up to the window's height, so that it can stop part way: with 5 rows
// left below the window it moves 5. The tone sounds only when not even one row could be moved.
void TranscriptWindow::scroll_screenful(bool down) {
  bool moved = false;
  for (int i = 0; i < text_rows_; ++i) {
    if (down) {
      // The move stops when the last row of the document is already in the window.
      const auto shown = window_rows();
      if (static_cast<int>(shown.size()) < text_rows_ || !next_place(shown.back().first)) break;
    }
    const std::optional<TextPlace> q = down ? next_place(top_) : previous_place(top_);
    if (!q) break;
    top_ = *q;
    moved = true;
  }
  if (!moved) {
    context_.tone();
    return;
  }
  draw_text_window();
}

void TranscriptWindow::next_keyword_hit() {
  if (keywords_.empty()) return;
  // From the last hit visited while it is in the window; otherwise from the top of the window,
  // so that a hit on its first line is found.
  const int after = line_is_visible(current_g_) ? current_g_ : current_line() - 1;
  // The layout decides whether the hits of all keywords or of the current one are visited. Without
  // a further hit the window stays as it is, with no tone.
  const std::optional<Hit> hit =
      layout_.next_hit_of_any_keyword
          ? keywords_.next_hit_after(document_key_, stored_line(after))
          : keywords_.entry(keywords_.current()).next_hit_after(document_key_, stored_line(after));
  if (!hit) return;
  go_to_line(line_of_stored(hit->line));
}

// A selection outside the list, as entry 1 is when there are no hits, only redraws the windows.
void TranscriptWindow::go_to_concordance_entry() {
  if (selected_entry_ < 1 || selected_entry_ > static_cast<int>(hits_.lines.size())) {
    draw_text_window();
    draw_concordance_window();
    draw_keyword_window();
    return;
  }
  go_to_line(line_of_stored(hits_.lines[static_cast<std::size_t>(selected_entry_ - 1)]));
}

// The step is clamped, so a whole row's step near the end lands on the last entry instead of being
// refused. Only the selection changes; the caller draws.
void TranscriptWindow::move_concordance(int step) {
  const int count = static_cast<int>(hits_.lines.size());
  if (count == 0) return;
  selected_entry_ = std::clamp(selected_entry_ + step, 1, count);
}

// A number out of range or the current one changes nothing. Otherwise the selection and both
// scroll positions start over, since they refer to the old keyword's hits. The new keyword must be
// set before extract_hits, which reads the current one from the list.
void TranscriptWindow::change_keyword(int number) {
  if (number < 1 || number > keywords_.count() || number == keywords_.current()) return;
  keywords_.set_current(number);
  selected_entry_ = 1;
  concordance_first_row_ = 0;
  concordance_screen_first_row_ = 0;
  extract_hits();
}

// Returns false for a key it does not use, so that the caller can tell and handle it.
bool TranscriptWindow::handle_key(KeyState key) {
  switch (key) {
    case key_state::up: scroll_up(); return true;
    case key_state::down: scroll_down(); return true;
    case key_state::left: scroll_screenful(false); return true;
    case key_state::right: scroll_screenful(true); return true;
    case key_state::page_up: go_to_page(page_number() - 1); return true;
    case key_state::page_down: go_to_page(page_number() + 1); return true;
    case key_state::home: go_to_page(header().first_page); return true;
    case key_state::end: go_to_page(header().last_page); return true;
    case key_state::ctrl_left:
      move_concordance(-1);
      draw_concordance_window();
      return true;
    case key_state::ctrl_right:
      move_concordance(+1);
      draw_concordance_window();
      return true;
    case key_state::ctrl_home:
      move_concordance(-entries_per_row);
      draw_concordance_window();
      return true;
    case key_state::ctrl_end:
      move_concordance(+entries_per_row);
      draw_concordance_window();
      return true;
    case key_state::ctrl_page_up:
    case key_state::ctrl_page_down:
      change_keyword(keywords_.current() + (key == key_state::ctrl_page_up ? -1 : 1));
      draw_text_window();
      draw_concordance_window();
      // Drawn last, because clearing the concordance window can blank rows of the keyword window
      // beside it.
      draw_keyword_window();
      return true;
    case key_state::f1: next_keyword_hit(); return true;
    case key_state::f2: go_to_concordance_entry(); return true;
    case key_state::f3: goto_prompt(); return true;
    default: return false;
  }
}

}  // namespace vbtx
