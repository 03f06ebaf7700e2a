// The keyword list screen and its editor: Add Wrd, Delete, Clear, Load, Save, Erase, Edit and
// the keyword-window switch. Every keyword added, loaded or edited is searched at once over the
// selected documents.

#include <algorithm>
#include <new>

#include "platform/dos_path.h"
#include "filescan/filescan.h"
#include "platform/files.h"
#include "selection/keyword_list_pick.h"
#include "viewer/app/viewer.h"
#include "viewer/app/viewer_layout.h"
#include "viewer/keyword_list_editing.h"
#include "viewer/keyword_list_file.h"

namespace vbtx {

namespace {

// Keyword n stands on row n + 3, so keyword 1 is on row 4 and keyword 3 on row 6.
constexpr int first_keyword_row = 4;

}  // namespace

// Wipes the row first, so an old ">" or "+" cannot stay behind. Numbers above the count draw an
// empty slot of underscores, which is how freed rows are cleared.
void Viewer::draw_keyword_row(int number) {
  Screen& s = session_.screen;
  const int row = number + first_keyword_row - 1;
  const std::uint8_t text = colour(ColourElement::text_window).attribute();
  s.fill(row, 1, row, 80, Cell{' ', normal().attribute()});
  if (number <= keywords_.count()) {
    const KeywordEntry& entry = keywords_.entry(number);
    std::string shown = entry.text.substr(0, max_keyword_text);
    shown.resize(max_keyword_text, '_');
    s.put_text(row, 5, shown, text);
    // Four blanks fill columns 49 to 52 and the count takes 53 to 56, so the cut mark lands right
    // behind it in 57.
    s.put_text(row, 49, "    " + right_aligned(entry.hit_count(), 4), text);
    if (entry.cut_mark) s.put_text(row, 57, "+", text);
    if (number == keywords_.current()) s.put_text(row, 2, " >", normal().attribute());
  } else {
    s.put_text(row, 5, std::string(max_keyword_text, '_'), text);
  }
}

void Viewer::draw_keyword_screen() {
  Screen& s = session_.screen;
  s.clear(normal().attribute());
  draw_case_header(44);
  const std::uint8_t a = normal().attribute();
  s.put_text(2, 28, "\\X Search X-Ref  \\M Markers  Prox = Word1^#^Word2", a);
  s.put_text(3, 15, "\\-T No-Text  \\N Search Notes  \\I Issues   Syn  = Word1+Word2+Etc.", a);
  for (int i = 1; i <= max_keywords; ++i) draw_keyword_row(i);
  show_strip(keyword_list_strip);
}

// Searches one keyword anew and refreshes the hits shown. False means memory ran out and the
// keyword was removed from the list, so its number and any reference to its entry must not be used
// afterwards. After other run-time errors the result is true.
bool Viewer::search_entry(int number) {
  KeywordEntry& entry = keywords_.entry(number);
  // An edited keyword still carries the results of its old text.
  entry.clear_results();
  try {
    search_keyword(entry, search_scope());
  } catch (const std::bad_alloc&) {
    // Out of memory while collecting: the keyword being added goes again.
    keywords_.remove(number);
    extract_hits();
    return false;
  } catch (const RunTimeError& error) {
    if (error.number() == err::out_of_memory || error.number() == err::out_of_string_space) {
      keywords_.remove(number);
      extract_hits();
      return false;
    }
    // Any other error of the search: the keyword keeps what was found.
  }
  extract_hits();
  return true;
}

// Appends, makes the keyword's first entry the selected one and searches at once. False means that
// the list took no further keyword or that the search ran out of memory and the keyword is gone
// again.
bool Viewer::add_keyword(std::string text) {
  const int number = keywords_.append(std::move(text));
  if (number == 0) {
    tone();
    return false;
  }
  // The new keyword is the current one: its concordance starts at its first entry.
  selected_entry_ = 1;
  if (!search_entry(number)) {
    draw_keyword_screen();
    return false;
  }
  // The row belongs to the keyword list screen; the dictionary screen's Select adds from its
  // own screen, whose result list stays as it stands.
  if (screen_ == ViewerScreen::keyword_list) draw_keyword_row(number);
  return true;
}

void Viewer::add_word_command() {
  // A full list, or too little memory left for a search's results: refused before anything
  // is asked.
  if (keywords_.full() || memory_probe_() < keyword_memory_reserve) {
    tone();
    return;
  }
  Screen& s = session_.screen;
  // The first free row: with two keywords on rows 4 and 5 this is row 6.
  const int row = keywords_.count() + first_keyword_row;
  for (;;) {
    s.put_text(25, 4, "Add Wrd", colour(ColourElement::master_keyword).attribute());
    const std::optional<std::string> text = read_field(row, 5, static_cast<int>(max_keyword_text));
    if (!text) {
      s.put_text(row, 5, std::string(max_keyword_text, '_'), colour(ColourElement::text_window).attribute());
      return;
    }
    // An empty text or a lone "*" is asked for again without a beep.
    if (text->empty() || *text == "*") continue;
    if (!keyword_text_acceptable(*text)) {
      tone();
      continue;
    }
    if (refuse_common_keyword(session_.screen, *text, colour(ColourElement::master_keyword).attribute())) continue;
    const int previous = keywords_.current();
    if (add_keyword(*text)) {
      // Every used row is drawn because the ">" has moved from the former current keyword to the
      // new one.
      for (int i = 1; i <= keywords_.count(); ++i) draw_keyword_row(i);
    } else {
      // The failed keyword was current for a while, so the former one is made current again.
      keywords_.set_current(previous);
    }
    s.put_text(25, 2, "1=Add Wrd ", colour(ColourElement::function_strip).attribute());
    return;
  }
}

// The hits are extracted again after the removal, because another keyword may now be current. The
// redraw runs to max_keywords, not to the count, so that the freed row turns into an empty slot.
void Viewer::delete_keyword_command() {
  if (keywords_.empty()) return;
  session_.screen.put_text(25, 15, "Delete", colour(ColourElement::master_keyword).attribute());
  keywords_.remove(keywords_.current());
  extract_hits();
  selected_entry_ = 1;
  for (int i = 1; i <= max_keywords; ++i) draw_keyword_row(i);
}

void Viewer::clear_keywords_command() {
  if (keywords_.empty()) return;
  Screen& s = session_.screen;
  const std::uint8_t a = colour(ColourElement::master_keyword).attribute();
  s.put_text(25, 1, std::string(80, ' '), normal().attribute());
  s.put_text(25, 1, "Clear", a);
  s.put_text(25, 32, "Are you sure <Y/N>  ", a);
  s.tone();
  const Key key = console_.wait_key();
  // Any key other than Y or y leaves the list as it is.
  if (key.is_character('Y') || key.is_character('y')) {
    keywords_.clear();
    extract_hits();
    selected_entry_ = 1;
    for (int i = 1; i <= max_keywords; ++i) draw_keyword_row(i);
  }
}

// Asks until a list is written or the field is left. A name that is not acceptable and a failed
// write both beep and ask again.
void Viewer::save_keywords_command() {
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
    const KeywordListRecord record = keyword_list_record(keywords_);
    try {
      // The name is stored in upper case with the extension added: "notes" becomes NOTES.KWL.
      write_keyword_list_file(session_.program_file(upper_case(*name) + ".KWL"), record);
    } catch (const RunTimeError&) {
      tone();
      continue;
    }
    return;
  }
}

// Load and Erase share the file picker. The three attempts only serve a picked file that has
// vanished meanwhile; a completed load or erase, or leaving the picker, ends the command at once.
void Viewer::load_or_erase_command(bool erase) {
  Screen& s = session_.screen;
  const std::uint8_t a = colour(ColourElement::master_keyword).attribute();
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (erase) {
      s.put_text(25, 50, "Erase", a);
    } else {
      s.put_text(25, 35, "Load", a);
    }
    const std::optional<std::filesystem::path> picked = pick_keyword_list_file(session_, console_, stack_);
    if (!picked) return;
    const std::filesystem::path& path = *picked;
    if (!file_exists(path)) continue;  // gone since the listing: list again
    if (erase) {
      remove_file(path);
      return;
    }
    // Read before the list is cleared, so an exception from the read would leave the present
    // keywords in place.
    const KeywordListRecord record = read_keyword_list_file(path);
    keywords_.clear();
    extract_hits();
    selected_entry_ = 1;
    for (int i = 1; i <= max_keywords; ++i) draw_keyword_row(i);
    for (const std::string& text : record.texts) {
      // Stops at the first keyword that cannot be added, and keeps those loaded before it.
      if (!add_keyword(text)) break;
    }
    // Each added keyword became the current one, so the first is made current again and its hits
    // are extracted anew.
    keywords_.set_current(1);
    extract_hits();
    return;
  }
}

void Viewer::edit_keyword_command() {
  const int number = keywords_.current();
  // An empty list has no keyword to edit and ends here.
  if (number < 1 || number > keywords_.count()) {
    tone();
    return;
  }
  Screen& s = session_.screen;
  const int row = number + first_keyword_row - 1;
  for (;;) {
    s.put_text(25, 1, padded("Edit", 80), colour(ColourElement::master_keyword).attribute());
    const std::optional<std::string> text =
        read_field(row, 5, static_cast<int>(max_keyword_text), keywords_.entry(number).text, true);
    if (!text) {
      draw_keyword_row(number);
      return;
    }
    if (text->empty() || *text == "*") continue;
    if (!keyword_text_acceptable(*text)) {
      tone();
      continue;
    }
    if (refuse_common_keyword(session_.screen, *text, colour(ColourElement::master_keyword).attribute())) continue;
    // The text is replaced in place, so the keyword keeps its number. The search that follows
    // drops the old results.
    keywords_.entry(number).text = text->substr(0, max_keyword_text);
    search_entry(number);
    // All rows are drawn because a search that runs out of memory removes the keyword and changes
    // the rows from here on.
    for (int i = 1; i <= max_keywords; ++i) draw_keyword_row(i);
    return;
  }
}

void Viewer::keyword_screen() {
  draw_keyword_screen();
  while (screen_ == ViewerScreen::keyword_list && !leave_) {
    const KeyState key = wait_command(keyword_list_strip, true);
    if (key == key_state::shift_f1 || key == key_state::f10) {
      screen_ = ViewerScreen::text;
      return;
    }
    if (main_menu(key)) {
      // A menu command can leave this screen or the viewer, and then nothing may be drawn here.
      if (screen_ == ViewerScreen::keyword_list && !leave_) draw_keyword_screen();
      continue;
    }
    switch (key) {
      case key_state::f1: add_word_command(); break;
      case key_state::f2: delete_keyword_command(); break;
      case key_state::f3: clear_keywords_command(); break;
      case key_state::f4: load_or_erase_command(false); break;
      case key_state::f5: save_keywords_command(); break;
      case key_state::f6: load_or_erase_command(true); break;
      case key_state::f8:
        keyword_window_ = !keyword_window_;
        // The text gives up twelve columns to the keyword window, ending at 67 instead of 79. The
        // page views depend on this width and are rebuilt if a document is open.
        right_column_ = keyword_window_ ? 67 : 79;
        if (document_) rebuild_page_views();
        break;
      case key_state::f9: edit_keyword_command(); break;
      case key_state::up:
      case key_state::down: {
        const int before = keywords_.current();
        keywords_.set_current(before + (key == key_state::up ? -1 : 1));
        // At an end of the list the current keyword may stay the same. Then the hits and the
        // selected entry are left alone.
        if (keywords_.current() != before) {
          extract_hits();
          selected_entry_ = 1;
          draw_keyword_row(before);
          draw_keyword_row(keywords_.current());
        }
        break;
      }
      default: break;
    }
    if (!leave_ && screen_ == ViewerScreen::keyword_list) {
      for (int i = 1; i <= max_keywords; ++i) draw_keyword_row(i);
    }
  }
}

}  // namespace vbtx
