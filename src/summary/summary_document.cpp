// The current document of the keyword summary, the change to the previous or next selected
// document, the hit lists, and the keyword list's way into and out of the hand-over block.

#include <algorithm>

#include "casefile/case_file.h"
#include "selection/keyword_hand_over.h"
#include "summary/keyword_summary.h"
#include "summary/summary_text.h"
#include "viewer/keyword_list_editing.h"
#include "viewer/search_scope.h"
#include "viewer/video_probe.h"

namespace vbtx {

bool KeywordSummary::load_document(int position) {
  HandOverBlock& block = session_.block;
  const DocumentRecord record = read_document(session_.channels.case_file,
                                              block.selection_list[position].document_number);
  const std::filesystem::path base = document_base_path(session_.program_directory, record.base_name());
  const int volume = record.volume();
  std::optional<Document> opened;
  try {
    opened.emplace(Document::open(base, volume));
  } catch (const DictionaryLoadFailure& failure) {
    show_message(" Can't load " + failure.file_name() + "  Press Enter to Continue.  ");
    session_.screen.tone();
    context_.wait_command(-1, true, false);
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
