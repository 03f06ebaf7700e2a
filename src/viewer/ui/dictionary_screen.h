#pragma once
// The dictionary screen: the words of the current document's dictionary that match a pattern
// ("*" at either end a wildcard, "\O" for the words that occur in the document, with their
// counts), 60 at a time in three columns of 20 from row 4, a pointer that the cursor keys
// move, and Select to take the word under the pointer into the keyword list. F1 Enter reads
// the pattern, F2 Search searches again from the start, F5 shows the next 60.

#include <functional>
#include <string>
#include <vector>

#include "screen/key_state.h"
#include "viewer/document_set.h"
#include "viewer/keyword_list.h"
#include "viewer/ui/program_context.h"

namespace vbtx {

struct DictionaryScreenHooks {
  std::function<void()> draw_header;  // row 1: the case header
  std::function<void()> show_strip;   // row 25: the dictionary strip
  // Adds a keyword as Add Wrd steps 4 to 7; false when it was refused.
  std::function<bool(std::string text)> add_keyword;
};

class DictionaryScreen {
 public:
  DictionaryScreen(ProgramContext& context, KeywordList& keywords, DictionaryScreenHooks hooks);

  // Starts the screen on `document` with an empty list.
  void enter(Document* document);
  // The whole screen, or its frame alone (header, search row, strip).
  void draw();
  void draw_frame();
  // Whether there are more words than the list shows (F5 "MORE").
  bool has_more() const { return continuation_ != 0; }
  // The screen's keys: the cursor keys, F1, F2, F3 and F5. False for any other key.
  bool handle_key(KeyState key);

 private:
  struct Entry {
    int word = 0;
    int count = 0;
  };

  void draw_list();
  void draw_pointer(bool taken);
  void enter_pattern();
  void search(bool more);
  void select();

  ProgramContext& context_;
  KeywordList& keywords_;
  DictionaryScreenHooks hooks_;
  Document* document_ = nullptr;

  std::string pattern_;
  int pattern_mode_ = 0;  // 0 whole word, 1 "*" before, 2 "*" after, 3 both
  bool occurrence_switch_ = false;
  std::vector<Entry> list_;
  // Whether a search has filled the list since the screen was entered: until then the list
  // area stays empty rather than saying that nothing matched.
  bool searched_ = false;
  long continuation_ = 0;
  int pointer_ = 1;
};

}  // namespace vbtx
