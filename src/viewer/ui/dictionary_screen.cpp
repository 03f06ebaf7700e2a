/*
 * Finds the dictionary words that match a typed pattern and lets one be taken as a keyword.
 * enter() has to supply the document before any search. F1 stores a pattern and runs search(),
 * which fills list_, draws it and puts the pointer on entry 1. F2 repeats the stored pattern from
 * the start and F5 goes on from continuation_, where 0 means there is nothing to go on to.
 * select() hands the word under the pointer, with the pattern's wildcards, to the add_keyword
 * hook.
 */
#include "viewer/ui/dictionary_screen.h"

#include <algorithm>

#include "screen/text_columns.h"

namespace vbtx {

namespace {

constexpr int list_size = 60;
constexpr int column_length = 20;
constexpr char pointer_character = 16;

// Entries count from 1 and run down each column first: entry 21 gives column 5 + 25 * 1 = 30 and
// row 20 % 20 + 4 = 4, entry 60 column 55 and row 23.
int entry_column(int entry) { return 5 + 25 * ((entry - 1) / column_length); }
int entry_row(int entry) { return (entry - 1) % column_length + 4; }

}  // namespace

DictionaryScreen::DictionaryScreen(ProgramContext& context, KeywordList& keywords, DictionaryScreenHooks hooks)
    : context_(context), keywords_(keywords), hooks_(std::move(hooks)) {}

// The pattern, its mode and the occurrence switch are kept, so F2 on a new document searches for
// the last pattern again.
void DictionaryScreen::enter(Document* document) {
  document_ = document;
  list_.clear();
  searched_ = false;
  continuation_ = 0;
  pointer_ = 1;
}

void DictionaryScreen::draw() {
  draw_frame();
  draw_list();
  draw_pointer(false);
}

void DictionaryScreen::draw_frame() {
  Screen& s = context_.screen();
  s.clear(context_.normal().attribute());
  hooks_.draw_header();
  const std::uint8_t a = context_.normal().attribute();
  s.put_text(3, 2, "SEARCH FOR >", a);
  s.put_text(3, 16, std::string(25, '_') + " ", context_.colour(ColourElement::master_keyword).attribute());
  // The two hints stand after the field and end in column 79, so that both fit the row.
  s.put_text(3, 45, " * = Wildcard", a);
  s.put_text(3, 58, "\\O = Occurs this Doc. ", a);
  hooks_.show_strip();
}

void DictionaryScreen::draw_list() {
  Screen& s = context_.screen();
  const ColourPair colours = context_.colour(ColourElement::text_window);
  s.fill(4, 1, 23, 80, Cell{' ', context_.normal().attribute()});
  if (!searched_) return;
  if (list_.empty()) {
    s.put_text(4, 5, "** NO OCCURRENCES **", colours.attribute());
    return;
  }
  const Dictionary& dictionary = document_->dictionary();
  for (std::size_t i = 0; i < list_.size(); ++i) {
    const int entry = static_cast<int>(i) + 1;
    // With the count, 18 + 1 + 3 characters from column 5 end in column 26, just short of the next
    // pointer at 27.
    std::string text = padded(dictionary.word_text(list_[i].word), 18) + " ";
    if (occurrence_switch_) text += right_aligned(list_[i].count, 3);
    s.put_text(entry_row(entry), entry_column(entry), text, colours.attribute());
  }
}

void DictionaryScreen::draw_pointer(bool taken) {
  // Without an entry there is nothing to point at ("** NO OCCURRENCES **").
  if (!searched_ || list_.empty()) return;
  Screen& s = context_.screen();
  const std::uint8_t a = context_.normal().attribute();
  s.put_text(entry_row(pointer_), entry_column(pointer_) - 3, std::string(" ") + pointer_character, a);
  if (taken) s.put_text(entry_row(pointer_), entry_column(pointer_) - 1, "*", a);
}

void DictionaryScreen::enter_pattern() {
  Screen& s = context_.screen();
  s.put_text(25, 3, "Enter", context_.colour(ColourElement::master_keyword).attribute());
  const std::optional<std::string> typed = context_.read_field(3, 16, 25);
  if (!typed) return;
  std::string text = *typed;
  if (const auto at = text.find('@'); at != std::string::npos) text.erase(at, 1);
  occurrence_switch_ = false;
  for (const char* marker : {"\\O", "\\o"}) {
    if (const auto at = text.find(marker); at != std::string::npos) {
      // Everything from the marker on goes: "smi*\O" leaves "smi*" with the switch on.
      text.erase(at);
      occurrence_switch_ = true;
    }
  }
  if (text.empty()) return;
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  pattern_ = text;
  search(false);
}

void DictionaryScreen::search(bool more) {
  Screen& s = context_.screen();
  s.put_text(25, 12, "Search", context_.colour(ColourElement::master_keyword).attribute());
  if (pattern_.empty()) return;
  // Read before continuation_ is reset below, or F5 would begin at the start again.
  const long start = more ? continuation_ : 0;
  list_.clear();
  continuation_ = 0;
  std::string pattern = pattern_;
  const bool leading = !pattern.empty() && pattern.front() == '*';
  // The length test keeps a lone "*" out of mode 3: it becomes mode 1 with an empty pattern, which
  // lists the words that do not begin with two spaces.
  const bool trailing = pattern.size() > 1 && pattern.back() == '*';
  pattern_mode_ = leading && trailing ? 3 : leading ? 1 : trailing ? 2 : 0;
  pattern.erase(std::remove(pattern.begin(), pattern.end(), '*'), pattern.end());
  const Dictionary& dictionary = document_->dictionary();
  long first = 0, last = 0;
  if (pattern_mode_ == 0 || pattern_mode_ == 2) {
    // A whole word or a prefix is looked for only around its first character's section: 'a' (97)
    // gives 2, 'z' (122) gives 27, and digits, being below 96, are raised to 1.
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
        // The size test has to come first: for a shorter word the unsigned difference would wrap
        // and substr would throw.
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
    list_.push_back(Entry{word, count});
    if (static_cast<int>(list_.size()) == list_size) {
      // At the last position continuation_ stays 0. Otherwise it says that positions are left to
      // try, not that another of them matches.
      if (position < last) {
        const long base =
            (pattern_mode_ == 0 || pattern_mode_ == 2)
                ? dictionary.initial_letter(std::clamp(static_cast<unsigned char>(pattern[0]) - 95, 1, 28))
                : 0;
        // Kept relative to the section because the next search adds the base again: with base 100
        // and the 60th match at 170 it is 71, and F5 starts at 171. With a leading wildcard it is
        // the position itself, as that search starts at continuation_ + 1.
        continuation_ = position - base + ((pattern_mode_ == 0 || pattern_mode_ == 2) ? 1 : 0);
        if (pattern_mode_ == 1 || pattern_mode_ == 3) continuation_ = position;
      }
      break;
    }
  }
  pointer_ = 1;
  searched_ = true;
  draw_list();
  draw_pointer(false);
}

void DictionaryScreen::select() {
  if (keywords_.full()) {
    context_.tone();
    return;
  }
  context_.screen().put_text(25, 22, "Select", context_.colour(ColourElement::master_keyword).attribute());
  // The cursor keys move the pointer over all 60 places, also past the end of a shorter list.
  if (pointer_ > static_cast<int>(list_.size())) return;
  std::string text(document_->dictionary().word_text(list_[static_cast<std::size_t>(pointer_ - 1)].word));
  // The word takes on the pattern's wildcards: "smith" picked from "smi*" becomes "smith*".
  if (pattern_mode_ == 1 || pattern_mode_ == 3) text.insert(0, "*");
  if (pattern_mode_ == 2 || pattern_mode_ == 3) text.push_back('*');
  if (!hooks_.add_keyword(text)) {
    // Refused for want of memory: the keyword list screen's redraw is replaced by this one.
    draw_frame();
    draw_list();
    draw_pointer(false);
    return;
  }
  draw_pointer(true);
}

bool DictionaryScreen::handle_key(KeyState key) {
  const int before = pointer_;
  switch (key) {
    case key_state::up: pointer_ = std::max(1, pointer_ - 1); break;
    case key_state::down: pointer_ = std::min(list_size, pointer_ + 1); break;
    case key_state::left:
      if (pointer_ - column_length >= 1) pointer_ -= column_length;
      break;
    case key_state::right:
      if (pointer_ + column_length <= list_size) pointer_ += column_length;
      break;
    case key_state::f1: enter_pattern(); return true;
    case key_state::f2: search(false); return true;
    case key_state::f3: select(); return true;
    case key_state::f5:
      if (continuation_ != 0) search(true);
      return true;
    default: return false;
  }
  if (pointer_ != before) {
    // Only the two pointer cells are wiped; the "*" of a taken word stands just right of them and
    // stays until the list is drawn again.
    context_.screen().put_text(entry_row(before), entry_column(before) - 3, "  ", context_.normal().attribute());
    draw_pointer(false);
  }
  return true;
}

}  // namespace vbtx
