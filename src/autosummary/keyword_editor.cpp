// The auto-summary's part of its keyword list editor: its labels and rows, and the search of
// every keyword added, loaded or edited over the selected documents, so that the list handed
// to the next program carries its results.

#include <new>

#include "autosummary/auto_summary.h"
#include "viewer/search.h"

namespace vbtx {

KeywordEditorStyle auto_summary_editor_style() {
  KeywordEditorStyle style;
  style.add_label_column = 2;
  style.add_label = "AddWrd";
  style.delete_label_column = 10;
  style.load_label_column = 34;
  style.edit_label_column = 76;
  style.hit_counts = false;
  return style;
}

KeywordEditorHooks AutoSummary::keyword_hooks() {
  KeywordEditorHooks hooks;
  hooks.search = [this](int number) { return search_all(number); };
  return hooks;
}

bool AutoSummary::search_all(int number) {
  KeywordEntry& entry = keywords_.entry(number);
  entry.clear_results();
  try {
    search_keyword(entry, selection_scope());
  } catch (const std::bad_alloc&) {
    keywords_.remove(number);
    return false;
  } catch (const RunTimeError& error) {
    if (error.number() == err::out_of_memory || error.number() == err::out_of_string_space) {
      keywords_.remove(number);
      return false;
    }
    // Any other error of the search: the keyword keeps what was found.
  }
  return true;
}

}  // namespace vbtx
