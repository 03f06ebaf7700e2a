#pragma once
// What the viewer and the report programs share about the selection and the keyword list of a
// session: the search scope of the selected documents, the step to the next selected document,
// and the keyword list's way into and out of the hand-over block.

#include <cstdint>

#include "selection/session.h"
#include "viewer/keyword_list.h"
#include "viewer/search_scope.h"

namespace vbtx {

// The search document of the selection entry at `position` (1 up to the selection's count),
// keyed by that position. A case file record that cannot be read leaves the document without
// a base path, so the search cannot open it and skips it.
SearchDocument selection_search_document(const Session& session, int position);

// The scope of a search over every selected document, in selection order, with the case's
// document count (the selection's own count where it holds one, otherwise the case header's)
// and the master dictionary and master index where their channels are open. It has no sorting
// notice; a program that shows one sets it.
SearchScope selection_search_scope(const Session& session);

// The same scope with the notice "Sorting ... Please wait." shown on row 25 in `attribute`
// while the hit list is sorted, as the viewer and the keyword summary show it.
SearchScope selection_search_scope_with_notice(Session& session, std::uint8_t attribute);

// The selection position that a step of +1 or -1 from the current document leads to, wrapping
// around past either end; 0 when fewer than two documents are selected.
int stepped_document(const HandOverBlock& block, int step);

// The framed " Loading " box at rows 10 to 12 from column 30, shown while the next document
// is loaded.
void show_loading_box(Screen& screen, std::uint8_t attribute);

// Replaces `keywords` by the block's list: at most max_keywords entries with their texts,
// matched words, hits and cut marks, and the block's current keyword.
void keywords_from_block(const HandOverBlock& block, KeywordList& keywords);

// Writes `keywords` into the block: every slot from 1 to max_keywords is either a keyword's
// entry or emptied, and the count and the current keyword are the list's.
void keywords_to_block(const KeywordList& keywords, HandOverBlock& block);

}  // namespace vbtx
