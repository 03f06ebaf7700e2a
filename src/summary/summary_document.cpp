// The current document of the keyword summary, the change to the previous or next selected
// document, the hit lists, and the keyword list's way into and out of the hand-over block.

#include <algorithm>

#include "casefile/case_file.h"
#include "selection/keyword_hand_over.h"
#include "selection/selected_document.h"
#include "summary/keyword_summary.h"
#include "summary/summary_text.h"
#include "viewer/keyword_list_editing.h"
#include "viewer/search_scope.h"
#include "viewer/video_probe.h"

namespace vbtx {

bool KeywordSummary::load_document(int position) {
  HandOverBlock& block = session_.block;
  const DocumentRecord record = read_selected_document(session_.channels.case_file, block.selection_list[position]);
  const std::filesystem::path base = document_base_path(session_.program_directory, record.base_name());
  const int volume = record.volume();
  std::optional<Document> opened;
  try {
    opened.emplace(Document::open(base, volume));
  } catch (const DictionaryLoadFailure& failure) {
    show_message(" Can't load " + failure.file_name() + "  Press Enter to Continue.  ");
    session_.screen.tone();
    field_.strip_number = -1;
    wait_for_command_key(console_, field_, true, false);
    return false;
  } catch (const RunTimeError&) {
    // A document whose files are missing or damaged is not loaded; the one shown stays.
    tone();
    return false;
  }
  document_ = std::make_unique<Document>(std::move(*opened));
  document_base_ = base;
  block.current_document = static_cast<std::int16_t>(position);
  block.document_drive = record.file_drive();
  const std::string name = record.name();
  block.document_name = name.substr(0, name.find(' '));
  block.volume = record.volume_digits();
  session_.dictionary_segment = std::make_shared<const Dictionary>(document_->dictionary());
  has_video_ = has_video_material(base, volume);
  pages_.clear();
  top_ = Place{};
  current_g_ = 0;
  selected_entry_ = 1;
  concordance_first_row_ = 0;
  extract_hits();
  return true;
}

void KeywordSummary::next_document(int step) {
  const int next = stepped_document(session_.block, step);
  if (next == 0) return;
  show_loading_box(session_.screen, colour(ColourElement::master_keyword).attribute());
  load_document(next);
}

void KeywordSummary::extract_hits() {
  hit_words_.clear();
  document_hit_words_.clear();
  current_words_.clear();
  hit_lines_.clear();
  hit_line_set_.clear();
  const int key = document_key();
  for (int i = 1; i <= keywords_.count(); ++i) {
    for (const MatchedWord& word : keywords_.entry(i).word_list) {
      hit_words_.push_back(word);
      if (word.document_key != key) continue;
      document_hit_words_.insert(word.word_number);
      if (i == keywords_.current()) current_words_.insert(word.word_number);
    }
  }
  if (!keywords_.empty()) {
    hit_lines_ = keywords_.entry(keywords_.current()).hits_in_document(key);
    hit_line_set_.insert(hit_lines_.begin(), hit_lines_.end());
  }
}

SearchScope KeywordSummary::search_scope() const {
  return selection_search_scope_with_notice(session_, colour(ColourElement::master_keyword).attribute());
}

PageHeaderText KeywordSummary::page_header_text() const {
  PageHeaderText text;
  text.single_document = session_.block.selection_list.count() == 1;
  if (document_) {
    text.witness = header().witness;
    text.transcript_date = header().date;
  }
  return text;
}

void KeywordSummary::keywords_from_block() { vbtx::keywords_from_block(session_.block, keywords_); }

void KeywordSummary::keywords_to_block() { vbtx::keywords_to_block(keywords_, session_.block); }

}  // namespace vbtx
