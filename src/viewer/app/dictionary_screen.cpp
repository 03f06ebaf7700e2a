// The dictionary screen: words of the current document's dictionary that match a pattern,
// 60 at a time in three columns, optionally with their occurrence counts, and Select to take
// one into the keyword list.

#include <algorithm>

#include "viewer/app/viewer.h"
#include "viewer/app/viewer_layout.h"

namespace vbtx {

namespace {

constexpr int list_size = 60;
constexpr int column_length = 20;
constexpr char pointer_character = 16;

int entry_column(int entry) { return 5 + 25 * ((entry - 1) / column_length); }
int entry_row(int entry) { return (entry - 1) % column_length + 4; }

}  // namespace

void Viewer::draw_dictionary_screen() {
  Screen& s = session_.screen;
  s.clear(normal().attribute());
  draw_case_header(43);
  const std::uint8_t a = normal().attribute();
  s.put_text(3, 2, "SEARCH FOR >", a);
  s.put_text(3, 16, std::string(25, '_') + " ", colour(ColourElement::master_keyword).attribute());
  s.put_text(3, 59, " * = Wildcard", a);
  s.put_text(3, 72, "\\O = Occurs this Doc. ", a);
  show_strip(dictionary_strip);
}

void Viewer::draw_dictionary_list() {
  Screen& s = session_.screen;
  const ColourPair colours = colour(ColourElement::text_window);
  s.fill(4, 1, 23, 80, Cell{' ', normal().attribute()});
  if (!dictionary_searched_) return;
  if (dictionary_list_.empty()) {
    s.put_text(4, 5, "** NO OCCURRENCES **", colours.attribute());
    return;
  }
  const Dictionary& dictionary = document_->dictionary();
  for (std::size_t i = 0; i < dictionary_list_.size(); ++i) {
    const int entry = static_cast<int>(i) + 1;
    std::string text = padded(dictionary.word_text(dictionary_list_[i].word), 18) + " ";
    if (occurrence_switch_) text += right_aligned(dictionary_list_[i].count, 3);
    s.put_text(entry_row(entry), entry_column(entry), text, colours.attribute());
  }
}

void Viewer::draw_dictionary_pointer(bool taken) {
  if (!dictionary_searched_) return;
  Screen& s = session_.screen;
  const std::uint8_t a = normal().attribute();
  s.put_text(entry_row(pointer_), entry_column(pointer_) - 3, std::string(" ") + pointer_character, a);
  if (taken) s.put_text(entry_row(pointer_), entry_column(pointer_) - 1, "*", a);
}

void Viewer::dictionary_enter() {
  Screen& s = session_.screen;
  s.put_text(25, 3, "Enter", colour(ColourElement::master_keyword).attribute());
  const std::optional<std::string> typed = read_field(3, 16, 25);
  if (!typed) return;
  std::string text = *typed;
  if (const auto at = text.find('@'); at != std::string::npos) text.erase(at, 1);
  occurrence_switch_ = false;
  for (const char* marker : {"\\O", "\\o"}) {
    if (const auto at = text.find(marker); at != std::string::npos) {
      text.erase(at);
      occurrence_switch_ = true;
    }
  }
  if (text.empty()) return;
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  pattern_ = text;
  dictionary_search(false);
}

void Viewer::dictionary_search(bool more) {
  Screen& s = session_.screen;
  s.put_text(25, 12, "Search", colour(ColourElement::master_keyword).attribute());
  if (pattern_.empty()) return;
  const long start = more ? continuation_ : 0;
  dictionary_list_.clear();
  continuation_ = 0;
  std::string pattern = pattern_;
  const bool leading = !pattern.empty() && pattern.front() == '*';
  const bool trailing = pattern.size() > 1 && pattern.back() == '*';
  pattern_mode_ = leading && trailing ? 3 : leading ? 1 : trailing ? 2 : 0;
  pattern.erase(std::remove(pattern.begin(), pattern.end(), '*'), pattern.end());
  const Dictionary& dictionary = document_->dictionary();
  long first = 0, last = 0;
  if (pattern_mode_ == 0 || pattern_mode_ == 2) {
    const int section = pattern.empty() ? 1 : std::clamp(static_cast<unsigned char>(pattern[0]) - 95, 1, 28);
    const long base = dictionary.initial_letter(section);
    first = base + start;
    last = dictionary.initial_letter(section + 1);
  } else {
    first = start + 1;
    last = dictionary.alphabetical_count();
  }
  first = std::max(first, 1L);
  last = std::min<long>(last, dictionary.alphabetical_count());
  for (long position = first; position <= last; ++position) {
    const int word = dictionary.read_alphabetical_word(static_cast<int>(position));
    if (word == 0) continue;
    const std::string_view text = dictionary.word_text(word);
    bool taken = false;
    switch (pattern_mode_) {
      case 0: taken = text == pattern; break;
      case 2: taken = text.substr(0, pattern.size()) == pattern; break;
      case 1:
        taken = text.size() >= pattern.size() && text.substr(text.size() - pattern.size()) == pattern &&
                text.substr(0, 2) != "  ";
        break;
      default: taken = text.find(pattern) != std::string_view::npos; break;
    }
    if (!taken) continue;
    int count = 0;
    if (occurrence_switch_) {
      count = static_cast<int>(document_->read_occurrences(word).lines.size());
      if (count == 0) continue;
    }
    dictionary_list_.push_back(DictionaryEntry{word, count});
    if (static_cast<int>(dictionary_list_.size()) == list_size) {
      if (position < last) {
        const long base = (pattern_mode_ == 0 || pattern_mode_ == 2)
                              ? dictionary.initial_letter(std::clamp(static_cast<unsigned char>(pattern[0]) - 95, 1, 28))
                              : 0;
        continuation_ = position - base + ((pattern_mode_ == 0 || pattern_mode_ == 2) ? 1 : 0);
        if (pattern_mode_ == 1 || pattern_mode_ == 3) continuation_ = position;
      }
      break;
    }
  }
  pointer_ = 1;
  dictionary_searched_ = true;
  draw_dictionary_list();
  draw_dictionary_pointer(false);
}

void Viewer::dictionary_select() {
  if (keywords_.full()) {
    tone();
    return;
  }
  session_.screen.put_text(25, 22, "Select", colour(ColourElement::master_keyword).attribute());
  if (pointer_ > static_cast<int>(dictionary_list_.size())) return;
  std::string text(document_->dictionary().word_text(dictionary_list_[static_cast<std::size_t>(pointer_ - 1)].word));
  if (pattern_mode_ == 1 || pattern_mode_ == 3) text.insert(0, "*");
  if (pattern_mode_ == 2 || pattern_mode_ == 3) text.push_back('*');
  if (!add_keyword(text)) {
    // Refused for want of memory: the keyword list screen's redraw is replaced by this one.
    draw_dictionary_screen();
    draw_dictionary_list();
    draw_dictionary_pointer(false);
    return;
  }
  draw_dictionary_pointer(true);
}

void Viewer::dictionary_screen() {
  dictionary_list_.clear();
  dictionary_searched_ = false;
  continuation_ = 0;
  pointer_ = 1;
  draw_dictionary_screen();
  while (screen_ == ViewerScreen::dictionary && !leave_) {
    if (continuation_ != 0) {
      show_strip(dictionary_strip);
      session_.screen.put_text(25, 37, "5=MORE", colour(ColourElement::master_keyword).attribute());
    }
    const int strip = dictionary_strip;
    context_.field.strip_number = strip;
    KeyState key;
    if (continuation_ != 0) {
      context_.field.show_strip = [this](int n) {
        show_strip(n);
        if (n == dictionary_strip) {
          session_.screen.put_text(25, 37, "5=MORE", colour(ColourElement::master_keyword).attribute());
        }
      };
      context_.field.entry_colours = colour(ColourElement::master_keyword);
      context_.field.normal_colours = normal();
      key = wait_for_command_key(context_.console, context_.field, true, true);
    } else {
      key = wait_command(strip, true);
    }
    if (key == key_state::shift_f1 || key == key_state::f10) {
      screen_ = ViewerScreen::text;
      return;
    }
    if (key == key_state::shift_f7 || key == key_state::shift_f8) {
      main_menu(key);
      if (!leave_) {
        dictionary_list_.clear();
        dictionary_searched_ = false;
        continuation_ = 0;
        pointer_ = 1;
        draw_dictionary_screen();
      }
      continue;
    }
    if (main_menu(key)) {
      if (screen_ == ViewerScreen::dictionary && !leave_) {
        draw_dictionary_screen();
        draw_dictionary_list();
        draw_dictionary_pointer(false);
      }
      continue;
    }
    const int before = pointer_;
    switch (key) {
      case key_state::up: pointer_ = std::max(1, pointer_ - 1); break;
      case key_state::down: pointer_ = std::min(list_size, pointer_ + 1); break;
      case key_state::left: if (pointer_ - column_length >= 1) pointer_ -= column_length; break;
      case key_state::right: if (pointer_ + column_length <= list_size) pointer_ += column_length; break;
      case key_state::f1: dictionary_enter(); continue;
      case key_state::f2: dictionary_search(false); continue;
      case key_state::f3: dictionary_select(); continue;
      case key_state::f5:
        if (continuation_ != 0) dictionary_search(true);
        continue;
      default: continue;
    }
    if (pointer_ != before) {
      session_.screen.put_text(entry_row(before), entry_column(before) - 3, "  ", normal().attribute());
      draw_dictionary_pointer(false);
    }
  }
}

}  // namespace vbtx
