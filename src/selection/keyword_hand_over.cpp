/*
 * Converts between the hand-over block, which carries state from program to program, and the
 * objects a keyword search works on. The scope functions build on one another: the one with the
 * notice calls the plain one, which calls selection_search_document for each selected position.
 * The keyword list is a separate object, so changes made after keywords_from_block reach the block
 * only through keywords_to_block. Positions and slots count from 1 throughout.
 */
#include "selection/keyword_hand_over.h"

#include <string>

#include <algorithm>

#include "casefile/case_file.h"
#include "platform/run_time_error.h"
#include "selection/hand_over_block.h"
#include "selection/selected_document.h"
#include "viewer/keyword_list_editing.h"

namespace vbtx {

SearchDocument selection_search_document(const Session& session, int position) {
  const SelectionEntry& entry = session.block.selection_list[position];
  SearchDocument document;
  try {
    // The read comes before the first assignment, so a record that throws here leaves base, volume
    // and witness at their defaults.
    const DocumentRecord record = read_selected_document(session.channels.case_file, entry);
    document.base = document_base_path(session.program_directory, record.base_name());
    document.volume = record.volume();
    document.witness = record.witness();
  } catch (const RunTimeError&) {
    // A record that cannot be read leaves a document the search cannot open; it skips it.
  }
  // These values come from the selection entry, not the record, so they are set after a failed
  // read too and the key still matches the position.
  document.key = position;
  document.number = entry.document_number;
  document.serial = entry.serial;
  document.indexed = entry.master_index_flag != 0;
  return document;
}

SearchScope selection_search_scope(const Session& session) {
  SearchScope scope;
  const SelectionList& list = session.block.selection_list;
  for (int i = 1; i <= list.count(); ++i) scope.documents.push_back(selection_search_document(session, i));
  scope.case_document_count =
      list.case_document_count() > 0 ? list.case_document_count() : session.block.document_count;
  if (session.channels.master_dictionary.is_open()) scope.master_dictionary = session.channels.master_dictionary.path();
  if (session.channels.master_index.is_open()) scope.master_index = session.channels.master_index.path();
  return scope;
}

void keywords_from_block(const HandOverBlock& block, KeywordList& keywords) {
  keywords.clear();
  // Clamping keeps the loop inside the slots the block has: a count of -3 loads nothing, and one
  // above max_keywords stops at the last slot.
  const int count = std::clamp<int>(block.keyword_count, 0, max_keywords);
  for (int i = 1; i <= count; ++i) {
    const int number = keywords.append(block.keyword_texts[i]);
    // A result of 0 gives no entry to fill, so loading ends here and the remaining slots are left
    // out.
    if (number == 0) break;
    KeywordEntry& entry = keywords.entry(number);
    entry.word_list = matched_words_from_bytes(block.keyword_word_lists[i]);
    entry.hit_list = hits_from_bytes(block.keyword_hit_lists[i]);
    entry.cut_mark = block.keyword_cut_marks[i] != 0;
  }
  // Set last, because the number refers to an entry of the list just built.
  keywords.set_current(block.current_keyword);
}

void keywords_to_block(const KeywordList& keywords, HandOverBlock& block) {
  // Walking all slots instead of the count wipes what a longer list left behind: going from 5
  // keywords to 3 empties slots 4 and 5.
  for (int i = 1; i <= max_keywords; ++i) {
    if (i <= keywords.count()) {
      const KeywordEntry& entry = keywords.entry(i);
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
  block.keyword_count = static_cast<std::int16_t>(keywords.count());
  block.current_keyword = static_cast<std::int16_t>(keywords.current());
}

SearchScope selection_search_scope_with_notice(Session& session, std::uint8_t attribute) {
  SearchScope scope = selection_search_scope(session);
  Screen* screen = &session.screen;
  // The screen is captured by pointer and the attribute by value, so the screen must outlive the
  // returned scope.
  scope.sorting_notice = [screen, attribute] {
    std::string text = "Sorting ... Please wait.";
    // Blanks up to column 80 overwrite whatever else stood on the row.
    text.resize(80, ' ');
    screen->put_text(25, 1, text, attribute);
  };
  return scope;
}

int stepped_document(const HandOverBlock& block, int step) {
  const int count = block.selection_list.count();
  if (count < 2) return 0;
  int next = block.current_document + step;
  // With 5 documents, +1 from 5 gives 6 and wraps to 1, while -1 from 1 gives 0 and wraps to 5.
  if (next > count) next = 1;
  if (next < 1) next = count;
  return next;
}

void show_loading_box(Screen& screen, std::uint8_t attribute) {
  // The three rows are each 11 characters wide, nine between the corners to fit the text with its
  // blanks; a longer text needs longer edges.
  screen.put_text(10, 30, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB", attribute);
  screen.put_text(11, 30, "\xBA Loading \xBA", attribute);
  screen.put_text(12, 30, "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC", attribute);
}

}  // namespace vbtx
