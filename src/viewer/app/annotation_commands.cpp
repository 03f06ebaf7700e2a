/*
 * Runs one annotation command from its prompt on row 25 to the change in the current document's
 * annotation file. The entry method picks an action, then either hands over to replace or copy,
 * which ask for their own input, or settles one target line and passes it to the handler of the
 * annotation type. Lines travel as one running number g over the whole document, counted from 1. A
 * refused step beeps. After a change the window's page views are forgotten before anything is
 * shown again. The summarization switch chains issue commands to note commands on the same line.
 */
#include "viewer/app/annotation_commands.h"

#include "platform/byte_order.h"
#include "viewer/app/viewer_layout.h"
#include "viewer/app/whole_word_replace.h"
#include "viewer/note_text.h"

namespace vbtx {

namespace {

// Both the width of the entry field between the brackets and the limit an issue text is cut to
// after a replace. With the bracket in column 10 the field covers columns 11 to 65.
constexpr std::size_t bracket_text_width = 55;

// Key 9 has no case of its own: it and every other number fall to the default and mean a note.
AnnotationType type_of_key(int function_key) {
  switch (function_key) {
    case 6: return AnnotationType::marker;
    case 7: return AnnotationType::cross_reference;
    case 8: return AnnotationType::issue;
    default: return AnnotationType::note;
  }
}

// Decides on Copy as well as Edit: the prompt offers both, and the key loop accepts both, just for
// these two types.
bool has_edit(AnnotationType type) { return type == AnnotationType::issue || type == AnnotationType::note; }

}  // namespace

// Keeps a reference to the caller's pointer, not to the document, so a document changed between
// two commands is picked up. The pointer must hold a document whenever a command runs, because
// header() dereferences it.
AnnotationCommands::AnnotationCommands(ProgramContext& context, TranscriptWindow& window,
                                       std::unique_ptr<Document>& document)
    : session_(context.session), context_(context), window_(window), document_(document) {}

void AnnotationCommands::show_annotation_prompt(int function_key) {
  Screen& s = session_.screen;
  const std::uint8_t a = colour(ColourElement::master_keyword).attribute();
  const AnnotationType type = type_of_key(function_key);
  if (has_edit(type)) {
    s.put_text(25, 1, " <A>dd <D>elete <E>dit <C>opy or <R>eplace " + std::string(36, ' '), a);
  } else {
    s.put_text(25, 1, " <A>dd or <D>elete ?" + std::string(59, ' ') + " ", a);
  }
  if (type == AnnotationType::issue) {
    s.put_text(25, 46, "Summarization Mode is now ON/OFF", a);
    // The sentence starts in column 46 and its first 26 characters end in column 71, so ON stands
    // at 72, the slash at 74 and OFF at 75. Just the word in force is overwritten in the normal
    // colour.
    if (summarization_) {
      s.put_text(25, 72, "ON", normal().attribute());
    } else {
      s.put_text(25, 75, "OFF", normal().attribute());
    }
  }
}

// Returns no value only when the field was left without a text, and then sets esc. Otherwise esc
// stays untouched, so callers can pass one flag through several reads, test it after each and then
// dereference the result.
std::optional<long> AnnotationCommands::read_number(int column, int width, bool& esc) {
  const std::optional<std::string> text = read_field(25, column, width);
  if (!text) {
    esc = true;
    return std::nullopt;
  }
  const long value = text_value(*text);
  // Writes the value back right-aligned, so the row shows the number as it was understood. The cut
  // limits this to 11 characters for a page field of 5 and 8 for a line field of 2.
  session_.screen.put_text(25, column, right_aligned(value, static_cast<std::size_t>(width)).substr(0, width + 6),
                           colour(ColourElement::master_keyword).attribute());
  return value;
}

std::optional<std::pair<long, int>> AnnotationCommands::read_target(bool page_only, int column) {
  Screen& s = session_.screen;
  const std::uint8_t a = colour(ColourElement::master_keyword).attribute();
  for (;;) {
    s.put_text(25, 1, std::string(80, ' '), normal().attribute());
    bool esc = false;
    if (page_only) {
      s.put_text(25, 2, "Page _____", a);
      const std::optional<long> page = read_number(7, 5, esc);
      if (esc) return std::nullopt;
      if (*page >= header().first_page && *page <= header().last_page) return std::pair{*page, 1};
      continue;
    }
    s.put_text(25, column, "_____:__", a);
    const std::optional<long> page = read_number(column, 5, esc);
    if (esc) return std::nullopt;
    const std::optional<long> line = read_number(column + 6, 2, esc);
    if (esc) return std::nullopt;
    // The line is checked against the fixed page length, not against the lines the page really
    // has. Commands that add a text must therefore still ask has_numbered_line.
    if (*page >= header().first_page && *page <= header().last_page && *line >= 1 && *line <= header().lines_per_page) {
      return std::pair{*page, static_cast<int>(*line)};
    }
  }
}

std::optional<int> AnnotationCommands::target_g(long page, int line) {
  const long g = (page - header().first_page) * header().lines_per_page + line;
  if (g < 1) {
    tone();
    return std::nullopt;
  }
  return static_cast<int>(g);
}

// For an edit the rest of row 25 stays and the preset is handed to the field. For a new text the
// row is wiped, underscores mark the field and the preset is not used. No value means the entry
// was abandoned, which callers keep apart from an empty text.
std::optional<std::string> AnnotationCommands::read_bracket_text(const std::string& preset, bool edit) {
  Screen& s = session_.screen;
  if (edit) {
    s.put_text(25, 10, "[" + std::string(bracket_text_width, ' ') + "]",
               colour(ColourElement::enhancement).attribute());
    return read_field(25, 11, static_cast<int>(bracket_text_width), preset, true);
  }
  s.put_text(25, 1, std::string(80, ' '), normal().attribute());
  s.put_text(25, 10, "[" + std::string(bracket_text_width, '_') + "]", colour(ColourElement::enhancement).attribute());
  return read_field(25, 11, static_cast<int>(bracket_text_width));
}

void AnnotationCommands::after_annotation(int g) {
  // The order matters: moving first could show page views built before the change.
  window_.forget_pages();
  window_.go_to_line(g);
}

void AnnotationCommands::mark_command(char action, int g) {
  // A marker belongs to a page, so only the page part of g is used and the line within it is
  // dropped.
  const int page_index = page_line_of(g, header().lines_per_page).page_index;
  // Starting from refused makes an action other than A or D end in the beep without touching the
  // file.
  AnnotationOutcome outcome = AnnotationOutcome::refused;
  if (action == 'A') {
    outcome = set_page_marker(document_->annotation_file(), document_->text_file(), header().x, page_index);
  } else if (action == 'D') {
    outcome = clear_page_marker(document_->annotation_file(), document_->text_file(), header().x, page_index);
  }
  if (outcome == AnnotationOutcome::refused) tone();
  window_.forget_pages();
  window_.set_top(TextPlace{page_index, 0});
}

void AnnotationCommands::xref_command(char action, int g) {
  AnnotationFile& annotations = document_->annotation_file();
  if (action == 'D') {
    if (delete_line_annotation(annotations, document_->text_file(), header().x, g, AnnotationType::cross_reference) ==
        AnnotationOutcome::refused) {
      tone();
    }
  } else if (action == 'A') {
    // Each line holds at most one cross-reference, so a second one is refused before its text is
    // asked for, and the window does not move.
    if (annotations.find_annotation(stored_line(g), AnnotationType::cross_reference).found()) {
      tone();
      return;
    }
    const std::optional<std::string> text = read_bracket_text({}, false);
    // An abandoned or empty text adds nothing and leaves the window where it is.
    if (!text || text->empty()) return;
    if (add_line_annotation(annotations, document_->text_file(), header().x, g, AnnotationType::cross_reference,
                            *text) == AnnotationOutcome::refused) {
      tone();
    }
  }
  after_annotation(g);
}

// Leaving the switch by break ends in the move to line g, also after a refusal or an abandoned
// entry. The early returns either stay put, when Add finds an issue or Edit finds none, or hand
// the line on to the note command, which makes the move itself.
void AnnotationCommands::issue_command(char action, int g) {
  AnnotationFile& annotations = document_->annotation_file();
  switch (action) {
    case 'D':
      if (delete_line_annotation(annotations, document_->text_file(), header().x, g, AnnotationType::issue) ==
          AnnotationOutcome::refused) {
        tone();
        break;
      }
      // In summarization mode the note goes with its issue. The line is shown first without the
      // issue, then the note command deletes the note and shows the line once more.
      if (summarization_) {
        after_annotation(g);
        note_command('D', g);
        return;
      }
      break;
    case 'A': {
      if (annotations.find_annotation(stored_line(g), AnnotationType::issue).found()) {
        tone();
        return;
      }
      const std::optional<std::string> text = read_bracket_text({}, false);
      if (!text || text->empty()) break;
      if (add_line_annotation(annotations, document_->text_file(), header().x, g, AnnotationType::issue, *text) ==
          AnnotationOutcome::refused) {
        tone();
        break;
      }
      // A line that already has a note is left out, because the note command would answer it with
      // a beep. Otherwise the new issue is shown first and the note editor follows.
      if (summarization_ && !annotations.find_annotation(stored_line(g), AnnotationType::note).found()) {
        after_annotation(g);
        note_command('A', g);
        return;
      }
      break;
    }
    case 'E': {
      const FoundAnnotation found = annotations.find_annotation(stored_line(g), AnnotationType::issue);
      if (!found.found()) {
        tone();
        return;
      }
      // The field takes 55 characters, so a longer stored text is offered cut.
      const std::optional<std::string> text = read_bracket_text(found.text.substr(0, bracket_text_width), true);
      // An unchanged field is not stored. This also keeps a stored text longer than the field
      // whole when the user only looked at it.
      if (!text || !context_.field.changed) break;
      if (annotations.change_annotation(stored_line(g), AnnotationType::issue, *text) == AnnotationOutcome::refused) {
        tone();
      }
      break;
    }
    default: break;
  }
  after_annotation(g);
}

// Notes are stored wrapped and edited unwrapped: remove_soft_breaks runs before the editor and
// wrap_note_for_storage after it. When the editor returns false the file is not touched, though
// the window still goes to line g.
void AnnotationCommands::note_command(char action, int g) {
  AnnotationFile& annotations = document_->annotation_file();
  switch (action) {
    case 'D':
      if (delete_line_annotation(annotations, document_->text_file(), header().x, g, AnnotationType::note) ==
          AnnotationOutcome::refused) {
        tone();
      }
      break;
    case 'A': {
      if (annotations.find_annotation(stored_line(g), AnnotationType::note).found()) {
        tone();
        return;
      }
      std::string buffer;
      if (!note_editor(buffer, g)) break;
      if (add_line_annotation(annotations, document_->text_file(), header().x, g, AnnotationType::note,
                              wrap_note_for_storage(buffer)) == AnnotationOutcome::refused) {
        tone();
      }
      break;
    }
    case 'E': {
      const FoundAnnotation found = annotations.find_annotation(stored_line(g), AnnotationType::note);
      if (!found.found()) {
        tone();
        return;
      }
      // The soft breaks come out before the size test, so the limit is compared with the text the
      // editor would really get.
      std::string buffer = remove_soft_breaks(found.text);
      // A stored note longer than the editor's buffer (Replace can make one) would lose its
      // end when stored again from the cut buffer: it is not opened, and it stays as it is.
      if (buffer.size() > note_buffer_limit) {
        tone();
        return;
      }
      if (!note_editor(buffer, g)) break;
      if (annotations.change_annotation(stored_line(g), AnnotationType::note, wrap_note_for_storage(buffer)) ==
          AnnotationOutcome::refused) {
        tone();
      }
      break;
    }
    default: break;
  }
  after_annotation(g);
}

// Copies the text of one annotation to another line and leaves the source as it is. Leaving any of
// the four number fields ends the command with nothing changed.
void AnnotationCommands::copy_command(AnnotationType type) {
  Screen& s = session_.screen;
  const std::uint8_t a = colour(ColourElement::master_keyword).attribute();
  // A copied note leaves the text window as it was: the same top row of the same page.
  const TextPlace top_before = window_.top();
  // Taken as a copy because the page views are forgotten before this row is looked for again.
  const ViewRow row_before = window_.page_view(top_before.page_index).rows[static_cast<std::size_t>(top_before.row)];
  long source_page = 0, target_page = 0;
  long source_line = 0, target_line = 0;
  bool esc = false;
  for (bool source_done = false; !source_done;) {
    s.put_text(25, 1, std::string(80, ' '), normal().attribute());
    // The field columns below depend on this string: the source page starts at 12 and its line at
    // 18, the target page at 32 and its line at 38.
    s.put_text(25, 1, " Copy from _____:__    Copy to _____:__", a);
    const auto page = read_number(12, 5, esc);
    if (esc) return;
    const auto line = read_number(18, 2, esc);
    if (esc) return;
    source_done =
        *page >= header().first_page && *page <= header().last_page && *line >= 1 && *line <= header().lines_per_page;
    source_page = *page;
    source_line = *line;
  }
  for (bool target_done = false; !target_done;) {
    // A bad target redraws its own field alone, so the accepted source stays on the row.
    s.put_text(25, 32, "_____:__", a);
    const auto page = read_number(32, 5, esc);
    if (esc) return;
    const auto line = read_number(38, 2, esc);
    if (esc) return;
    target_done =
        *page >= header().first_page && *page <= header().last_page && *line >= 1 && *line <= header().lines_per_page;
    target_page = *page;
    target_line = *line;
  }
  const std::optional<int> from = target_g(source_page, static_cast<int>(source_line));
  if (!from) return;
  const std::optional<int> to = target_g(target_page, static_cast<int>(target_line));
  if (!to) return;
  AnnotationFile& annotations = document_->annotation_file();
  const FoundAnnotation source = annotations.find_annotation(stored_line(*from), type);
  // Three cases are refused: no annotation at the source, one of this type already at the target,
  // or a target line missing from the text. Copying a line onto itself falls under the second.
  if (!source.found() || annotations.find_annotation(stored_line(*to), type).found() ||
      !has_numbered_line(document_->text_file(), header().x, *to)) {
    tone();
    return;
  }
  if (add_line_annotation(annotations, document_->text_file(), header().x, *to, type, source.text) ==
      AnnotationOutcome::refused) {
    tone();
  } else if (type == AnnotationType::issue && summarization_ &&
             !annotations.find_annotation(stored_line(*to), AnnotationType::note).found()) {
    // The copied issue leads on to a new note typed for the target line. The note of the source
    // line is not copied along.
    after_annotation(*to);
    note_command('A', *to);
    return;
  }
  if (type != AnnotationType::note) {
    after_annotation(*to);
    return;
  }
  // The new note can change the rows of this page, so the old row number may point elsewhere. The
  // old top row is found again by what it shows: if two rows were added above it, row 9 is now row
  // 11. A heading, or a row with no match, falls back to row 0.
  window_.forget_pages();
  TextPlace top{top_before.page_index, 0};
  if (row_before.kind != ViewRow::Kind::heading) {
    const PageView& view = window_.page_view(top_before.page_index);
    for (std::size_t i = 0; i < view.rows.size(); ++i) {
      const ViewRow& row = view.rows[i];
      // A text row is matched by its line index. A row of another kind is matched by g, which puts
      // the text row of its line at the top.
      const bool same = row_before.kind == ViewRow::Kind::text
                            ? row.kind == ViewRow::Kind::text && row.line_index == row_before.line_index
                            : row.kind == ViewRow::Kind::text && row.g == row_before.g;
      if (same) {
        top.row = static_cast<int>(i);
        break;
      }
    }
  }
  window_.set_top(top);
  window_.draw_text_window();
  window_.draw_concordance_window();
}

// Works through all annotations of one type in the document, without asking for a target line. An
// empty search string ends the command, while an empty replacement is accepted and takes the words
// out.
void AnnotationCommands::replace_command(AnnotationType type) {
  Screen& s = session_.screen;
  const std::uint8_t a = colour(ColourElement::master_keyword).attribute();
  // Both prompts are 24 characters long, so the entry field starts in column 25.
  s.put_text(25, 1, padded(" ENTER SEARCH STRING :  ", 80), a);
  const std::optional<std::string> search = read_field(25, 25, 50);
  if (!search || search->empty()) return;
  s.put_text(25, 1, padded(" ENTER REPLACE STRING : ", 80), a);
  const std::optional<std::string> replacement = read_field(25, 25, 50);
  if (!replacement) return;
  AnnotationFile& annotations = document_->annotation_file();
  int total = 0;
  for (const AnnotationEntry& entry : annotations.list_annotations(type)) {
    std::string text = entry.text;
    const int count = replace_whole_words(text, *search, *replacement);
    if (count == 0) continue;
    for (int i = 0; i < count; ++i) {
      s.put_text(25, 1, padded("REPLACED " + *search + " " + *replacement, 80), a);
    }
    // A longer replacement can push an issue past its field width, so the end is cut off at 55
    // characters.
    if (type == AnnotationType::issue && text.size() > bracket_text_width) text.resize(bracket_text_width);
    // Replaced words change the line lengths, so the old soft breaks are removed and the note is
    // wrapped afresh.
    if (type == AnnotationType::note) text = wrap_note_for_storage(remove_soft_breaks(text));
    if (annotations.change_annotation(entry.stored_line, type, text) == AnnotationOutcome::refused) {
      tone();
      continue;
    }
    // Counted only after the change was accepted, so the total leaves out refused annotations.
    total += count;
  }
  s.put_text(
      25, 1,
      padded(std::string(20, ' ') + std::to_string(total) + " Word(s) Replaced    Press any key to continue", 80), a);
  context_.console.wait_key();
  window_.forget_pages();
}

// Keys that choose nothing bring the prompt round again. The left and right arrows switch
// summarization on and off for every type, and the redrawn issue prompt shows the new state.
void AnnotationCommands::annotation_command(int function_key) {
  const AnnotationType type = type_of_key(function_key);
  char action = 0;
  bool shortcut = false;
  while (action == 0) {
    show_annotation_prompt(function_key);
    const Key key = context_.console.wait_key();
    if (key.kind == KeyKind::character) {
      switch (key.code) {
        case 'A':
        case 'a': action = 'A'; break;
        case 'D':
        case 'd': action = 'D'; break;
        case 'E':
        case 'e':
          if (has_edit(type)) action = 'E';
          break;
        case 'C':
        case 'c':
          if (has_edit(type)) action = 'C';
          break;
        case 'R':
        case 'r': action = 'R'; break;
        case keychar::esc: return;
        default: break;
      }
    } else if (key.kind == KeyKind::extended) {
      if (key.code == scan::left) summarization_ = true;
      if (key.code == scan::right) summarization_ = false;
      if (key.code == scan::f1 + 6 || key.code == scan::f1 + 7 || key.code == scan::f1 + 8) {
        action = 'A';
        shortcut = true;
      }
    }
  }
  // Replace and Copy leave here because they ask for their own input and need no single target
  // line.
  if (action == 'R') {
    replace_command(type);
    return;
  }
  if (action == 'C') {
    copy_command(type);
    return;
  }
  int g = 0;
  if (shortcut) {
    g = window_.current_line();
    if (type == AnnotationType::marker) {
      g = global_line(page_line_of(g, header().lines_per_page).page_index, 1, header().lines_per_page);
    }
  } else {
    const auto target = read_target(type == AnnotationType::marker, 2);
    if (!target) return;
    const std::optional<int> at = target_g(target->first, target->second);
    if (!at) return;
    g = *at;
  }
  if (g < 1) {
    tone();
    return;
  }
  // A line the document does not have (an empty page, the end of a short page) takes no
  // annotation: refused before its text is asked for.
  if (action == 'A' && type != AnnotationType::marker && !has_numbered_line(document_->text_file(), header().x, g)) {
    tone();
    return;
  }
  // Only A, D and E arrive here, and E only for issues and notes, since the key loop accepts it
  // for no other type.
  switch (type) {
    case AnnotationType::marker: mark_command(action, g); break;
    case AnnotationType::cross_reference: xref_command(action, g); break;
    case AnnotationType::issue: issue_command(action, g); break;
    case AnnotationType::note: note_command(action, g); break;
  }
}

}  // namespace vbtx
