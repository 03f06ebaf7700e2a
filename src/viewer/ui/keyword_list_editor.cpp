/*
 * Edits the keyword list on the screen's rows, one command to a function key. Typed and edited
 * text goes through read_keyword(); added and loaded text goes through add_keyword(), which
 * appends, reports the change, searches and draws the row in that order. The search hook may take
 * an entry out of the list again, so after a failed search its number no longer stands for it. The
 * list is held by reference and belongs to the owner of the editor, who can follow its changes
 * through the changed hook.
 */
#include "viewer/ui/keyword_list_editor.h"

#include <algorithm>

#include "filescan/filescan.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/run_time_error.h"
#include "screen/text_columns.h"
#include "selection/keyword_list_pick.h"
#include "viewer/keyword_list_editing.h"
#include "viewer/keyword_list_file.h"

namespace vbtx {

KeywordListEditor::KeywordListEditor(ProgramContext& context, KeywordList& keywords, KeywordEditorStyle style,
                                     KeywordEditorHooks hooks)
    : context_(context), keywords_(keywords), style_(std::move(style)), hooks_(std::move(hooks)) {}

// Unused rows are drawn too, as underscores over the full text width, which also pad a shorter
// keyword.
void KeywordListEditor::draw_row(int number) {
  Screen& s = context_.screen();
  const int row = row_of(number);
  const std::uint8_t normal = context_.normal().attribute();
  const bool listed = number <= keywords_.count();
  std::string shown = listed ? keywords_.entry(number).text.substr(0, max_keyword_text) : std::string();
  shown.resize(max_keyword_text, '_');
  if (!style_.hit_counts) {
    // On an empty list the style can let keyword row 1 carry the pointer, provided the current
    // number is 1.
    const int last_pointed = style_.pointer_on_empty_list ? std::max(keywords_.count(), 1) : keywords_.count();
    s.put_text(row, 2, number == keywords_.current() && number <= last_pointed ? " >" : "  ", normal);
    s.put_text(row, 5, shown, normal);
    return;
  }
  const std::uint8_t text = context_.attribute(ColourElement::text_window);
  s.fill(row, 1, row, 80, Cell{' ', normal});
  s.put_text(row, 5, shown, text);
  if (!listed) return;
  const KeywordEntry& entry = keywords_.entry(number);
  // Four spaces from column 49 put the count in columns 53 to 56, right before the cut mark at 57.
  s.put_text(row, 49, "    " + right_aligned(entry.hit_count(), 4), text);
  if (entry.cut_mark) s.put_text(row, 57, "+", text);
  if (number == keywords_.current()) s.put_text(row, 2, " >", normal);
}

void KeywordListEditor::draw_help_rows() {
  Screen& s = context_.screen();
  const std::uint8_t a = context_.normal().attribute();
  s.put_text(2, 28, "\\X Search X-Ref  \\M Markers  Prox = Word1^#^Word2", a);
  s.put_text(3, 15, "\\-T No-Text  \\N Search Notes  \\I Issues   Syn  = Word1+Word2+Etc.", a);
}

void KeywordListEditor::draw_rows() {
  for (int i = 1; i <= max_keywords; ++i) draw_row(i);
}

bool KeywordListEditor::search(int number) {
  // Without a hook an entry counts as kept, so add_keyword() goes on to draw it.
  if (!hooks_.search) return true;
  return hooks_.search(number);
}

void KeywordListEditor::changed() {
  if (hooks_.changed) hooks_.changed();
}

bool KeywordListEditor::handle_key(KeyState key, bool with_erase) {
  switch (key) {
    case key_state::f1: add_word_command(); return true;
    case key_state::f2: delete_command(); return true;
    case key_state::f3: clear_command(); return true;
    case key_state::f4: load_or_erase_command(false); return true;
    case key_state::f5: save_command(); return true;
    case key_state::f6:
      // Returning false leaves F6 to the calling screen.
      if (!with_erase) return false;
      load_or_erase_command(true);
      return true;
    case key_state::f9: edit_command(); return true;
    case key_state::up: move_current(-1); return true;
    case key_state::down: move_current(+1); return true;
    default: return false;
  }
}

bool KeywordListEditor::add_keyword(std::string text, bool show_row) {
  const int number = keywords_.append(std::move(text));
  // 0 means that the list took no entry; keyword numbers start at 1.
  if (number == 0) {
    context_.tone();
    return false;
  }
  // The new keyword is the current one: what follows it (its concordance starting at its
  // first entry) is set before it is searched.
  changed();
  // After a failed search the entry is gone, so its row must not be drawn from this number.
  if (!search(number)) return false;
  if (show_row) draw_row(number);
  return true;
}

void KeywordListEditor::add_word_command() {
  // A full list, or too little memory left for a search's results: refused before anything
  // is asked.
  if (keywords_.full() || (hooks_.can_add && !hooks_.can_add())) {
    context_.tone();
    return;
  }
  // The field stands on the first free row, count + 1; the test for a full list above keeps that
  // within the rows.
  const std::optional<std::string> text = read_keyword(keywords_.count() + 1, FieldRequest{}, [this] {
    context_.screen().put_text(25, style_.add_label_column, style_.add_label,
                               context_.attribute(ColourElement::master_keyword));
  });
  if (!text) return;
  // Taken before the append makes the new keyword current.
  const int previous = keywords_.current();
  if (!add_keyword(*text) && style_.restore_current_after_dropped_add) keywords_.set_current(previous);
}

std::optional<std::string> KeywordListEditor::read_keyword(int number, const FieldRequest& request,
                                                           const std::function<void()>& show_label) {
  for (;;) {
    show_label();
    const std::optional<std::string> text =
        context_.read_field(row_of(number), 5, static_cast<int>(max_keyword_text), request);
    if (!text) {
      // The field has overwritten the row, so the stored keyword or the underscores are put back.
      draw_row(number);
      return std::nullopt;
    }
    // An empty field or a lone "*" is asked for again without a tone.
    if (text->empty() || *text == "*") continue;
    if (!keyword_text_acceptable(*text)) {
      context_.tone();
      continue;
    }
    if (refuse_common_keyword(context_.screen(), *text, context_.attribute(ColourElement::master_keyword))) continue;
    return text;
  }
}

void KeywordListEditor::delete_command() {
  if (keywords_.empty()) return;
  context_.screen().put_text(25, style_.delete_label_column, "Delete",
                             context_.attribute(ColourElement::master_keyword));
  keywords_.remove(keywords_.current());
  changed();
}

void KeywordListEditor::clear_command() {
  if (keywords_.empty()) return;
  Screen& s = context_.screen();
  const std::uint8_t a = context_.attribute(ColourElement::master_keyword);
  s.put_text(25, 1, std::string(80, ' '), context_.normal().attribute());
  s.put_text(25, 1, "Clear", a);
  s.put_text(25, 32, "Are you sure <Y/N>  ", a);
  s.tone();
  const Key key = context_.console.wait_key();
  // Any other key leaves the list as it was.
  if (key.is_character('Y') || key.is_character('y')) {
    keywords_.clear();
    changed();
  }
}

void KeywordListEditor::save_command() {
  if (keywords_.empty()) return;
  for (;;) {
    context_.show_message("          Save keyword list as Filename " + std::string(8, '_'));
    const std::optional<std::string> name = context_.read_field(25, 41, 8);
    // Apart from a successful write, this is the only way out: a name that is refused or cannot be
    // written is asked for again.
    if (!name) return;
    if (!keyword_list_name_acceptable(*name)) {
      context_.tone();
      continue;
    }
    try {
      write_keyword_list_file(context_.session.program_file(upper_case(*name) + ".KWL"),
                              keyword_list_record(keywords_));
    } catch (const RunTimeError&) {
      // A write-protected disk (or any failing write) is handled here: the name is asked again.
      context_.tone();
      continue;
    }
    return;
  }
}

void KeywordListEditor::load_or_erase_command(bool erase) {
  Screen& s = context_.screen();
  const std::uint8_t a = context_.attribute(ColourElement::master_keyword);
  // A list that disappears between the listing and the choice is listed again; a few rounds
  // are enough for any file system that is not being emptied under the user's eyes.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (erase) {
      s.put_text(25, 50, "Erase", a);
    } else {
      s.put_text(25, style_.load_label_column, "Load", a);
    }
    const std::optional<std::filesystem::path> picked =
        pick_keyword_list_file(context_.session, context_.console, context_.stack);
    if (!picked) return;
    const std::filesystem::path& path = *picked;
    if (!file_exists(path)) {
      // After the third round the loop ends and the command does nothing.
      if (style_.list_again_when_gone) continue;
      context_.tone();
      return;
    }
    if (erase) {
      // Only the file goes; the keywords in memory are left alone.
      remove_file(path);
      return;
    }
    // Read before the list is cleared, so an error thrown here leaves the present keywords
    // untouched.
    const KeywordListRecord record = read_keyword_list_file(path);
    keywords_.clear();
    changed();
    // Blanks all rows first, since add_keyword() draws just the row it fills.
    draw_rows();
    for (const std::string& text : record.texts) {
      // The first text that is refused ends the load; those added before it stay.
      if (!add_keyword(text)) break;
    }
    // Each append made its keyword current, so the pointer is set back to the first.
    keywords_.set_current(1);
    changed();
    return;
  }
}

void KeywordListEditor::edit_command() {
  const int number = keywords_.current();
  if (number < 1 || number > keywords_.count()) {
    context_.tone();
    return;
  }
  FieldRequest request;
  request.preset = keywords_.entry(number).text;
  request.edit_shown = true;
  request.shown_fill = style_.edit_fill;
  const std::optional<std::string> text = read_keyword(number, request, [this] {
    if (style_.edit_label_column == 0) {
      context_.show_message("Edit");
    } else {
      context_.screen().put_text(25, style_.edit_label_column, "Edit",
                                 context_.attribute(ColourElement::master_keyword));
    }
  });
  if (!text) return;
  keywords_.entry(number).text = text->substr(0, max_keyword_text);
  // The hook itself is tested because search() also returns true without one; in that case the
  // results of the old text have to be cleared. Nothing may use entry(number) after the search,
  // which can have removed it.
  if (hooks_.search) {
    search(number);
  } else {
    keywords_.entry(number).clear_results();
  }
}

void KeywordListEditor::move_current(int step) {
  const int before = keywords_.current();
  keywords_.set_current(before + step);
  // When the current keyword has not moved, no hook is called and no row drawn.
  if (keywords_.current() == before) return;
  changed();
  draw_row(before);
  draw_row(keywords_.current());
}

}  // namespace vbtx
