// Changing the current document, and the keyword list's way into and out of the hand-over
// block.

#include "casefile/case_file.h"
#include "selection/hand_over_block.h"
#include "selection/keyword_hand_over.h"
#include "viewer/app/viewer.h"
#include "viewer/app/viewer_layout.h"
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
  document_base_name_ = record.base_name();
  block.document_drive = record.file_drive();
  const std::string name = record.name();
  block.document_name = name.substr(0, name.find(' '));
  block.volume = record.volume_digits();
  session_.dictionary_segment = std::make_shared<const Dictionary>(document_->dictionary());
  has_video_ = has_video_material(base, volume);
  document_changed();
  // Annotations whose line the document does not have cannot be shown on a line; the viewer
  // says so rather than hide them (the reports and searches list them).
  if (const auto unplaced = document_->unplaced_annotations().size(); unplaced > 0) {
    show_message(" " + std::to_string(unplaced) + (unplaced == 1 ? " annotation is" : " annotations are") +
                     " on no line of this document.  Press Enter to Continue.  ",
                 colour(ColourElement::master_keyword));
    session_.screen.tone();
    field_.strip_number = -1;
    wait_for_command_key(console_, field_, true, false);
  }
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
  const int next = stepped_document(session_.block, step);
  if (next == 0) return;
  show_loading_box(session_.screen, colour(ColourElement::master_keyword).attribute());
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
  return selection_search_scope_with_notice(session_, colour(ColourElement::master_keyword).attribute());
}

void Viewer::keywords_from_block() { vbtx::keywords_from_block(session_.block, keywords_); }

void Viewer::keywords_to_block() { vbtx::keywords_to_block(keywords_, session_.block); }

}  // namespace vbtx
