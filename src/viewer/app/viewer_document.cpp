// Changing the current document, and the keyword list's way into and out of the hand-over
// block.

#include "casefile/case_file.h"
#include "selection/hand_over_block.h"
#include "viewer/app/viewer.h"
#include "viewer/app/viewer_layout.h"
#include "viewer/keyword_list_editing.h"
#include "viewer/keyword_list_file.h"
#include "viewer/search_scope.h"
#include "viewer/video_probe.h"

namespace vbtx {

bool Viewer::load_document(int position) {
  HandOverBlock& block = session_.block;
  const int previous = block.current_document;
  block.current_document = static_cast<std::int16_t>(position);
  const DocumentRecord record = read_document(session_.channels.case_file,
                                              block.selection_list[position].document_number);
  const std::filesystem::path base = document_base_path(session_.program_directory, record.base_name());
  const int volume = record.volume();
  std::optional<Document> opened;
  try {
    opened.emplace(Document::open(base, volume));
  } catch (const DictionaryLoadFailure& failure) {
    Screen& s = session_.screen;
    show_message(" Can't load " + failure.file_name() + "  Press Enter to Continue.  ",
                 colour(ColourElement::master_keyword));
    s.tone();
    field_.strip_number = -1;
    wait_for_command_key(console_, field_, true, false);
    // The document shown stays the current one, so the index goes back to it.
    if (document_) block.current_document = static_cast<std::int16_t>(previous);
    return false;
  }
  document_ = std::make_unique<Document>(std::move(*opened));
  document_base_ = base;
  block.document_drive = record.file_drive();
  const std::string name = record.name();
  block.document_name = name.substr(0, name.find(' '));
  block.volume = record.volume_digits();
  session_.dictionary_segment = std::make_shared<const Dictionary>(document_->dictionary());
  has_video_ = has_video_material(base, volume);
  document_changed();
  return true;
}

void Viewer::document_changed() {
  invalidate_pages();
  document_->header().current_page_index = 1;
  document_->header().current_page_number = header().first_page;
  top_ = Place{};
  current_g_ = 0;
  selected_entry_ = 1;
  concordance_first_row_ = 0;
  concordance_screen_first_row_ = 0;
  extract_hits();
}

void Viewer::next_document(int step) {
  const int count = session_.block.selection_list.count();
  if (count < 2) return;
  int next = session_.block.current_document + step;
  if (next > count) next = 1;
  if (next < 1) next = count;
  Screen& s = session_.screen;
  const std::uint8_t box = colour(ColourElement::master_keyword).attribute();
  s.put_text(10, 30, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB", box);
  s.put_text(11, 30, "\xBA Loading \xBA", box);
  s.put_text(12, 30, "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC", box);
  load_document(next);
  // The screen in front is drawn again by its loop.
}

void Viewer::extract_hits() {
  current_hits_.clear();
  current_hit_set_.clear();
  current_words_.clear();
  other_words_.clear();
  const int key = document_key();
  for (int i = 1; i <= keywords_.count(); ++i) {
    for (const MatchedWord& word : keywords_.entry(i).word_list) {
      if (word.document_key != key) continue;
      other_words_.insert(word.word_number);
      if (i == keywords_.current()) current_words_.insert(word.word_number);
    }
  }
  if (!keywords_.empty()) {
    current_hits_ = keywords_.entry(keywords_.current()).hits_in_document(key);
    current_hit_set_.insert(current_hits_.begin(), current_hits_.end());
  }
}

SearchScope Viewer::search_scope() const {
  SearchScope scope;
  const SelectionList& list = session_.block.selection_list;
  for (int i = 1; i <= list.count(); ++i) {
    const SelectionEntry& entry = list[i];
    SearchDocument document;
    try {
      const DocumentRecord record = read_document(session_.channels.case_file, entry.document_number);
      document.base = document_base_path(session_.program_directory, record.base_name());
      document.volume = record.volume();
      document.witness = record.witness();
    } catch (const RunTimeError&) {
      // A record that cannot be read leaves a document the search cannot open; it skips it.
    }
    document.key = i;
    document.number = entry.document_number;
    document.serial = entry.serial;
    document.indexed = entry.master_index_flag != 0;
    scope.documents.push_back(std::move(document));
  }
  scope.case_document_count =
      list.case_document_count() > 0 ? list.case_document_count() : session_.block.document_count;
  if (session_.channels.master_dictionary.is_open()) scope.master_dictionary = session_.channels.master_dictionary.path();
  if (session_.channels.master_index.is_open()) scope.master_index = session_.channels.master_index.path();
  Screen* screen = &session_.screen;
  const std::uint8_t attribute = colour(ColourElement::master_keyword).attribute();
  scope.sorting_notice = [screen, attribute] {
    std::string text = "Sorting ... Please wait.";
    text.resize(80, ' ');
    screen->put_text(25, 1, text, attribute);
  };
  return scope;
}

void Viewer::keywords_from_block() {
  const HandOverBlock& block = session_.block;
  keywords_.clear();
  const int count = std::clamp<int>(block.keyword_count, 0, max_keywords);
  for (int i = 1; i <= count; ++i) {
    const int number = keywords_.append(block.keyword_texts[i]);
    if (number == 0) break;
    KeywordEntry& entry = keywords_.entry(number);
    entry.word_list = matched_words_from_bytes(block.keyword_word_lists[i]);
    entry.hit_list = hits_from_bytes(block.keyword_hit_lists[i]);
    entry.cut_mark = block.keyword_cut_marks[i] != 0;
  }
  keywords_.set_current(block.current_keyword);
}

void Viewer::keywords_to_block() {
  HandOverBlock& block = session_.block;
  for (int i = 1; i <= max_keywords; ++i) {
    if (i <= keywords_.count()) {
      const KeywordEntry& entry = keywords_.entry(i);
      block.keyword_texts[i] = entry.text;
      block.keyword_word_lists[i] = bytes_of_matched_words(entry.word_list);
      block.keyword_hit_lists[i] = bytes_of_hits(entry.hit_list);
      block.keyword_cut_marks[i] = entry.cut_mark ? 1 : 0;
    } else {
      block.keyword_texts[i].clear();
      block.keyword_word_lists[i].clear();
      block.keyword_hit_lists[i].clear();
      block.keyword_cut_marks[i] = 0;
    }
  }
  block.keyword_count = static_cast<std::int16_t>(keywords_.count());
  block.current_keyword = static_cast<std::int16_t>(keywords_.current());
}

}  // namespace vbtx
