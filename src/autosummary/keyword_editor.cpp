// The keyword list editor of the auto-summary screen: Add Wrd, Delete, Clear, Load, Save and
// Edit. Every keyword added, loaded or edited is searched at once over the selected
// documents, so the list handed to the next program carries its results.

#include <new>

#include "autosummary/auto_summary.h"
#include "filescan/filescan.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "selection/keyword_list_pick.h"
#include "viewer/keyword_list_editing.h"
#include "viewer/keyword_list_file.h"
#include "viewer/search.h"

namespace vbtx {

namespace {

// Keyword n stands on row n + 3. With two keywords held, Add types the next on row 2 + 4 = 6,
// which is where Edit later finds keyword 3 (3 + 4 - 1).
constexpr int first_keyword_row = 4;

}  // namespace

// Replaces the results of one keyword with a new search. Running out of memory or string space
// removes the keyword itself, so a caller can't rely on the entry still being there afterwards.
void AutoSummary::search_all(int number) {
  KeywordEntry& entry = keywords_.entry(number);
  // Cleared before the search, so that one broken off by an error leaves hits of the present text
  // and none of the text before an edit.
  entry.clear_results();
  try {
    search_keyword(entry, selection_scope());
  } catch (const std::bad_alloc&) {
    keywords_.remove(number);
  } catch (const RunTimeError& error) {
    if (error.number() == err::out_of_memory || error.number() == err::out_of_string_space) keywords_.remove(number);
    // Any other error of the search: the keyword keeps what was found.
  }
}

void AutoSummary::add_word_command() {
  if (keywords_.full()) {
    session_.screen.tone();
    return;
  }
  Screen& s = session_.screen;
  const int row = keywords_.count() + first_keyword_row;
  for (;;) {
    s.put_text(25, 2, "AddWrd", colour(ColourElement::master_keyword).attribute());
    const std::optional<std::string> text = read_field(row, 5, static_cast<int>(max_keyword_text));
    if (!text) return;
    // An empty field or a lone "*" asks again without a tone. The tone is kept for text that the
    // check below refuses.
    if (text->empty() || *text == "*") continue;
    if (!keyword_text_acceptable(*text)) {
      s.tone();
      continue;
    }
    if (refuse_common_keyword(session_.screen, *text, colour(ColourElement::master_keyword).attribute())) continue;
    const int number = keywords_.append(*text);
    // A 0 from append means there is no entry to search.
    if (number != 0) search_all(number);
    return;
  }
}

void AutoSummary::delete_command() {
  if (keywords_.empty()) return;
  session_.screen.put_text(25, 10, "Delete", colour(ColourElement::master_keyword).attribute());
  keywords_.remove(keywords_.current());
}

void AutoSummary::clear_command() {
  if (keywords_.empty()) return;
  Screen& s = session_.screen;
  const std::uint8_t a = colour(ColourElement::master_keyword).attribute();
  s.put_text(25, 1, std::string(80, ' '), normal().attribute());
  s.put_text(25, 1, "Clear", a);
  s.put_text(25, 32, "Are you sure <Y/N>  ", a);
  s.tone();
  const Key key = console_.wait_key();
  // Any key other than Y or y leaves the list as it was.
  if (key.is_character('Y') || key.is_character('y')) keywords_.clear();
}

// A refused name and a failed write both sound the tone and ask again, so the loop ends with a
// written file or when read_field gives no value.
void AutoSummary::save_command() {
  if (keywords_.empty()) return;
  Screen& s = session_.screen;
  for (;;) {
    // Ten spaces and thirty characters of wording put the eight underscores in columns 41 to 48,
    // just where read_field takes the name. A change of wording must move that column too.
    std::string prompt = "          Save keyword list as Filename " + std::string(8, '_');
    prompt.resize(80, ' ');
    s.put_text(25, 1, prompt, colour(ColourElement::master_keyword).attribute());
    const std::optional<std::string> name = read_field(25, 41, 8);
    if (!name) return;
    if (!keyword_list_name_acceptable(*name)) {
      s.tone();
      continue;
    }
    try {
      write_keyword_list_file(session_.program_file(upper_case(*name) + ".KWL"), keyword_list_record(keywords_));
    } catch (const RunTimeError&) {
      s.tone();
      continue;
    }
    return;
  }
}

// Gives the user up to three picks, since a file can vanish between the listing and the choice.
void AutoSummary::load_command() {
  Screen& s = session_.screen;
  for (int attempt = 0; attempt < 3; ++attempt) {
    s.put_text(25, 34, "Load", colour(ColourElement::master_keyword).attribute());
    const std::optional<std::filesystem::path> picked = pick_keyword_list_file(session_, console_, stack_);
    if (!picked) return;
    const std::filesystem::path& path = *picked;
    if (!file_exists(path)) continue;  // gone since the listing: list again
    // Read before the list is cleared: an error thrown here leaves the present keywords and their
    // results in place.
    const KeywordListRecord record = read_keyword_list_file(path);
    keywords_.clear();
    for (const std::string& text : record.texts) {
      const int number = keywords_.append(text);
      // The first text that append refuses ends the load; the keywords before it stay, already
      // searched.
      if (number == 0) break;
      search_all(number);
    }
    keywords_.set_current(1);
    return;
  }
}

void AutoSummary::edit_command() {
  const int number = keywords_.current();
  // The range test also covers the empty list, where the count is 0 and no number passes.
  if (number < 1 || number > keywords_.count()) {
    session_.screen.tone();
    return;
  }
  Screen& s = session_.screen;
  const int row = number + first_keyword_row - 1;
  for (;;) {
    s.put_text(25, 76, "Edit", colour(ColourElement::master_keyword).attribute());
    const std::optional<std::string> text =
        read_field(row, 5, static_cast<int>(max_keyword_text), keywords_.entry(number).text, true);
    if (!text) return;
    if (text->empty() || *text == "*") continue;
    if (!keyword_text_acceptable(*text)) {
      s.tone();
      continue;
    }
    if (refuse_common_keyword(session_.screen, *text, colour(ColourElement::master_keyword).attribute())) continue;
    keywords_.entry(number).text = text->substr(0, max_keyword_text);
    // The stored hits belong to the old text, so the search must follow the change at once.
    search_all(number);
    return;
  }
}

}  // namespace vbtx
