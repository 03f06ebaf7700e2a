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
#include "viewer/ui/document_loading.h"

namespace vbtx {

bool KeywordSummary::load_document(int position) {
  // A document whose files are missing or damaged is not loaded; the one shown stays.
  std::optional<LoadedDocument> loaded = load_selected_document(context_, position, true);
  if (!loaded) return false;
  document_ = std::move(loaded->document);
  document_base_ = loaded->base;
  has_video_ = loaded->has_video;
  session_.block.current_document = static_cast<std::int16_t>(position);
  window_.show_document(document_.get(), document_key());
  return true;
}

void KeywordSummary::next_document(int step) {
  const int next = stepped_document(session_.block, step);
  if (next == 0) return;
  show_loading_box(session_.screen, colour(ColourElement::master_keyword).attribute());
  load_document(next);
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
