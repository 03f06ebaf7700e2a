// Changing the current document, and the keyword list's way into and out of the hand-over
// block.

#include "casefile/case_file.h"
#include "selection/hand_over_block.h"
#include "selection/keyword_hand_over.h"
#include "selection/selected_document.h"
#include "viewer/app/viewer.h"
#include "viewer/app/viewer_layout.h"
#include "viewer/keyword_list_file.h"
#include "viewer/search_scope.h"
#include "viewer/ui/document_loading.h"

namespace vbtx {

bool Viewer::load_document(int position) {
  HandOverBlock& block = session_.block;
  const int previous = block.current_document;
  block.current_document = static_cast<std::int16_t>(position);
  std::optional<LoadedDocument> loaded = load_selected_document(context_, position);
  if (!loaded) {
    // The document shown stays the current one, so the index goes back to it.
    if (document_) block.current_document = static_cast<std::int16_t>(previous);
    return false;
  }
  document_ = std::move(loaded->document);
  document_base_ = loaded->base;
  document_base_name_ = loaded->base_name;
  has_video_ = loaded->has_video;
  window_.show_document(document_.get(), document_key());
  // Annotations whose line the document does not have cannot be shown on a line; the viewer
  // says so rather than hide them (the reports and searches list them).
  if (const auto unplaced = document_->unplaced_annotations().size(); unplaced > 0) {
    show_message(" " + std::to_string(unplaced) + (unplaced == 1 ? " annotation is" : " annotations are") +
                     " on no line of this document.  Press Enter to Continue.  ",
                 colour(ColourElement::master_keyword));
    session_.screen.tone();
    context_.wait_command(-1, true, false);
  }
  return true;
}

void Viewer::next_document(int step) {
  const int next = stepped_document(session_.block, step);
  if (next == 0) return;
  show_loading_box(session_.screen, colour(ColourElement::master_keyword).attribute());
  load_document(next);
  // The screen in front is drawn again by its loop.
}

SearchScope Viewer::search_scope() const {
  return selection_search_scope_with_notice(session_, colour(ColourElement::master_keyword).attribute());
}

void Viewer::keywords_from_block() { vbtx::keywords_from_block(session_.block, keywords_); }

void Viewer::keywords_to_block() { vbtx::keywords_to_block(keywords_, session_.block); }

}  // namespace vbtx
