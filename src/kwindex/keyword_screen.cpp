// The keyword screen of VBTX004 and its keyword list editor: Add, Delete, Clear, Load, Save
// and Edit, the destination change and the cursor keys. The keywords are searched when the
// report runs, document by document, so the editor itself does not search.

#include "kwindex/keyword_index.h"
#include "filescan/filescan.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "selection/keyword_list_pick.h"
#include "viewer/keyword_list_editing.h"
#include "viewer/keyword_list_file.h"

namespace vbtx {

namespace {

constexpr int first_keyword_row = 4;
constexpr const char* keyword_strip =
    " 1=Add Wrd  2=Delete  3=Clear  4=Load  5=Save  6=CngDev  7=PrtRpt 9=Edit 10=Exit";

std::string padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace

void KeywordIndex::draw_keyword_row(int number) {
  Screen& s = session_.screen;
  const int row = number + first_keyword_row - 1;
  const std::uint8_t a = normal().attribute();
  std::string shown = number <= keywords_.count() ? keywords_.entry(number).text.substr(0, max_keyword_text) : "";
  shown.resize(max_keyword_text, '_');
  s.put_text(row, 2, number == keywords_.current() && number <= std::max(keywords_.count(), 1) ? " >" : "  ", a);
  s.put_text(row, 5, shown, a);
}

void KeywordIndex::move_pointer(int number) {
  Screen& s = session_.screen;
  for (int i = 1; i <= max_keywords; ++i) s.put_text(i + first_keyword_row - 1, 2, "  ", normal().attribute());
  if (number >= 1 && number <= max_keywords)
    s.put_text(number + first_keyword_row - 1, 2, " >", normal().attribute());
}

void KeywordIndex::draw_destination() {
  Screen& s = session_.screen;
  const std::uint8_t a = normal().attribute();
  s.put_text(6, 61, "SEND REPORT TO < >", a);
  s.put_text(6, 77, std::string(1, destination() == destination_disk ? 'D' : 'P'), a);
  s.put_text(8, 61, "P = Printer", a);
  s.put_text(9, 61, "D = Disk   ", a);
}

void KeywordIndex::draw_keyword_screen() {
  Screen& s = session_.screen;
  s.clear(normal().attribute());
  draw_title_bar();
  const std::uint8_t a = normal().attribute();
  s.put_text(2, 28, "\\X Search X-Ref  \\M Markers  Prox = Word1^#^Word2", a);
  s.put_text(3, 15, "\\-T No-Text  \\N Search Notes  \\I Issues   Syn  = Word1+Word2+Etc.", a);
  for (int i = 1; i <= max_keywords; ++i) draw_keyword_row(i);
  s.put_text(4, 61, "*  KEYWORD INDEX  *", a);
  draw_destination();
  s.put_text(12, 60, std::to_string(selected_count()) + " DOCUMENTS ", a);
  show_strip(keyword_strip);
}

void KeywordIndex::add_word_command() {
  if (keywords_.full()) {
    session_.screen.tone();
    return;
  }
  Screen& s = session_.screen;
  const int row = keywords_.count() + first_keyword_row;
  for (;;) {
    s.put_text(25, 4, "Add Wrd", colour(ColourElement::master_keyword).attribute());
    const std::optional<std::string> text = read_field(row, 5, static_cast<int>(max_keyword_text));
    if (!text) return;
    if (text->empty() || *text == "*") continue;
    if (!keyword_text_acceptable(*text)) {
      s.tone();
      continue;
    }
    if (refuse_common_keyword(session_.screen, *text, colour(ColourElement::master_keyword).attribute())) continue;
    keywords_.append(*text);
    return;
  }
}

void KeywordIndex::delete_keyword_command() {
  if (keywords_.empty()) return;
  session_.screen.put_text(25, 15, "Delete", colour(ColourElement::master_keyword).attribute());
  keywords_.remove(keywords_.current());
}

void KeywordIndex::clear_keywords_command() {
  if (keywords_.empty()) return;
  Screen& s = session_.screen;
  const std::uint8_t a = colour(ColourElement::master_keyword).attribute();
  s.put_text(25, 1, std::string(80, ' '), normal().attribute());
  s.put_text(25, 1, "Clear", a);
  s.put_text(25, 32, "Are you sure <Y/N>  ", a);
  s.tone();
  const Key key = console_.wait_key();
  if (key.is_character('Y') || key.is_character('y')) keywords_.clear();
}

void KeywordIndex::save_keywords_command() {
  if (keywords_.empty()) return;
  Screen& s = session_.screen;
  for (;;) {
    s.put_text(25, 1, padded("          Save keyword list as Filename " + std::string(8, '_'), 80),
               colour(ColourElement::master_keyword).attribute());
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

void KeywordIndex::load_keywords_command() {
  Screen& s = session_.screen;
  const std::uint8_t a = colour(ColourElement::master_keyword).attribute();
  // A list that disappears between the listing and the choice is listed again; a few rounds
  // are enough for any file system that is not being emptied under the user's eyes.
  for (int attempt = 0; attempt < 3; ++attempt) {
    s.put_text(25, 35, "Load", a);
    const std::optional<std::filesystem::path> picked = pick_keyword_list_file(session_, console_, stack_);
    if (!picked) return;
    const std::filesystem::path& path = *picked;
    if (!file_exists(path)) continue;
    const KeywordListRecord record = read_keyword_list_file(path);
    keywords_.clear();
    for (const std::string& text : record.texts) {
      if (keywords_.append(text) == 0) break;
    }
    keywords_.set_current(1);
    return;
  }
}

void KeywordIndex::edit_keyword_command() {
  const int number = keywords_.current();
  if (number < 1 || number > keywords_.count()) {
    session_.screen.tone();
    return;
  }
  Screen& s = session_.screen;
  const int row = number + first_keyword_row - 1;
  for (;;) {
    s.put_text(25, 1, padded("Edit", 80), colour(ColourElement::master_keyword).attribute());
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
    keywords_.entry(number).clear_results();
    return;
  }
}

void KeywordIndex::keyword_screen() {
  draw_keyword_screen();
  while (!leave_) {
    const KeyState key = wait_command();
    switch (key) {
      case key_state::f1: add_word_command(); break;
      case key_state::f2: delete_keyword_command(); break;
      case key_state::f3: clear_keywords_command(); break;
      case key_state::f4: load_keywords_command(); break;
      case key_state::f5: save_keywords_command(); break;
      case key_state::f6: change_destination(); break;
      case key_state::f7: keyword_index_report(); break;
      case key_state::f9: edit_keyword_command(); break;
      case key_state::f10: leave_ = Chain::to(program_name::report_menu); return;
      case key_state::up: keywords_.set_current(keywords_.current() - 1); break;
      case key_state::down: keywords_.set_current(keywords_.current() + 1); break;
      default: break;
    }
    if (leave_) return;
    draw_keyword_screen();
  }
}

void KeywordIndex::change_destination() {
  channel_->change_destination();
  draw_destination();
}

bool KeywordIndex::open_report_printer(int line_width) {
  if (channel_->destination == destination_disk) return true;
  try {
    channel_->open_printer(line_width);
  } catch (const RunTimeError&) {
    channel_->show_printer_error();
    return false;
  }
  return true;
}

void KeywordIndex::finish_report() {
  channel_->end_report();
  // The printer's job ends with the report; a report file stays open for the next report
  // until the destination changes or the program ends.
  if (channel_->destination != destination_disk) channel_->close();
}

}  // namespace vbtx
