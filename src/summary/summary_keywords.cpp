// The keyword list screen of the keyword summary and its editor: Add Wrd, Delete, Clear, Load,
// Save, Edit and the keyword-window switch. Every keyword added, loaded or edited is searched
// at once over the selected documents.

#include <new>

#include "filescan/filescan.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "selection/keyword_list_pick.h"
#include "summary/keyword_summary.h"
#include "summary/summary_text.h"
#include "viewer/keyword_list_editing.h"
#include "viewer/keyword_list_file.h"

namespace vbtx {

namespace {

// Keyword n stands on row n + 3, so the next free row of a list of count keywords is count + 4.
constexpr int first_keyword_row = 4;

}  // namespace

// Blanks the whole row before drawing, so that an old " >" or "+" goes when the current keyword
// moves or the list shrinks. A number beyond the count shows an empty field of underscores.
void KeywordSummary::draw_keyword_row(int number) {
  Screen& s = session_.screen;
  const int row = number + first_keyword_row - 1;
  const std::uint8_t text = colour(ColourElement::text_window).attribute();
  s.fill(row, 1, row, 80, Cell{' ', normal().attribute()});
  if (number > keywords_.count()) {
    s.put_text(row, 5, std::string(max_keyword_text, '_'), text);
    return;
  }
  const KeywordEntry& entry = keywords_.entry(number);
  std::string shown = entry.text.substr(0, max_keyword_text);
  shown.resize(max_keyword_text, '_');
  s.put_text(row, 5, shown, text);
  // Four blanks and a count of up to four digits fill columns 49 to 56, so the cut mark at 57
  // follows the number directly.
  s.put_text(row, 49, "    " + right_aligned(entry.hit_count(), 4), text);
  if (entry.cut_mark) s.put_text(row, 57, "+", text);
  if (number == keywords_.current()) s.put_text(row, 2, " >", normal().attribute());
}

void KeywordSummary::draw_keyword_list_screen() {
  Screen& s = session_.screen;
  s.clear(normal().attribute());
  const std::uint8_t labels = colour(ColourElement::border).attribute();
  const std::uint8_t values = colour(ColourElement::title).attribute();
  s.fill(1, 1, 1, 80, Cell{' ', labels});
  s.put_text(1, 4, "Case", labels);
  // The cuts keep each value clear of the next label: 27 characters from column 8 end at 34,
  // before "Witness" at 36, and 19 from column 44 end at 62, before "T-Date" at 64.
  s.put_text(1, 8, case_title_.substr(0, 27), values);
  s.put_text(1, 36, "Witness", labels);
  s.put_text(1, 44, header().witness.substr(0, 19), values);
  s.put_text(1, 64, "T-Date", labels);
  s.put_text(1, 72, header().date.substr(0, 8), values);
  const std::uint8_t a = normal().attribute();
  s.put_text(2, 28, "\\X Search X-Ref  \\M Markers  Prox = Word1^#^Word2", a);
  s.put_text(3, 15, "\\-T No-Text  \\N Search Notes  \\I Issues   Syn  = Word1+Word2+Etc.", a);
  for (int i = 1; i <= max_keywords; ++i) draw_keyword_row(i);
  show_strip(summary_keyword_list_strip);
}

// Searches one entry afresh. The old results are cleared first, so that an edited keyword does not
// keep hits of its former text, and each way out runs extract_hits, so that the extracted lists
// match the entry. False means that memory ran out.
bool KeywordSummary::search_entry(int number) {
  KeywordEntry& entry = keywords_.entry(number);
  entry.clear_results();
  try {
    search_keyword(entry, search_scope());
  } catch (const std::bad_alloc&) {
    // Out of memory while collecting hits: the word's hit lists are cleared.
    entry.clear_results();
    extract_hits();
    return false;
  } catch (const RunTimeError&) {
    // Errors while adding a search word are handled here: the word keeps what was found.
  }
  extract_hits();
  return true;
}

// True means that the text is in the list, even when its search ran out of memory and left it
// without hits; false means that the list refused it.
bool KeywordSummary::add_keyword(std::string text) {
  const int number = keywords_.append(std::move(text));
  if (number == 0) {
    tone();
    return false;
  }
  search_entry(number);
  return true;
}

void KeywordSummary::add_word_command() {
  if (keywords_.full()) {
    tone();
    return;
  }
  Screen& s = session_.screen;
  // The field opens on the row that the new keyword will take: with two keywords in the list this
  // is row 6, the row of number 3.
  const int row = keywords_.count() + first_keyword_row;
  for (;;) {
    s.put_text(25, 4, "Add Wrd", colour(ColourElement::master_keyword).attribute());
    const std::optional<std::string> text = read_field(row, 5, static_cast<int>(max_keyword_text));
    if (!text) return;
    // An empty text or a lone "*" is asked again without a tone; only leaving the field without a
    // text ends the command.
    if (text->empty() || *text == "*") continue;
    if (!keyword_text_acceptable(*text)) {
      tone();
      continue;
    }
    if (refuse_common_keyword(session_.screen, *text, colour(ColourElement::master_keyword).attribute())) continue;
    add_keyword(*text);
    return;
  }
}

void KeywordSummary::delete_keyword_command() {
  if (keywords_.empty()) return;
  session_.screen.put_text(25, 15, "Delete", colour(ColourElement::master_keyword).attribute());
  keywords_.remove(keywords_.current());
  // The hits of the removed keyword are gone, so the selection returns to the first entry and the
  // hit lists are extracted again.
  selected_entry_ = 1;
  extract_hits();
}

void KeywordSummary::clear_keywords_command() {
  if (keywords_.empty()) return;
  Screen& s = session_.screen;
  const std::uint8_t a = colour(ColourElement::master_keyword).attribute();
  s.put_text(25, 1, std::string(80, ' '), normal().attribute());
  s.put_text(25, 1, "Clear", a);
  s.put_text(25, 32, "Are you sure <Y/N>  ", a);
  s.tone();
  const Key key = console_.wait_key();
  // Only Y clears the list; any other key keeps it.
  if (key.is_character('Y') || key.is_character('y')) {
    keywords_.clear();
    selected_entry_ = 1;
    extract_hits();
  }
}

// Asks until a file has been written or the field is left without a name. The name is stored in
// upper case with the extension .KWL.
void KeywordSummary::save_keywords_command() {
  if (keywords_.empty()) return;
  Screen& s = session_.screen;
  for (;;) {
    s.put_text(25, 1, padded("          Save keyword list as Filename " + std::string(8, '_'), 80),
               colour(ColourElement::master_keyword).attribute());
    const std::optional<std::string> name = read_field(25, 41, 8);
    if (!name) return;
    if (!keyword_list_name_acceptable(*name)) {
      tone();
      continue;
    }
    try {
      write_keyword_list_file(session_.program_file(upper_case(*name) + ".KWL"), keyword_list_record(keywords_));
    } catch (const RunTimeError&) {
      // A write-protected disk (or any failing write) is handled here: the name is asked again.
      tone();
      continue;
    }
    return;
  }
}

void KeywordSummary::load_keywords_command() {
  Screen& s = session_.screen;
  s.put_text(25, 35, "Load", colour(ColourElement::master_keyword).attribute());
  const std::optional<std::filesystem::path> picked = pick_keyword_list_file(session_, console_, stack_);
  if (!picked) return;
  const std::filesystem::path& path = *picked;
  if (!file_exists(path)) {
    tone();
    return;
  }
  // The file is read before the list is cleared, so a read that throws leaves the present keywords
  // in place.
  const KeywordListRecord record = read_keyword_list_file(path);
  keywords_.clear();
  // Each text is searched as it is added, so a long list takes one search per keyword. The first
  // text refused ends the loop and the rest of the record is dropped.
  for (const std::string& text : record.texts)
    if (!add_keyword(text)) break;
  // The additions extracted hits for the list as it stood at each step; this last extraction
  // follows the final choice of keyword 1.
  keywords_.set_current(1);
  selected_entry_ = 1;
  extract_hits();
}

void KeywordSummary::edit_keyword_command() {
  const int number = keywords_.current();
  // An empty list ends here too, since no number lies between 1 and a count of 0.
  if (number < 1 || number > keywords_.count()) {
    tone();
    return;
  }
  Screen& s = session_.screen;
  const int row = number + first_keyword_row - 1;
  for (;;) {
    s.put_text(25, 1, padded("Edit", 80), colour(ColourElement::master_keyword).attribute());
    const std::optional<std::string> text =
        read_field(row, 5, static_cast<int>(max_keyword_text), nullptr, keywords_.entry(number).text, true);
    if (!text) return;
    if (text->empty() || *text == "*") continue;
    if (!keyword_text_acceptable(*text)) {
      tone();
      continue;
    }
    if (refuse_common_keyword(session_.screen, *text, colour(ColourElement::master_keyword).attribute())) continue;
    // The new text must be in the entry before search_entry runs, because the search takes its
    // text from the entry.
    keywords_.entry(number).text = text->substr(0, max_keyword_text);
    search_entry(number);
    return;
  }
}

// Runs until the screen's flag is cleared or the program is to be left. Keys go to the main menu
// before the list commands, so a key taken there does not reach the switch below.
void KeywordSummary::keyword_list_screen() {
  draw_keyword_list_screen();
  while (keyword_screen_ && !leave_) {
    const KeyState key = wait_command(summary_keyword_list_strip);
    if (key == key_state::f10 || key == key_state::shift_f1) {
      keyword_screen_ = false;
      return;
    }
    // Shift+F2 and Shift+F4 are ignored on this screen.
    if (key == key_state::shift_f2 || key == key_state::shift_f4) continue;
    if (main_menu(key)) {
      // The menu command may have closed this screen or ended the program, so it is redrawn only
      // while still in front.
      if (keyword_screen_ && !leave_) draw_keyword_list_screen();
      continue;
    }
    switch (key) {
      case key_state::f1: add_word_command(); break;
      case key_state::f2: delete_keyword_command(); break;
      case key_state::f3: clear_keywords_command(); break;
      case key_state::f4: load_keywords_command(); break;
      case key_state::f5: save_keywords_command(); break;
      case key_state::f8: {
        keyword_window_ = !keyword_window_;
        // The text gives up 12 columns to the keyword window: its right edge is 67 with the window
        // on and 79 with it off.
        right_column_ = keyword_window_ ? 67 : 79;
        break;
      }
      case key_state::f9: edit_keyword_command(); break;
      case key_state::up:
      case key_state::down: {
        const int before = keywords_.current();
        keywords_.set_current(before + (key == key_state::up ? -1 : 1));
        // When set_current leaves the number as it was, the selected entry and the hit lists stay
        // untouched.
        if (keywords_.current() != before) {
          selected_entry_ = 1;
          extract_hits();
        }
        break;
      }
      default: break;
    }
    if (!leave_ && keyword_screen_) {
      // All rows are drawn, not just the used ones, because a delete, clear or load can leave old
      // keywords below the new end of the list.
      for (int i = 1; i <= max_keywords; ++i) draw_keyword_row(i);
      show_strip(summary_keyword_list_strip);
    }
  }
}

}  // namespace vbtx
