#pragma once
// The transcript window: the text of the current document with the hits of the keyword list
// and the annotation lines, the keyword window beside it and the concordance window below,
// with their navigation. The viewer's text screen and the keyword summary's summary screen
// are built on it; each program draws its own title rows and strip around it and handles its
// own function keys, and `TranscriptLayout` holds where the two differ.
//
// The text window is a view of the whole document: its top row is a place (page, row of the
// page's view), and the rows below it continue into the following pages, so scrolling line by
// line runs across page boundaries. Each page's view is its heading ("Page n", with
// "  [Marker]" when the page is marked), its text lines, and the annotation lines under every
// line whose flag digit is set. Page views are read once and kept until forget_pages().

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "screen/key_state.h"
#include "viewer/document_set.h"
#include "viewer/keyword_list.h"
#include "viewer/ui/program_context.h"

namespace vbtx {

// One row of the text window: a page heading, a text line of the page or an annotation line
// under a text line.
struct ViewRow {
  enum class Kind { heading, text, annotation } kind = Kind::text;
  int line_index = -1;  // into PageText::lines for a text row
  int g = 0;            // G of the text line (of the numbered line before an unnumbered one)
  std::string text;     // heading or annotation text
};

// A page of the current document laid out for the text window.
struct PageView {
  PageText page;
  std::vector<ViewRow> rows;
  long page_number = 0;
};

// A place in the continuous text: a page (from 1) and a row of its view (from 0).
struct TextPlace {
  int page_index = 1;
  int row = 0;
  friend bool operator==(const TextPlace&, const TextPlace&) = default;
};

// What the window shows of the keyword list in the current document: the hit lines of the
// current keyword (stored line numbers, G - 32000) and the word numbers of the current
// keyword and of every keyword.
struct KeywordHits {
  std::vector<std::int16_t> lines;
  std::set<std::int16_t> line_set;
  std::set<int> current_words;
  std::set<int> any_words;

  void extract(const KeywordList& keywords, int document_key);
};

// Where the screens built on the window differ.
struct TranscriptLayout {
  int text_top = 2;  // first row of the text window
  // The column after the text (the arrows of long lines) is blanked in the keyword-window
  // colours while that window is on; otherwise with the text window.
  bool arrow_column_in_keyword_colours = true;
  // Where the page shown is written after each draw of the text window (row 0: nowhere).
  int page_number_row = 0;
  int page_number_column = 0;
  // The keyword window: keyword i on row i + 2 from column 69, blanked from `keyword_top`
  // down to row 22 (or to the text window's last row when that is lower).
  int keyword_top = 2;
  bool keyword_window_to_text_bottom = true;
  // The page range of the document at row 2 from column 69 (page_range_column): in the
  // keyword window, or, with that window off, in the text window's first row, whose text then
  // stops two columns before it.
  bool page_range_on_row_2 = true;
  // The concordance window: its title row, the last column its clear reaches, the width of
  // the title, and whether the keyword window beside it is drawn again after it.
  int concordance_title_row = 19;
  int concordance_right = 80;
  int concordance_title_width = 67;
  bool keyword_window_after_concordance = true;
  // "1 hit in this document" (true) or "1 hits in this document" in the concordance title.
  bool singular_hit_count = true;
  // Whether a move to a page or a line draws the concordance window again.
  bool moves_redraw_concordance = true;
  // F1: the next hit of any keyword (true) or of the current keyword only.
  bool next_hit_of_any_keyword = true;
  // The GoTo prompt on row 25 and the column of its page field.
  std::string goto_prompt;
  int goto_column = 40;
};

inline constexpr int page_range_column = 69;

// "1 hit in this document", "8 hits in this document"; with `singular` false every count
// takes "hits".
std::string hits_in_document(std::size_t count, bool singular = true);

class TranscriptWindow {
 public:
  static constexpr int entries_per_row = 7;

  TranscriptWindow(ProgramContext& context, KeywordList& keywords, TranscriptLayout layout);

  // The document shown (its key in the selection for the hit lists); the position goes back
  // to the first page, the concordance to its first entry, and the hits are extracted.
  void show_document(Document* document, int document_key);
  Document* document() const { return document_; }
  const DocumentHeader& header() const { return document_->header(); }
  int page_count() const { return static_cast<int>(header().page_count()); }

  // The window switches: the keyword window takes the text's right column from 79 to 67,
  // the concordance window the text window's height from 22 rows to 17. The page views are
  // built for the width of the window (annotation lines fold to it), so a change of the
  // keyword window builds them again, the top row kept.
  void set_keyword_window(bool on);
  void set_concordance_window(bool on);
  bool keyword_window_on() const { return keyword_window_; }
  bool concordance_window_on() const { return concordance_window_; }
  int text_rows() const { return text_rows_; }
  int right_column() const { return right_column_; }
  const TranscriptLayout& layout() const { return layout_; }

  // Hit lists of the current keyword in the current document, extracted again after every
  // change of the keyword list.
  void extract_hits();
  const KeywordHits& hits() const { return hits_; }
  // Forgets the page views read so far (after an annotation changed a page).
  void forget_pages() { pages_.clear(); }

  // Position.
  TextPlace top() const { return top_; }
  void set_top(TextPlace place) { top_ = place; }
  int page_index() const { return top_.page_index; }
  long page_number() const { return header().first_page + top_.page_index - 1; }
  int current_g() const { return current_g_; }  // the line of the last hit visited, 0 for none
  // The last line move: +1 down, -1 up, 0 none yet.
  int last_scroll() const { return last_scroll_; }
  const PageView& page_view(int page_index);
  std::optional<TextPlace> next_place(TextPlace p);
  std::optional<TextPlace> previous_place(TextPlace p);
  std::vector<std::pair<TextPlace, const ViewRow*>> window_rows();
  bool line_is_visible(int g);
  // The line of the last hit visited while it is shown, else the first text line shown.
  int current_line();

  // The concordance: the selected entry (from 1) and the first entry row each view shows.
  int selected_entry() const { return selected_entry_; }
  void set_selected_entry(int entry) { selected_entry_ = entry; }
  int& concordance_screen_first_row() { return concordance_screen_first_row_; }
  void move_concordance(int step);
  // Makes keyword `number` the current one (nothing for a number out of the list or the
  // current one); the concordance starts again at its first entry.
  void change_keyword(int number);

  // Drawing.
  void draw_text_window();
  void draw_keyword_window();
  void draw_concordance_window();
  // The entries of the concordance, seven a row over `rows` rows from `top_row`, the rows
  // shown kept so that the selected entry is among them.
  void draw_concordance(int top_row, int rows, int& first_row_shown);

  // Moves.
  void go_to_page(long page_number);  // a page past the last asks again with the GoTo prompt
  void go_to_line(int g);
  void goto_prompt();
  void scroll_down();
  void scroll_up();
  // Left and Right: a screenful back or on; on stops where the window shows the document's
  // last row, so the last screenful ends with the last line on the window's last row.
  void scroll_screenful(bool down);
  void next_keyword_hit();
  void go_to_concordance_entry();

  // The keys of the window: the cursor and page keys, the Ctrl keys of the concordance and
  // the keyword list, F1 "Nxt-KW", F2 "Nxt-MK" and F3 "GoTo". False for any other key.
  bool handle_key(KeyState key);

 private:
  void draw_view_row(int screen_row, const PageView& view, const ViewRow& row);
  void draw_page_range();
  void redraw_after_move();
  void rebuild_page_views();

  ProgramContext& context_;
  KeywordList& keywords_;
  TranscriptLayout layout_;
  Document* document_ = nullptr;
  int document_key_ = 0;
  KeywordHits hits_;

  bool keyword_window_ = true;
  bool concordance_window_ = true;
  int text_rows_ = 17;
  int right_column_ = 67;

  TextPlace top_;
  int current_g_ = 0;
  int last_scroll_ = 0;
  int selected_entry_ = 1;
  int concordance_first_row_ = 0;
  int concordance_screen_first_row_ = 0;
  std::map<int, PageView> pages_;
};

}  // namespace vbtx
