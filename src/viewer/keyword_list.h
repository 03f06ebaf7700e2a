#pragma once
// The keyword list: up to 20 search expressions (keywords), each with the results of its last
// search. It lives in the state handed between programs; the text screen steps through the
// hits of the current keyword, the concordance lists them, and the report programs read the
// list the viewer saved. This type holds the list in memory only; the .KWL file and the
// keyword list screen are kept elsewhere.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vbtx {

inline constexpr int max_keywords = 20;
inline constexpr std::size_t max_keyword_text = 44;
// A keyword keeps at most this many hits (20000 bytes of 4-byte items); a longer list is cut
// and carries the cut mark.
inline constexpr std::size_t max_hits = 5000;

// One hit: the document key (the document's position in the list of selected documents, 1 for
// the master document) and the line as G - 32000, G the global line number of the volume.
struct Hit {
  std::int16_t document_key = 0;
  std::int16_t line = 0;
  friend bool operator==(const Hit&, const Hit&) = default;
};

// One matched word: the document key and the number of the word in that document's dictionary.
struct MatchedWord {
  std::int16_t document_key = 0;
  std::int16_t word_number = 0;
  friend bool operator==(const MatchedWord&, const MatchedWord&) = default;
};

struct KeywordEntry {
  std::string text;                    // as the user typed it, at most 44 characters
  std::vector<MatchedWord> word_list;  // every (document, word) the expression matched
  std::vector<Hit> hit_list;           // sorted by document key, then line; at most max_hits
  bool cut_mark = false;               // true when the hit list was cut at max_hits

  int hit_count() const { return static_cast<int>(hit_list.size()); }

  // The lines (G - 32000) of the hits in one document, in hit-list order (ascending lines).
  std::vector<std::int16_t> hits_in_document(int document_key) const;
  // The first hit of a document whose line is after `line` (G - 32000); nothing when none.
  std::optional<Hit> next_hit_after(int document_key, std::int16_t line) const;
  // True when the expression matched word `word_number` of the document.
  bool has_word(int document_key, int word_number) const;

  // Empties the results (the text stays).
  void clear_results();
};

// Keyword numbers run from 1 to count(). The current keyword is always at least 1 and, when the
// list is not empty, at most count().
class KeywordList {
 public:
  int count() const { return static_cast<int>(entries_.size()); }
  bool empty() const { return entries_.empty(); }
  bool full() const { return count() >= max_keywords; }

  int current() const { return current_; }
  // Sets the current keyword, kept within 1 and count() (1 when the list is empty).
  void set_current(int number);

  // Entry `number` (1 to count()); a number out of range is a programming error and throws
  // std::out_of_range.
  KeywordEntry& entry(int number);
  const KeywordEntry& entry(int number) const;

  // Appends a keyword with empty results and makes it current; returns its number, or 0 when
  // the list is full. The text is cut to 44 characters. The caller runs the search.
  int append(std::string text);
  // Removes keyword `number`; the keywords after it move up one place. The current number
  // stays, kept within the new count. A number out of range does nothing.
  void remove(int number);
  // Empties the list; the current keyword becomes 1.
  void clear();

  // The smallest hit over all keywords in a document whose line is after `line`: the text
  // screen's Nxt-KW. Nothing when there is none.
  std::optional<Hit> next_hit_after(int document_key, std::int16_t line) const;
  // True when any keyword matched the word in the document (the other-keyword colours).
  bool any_has_word(int document_key, int word_number) const;

 private:
  std::vector<KeywordEntry> entries_;
  int current_ = 1;
};

// Cuts a hit list to max_hits and returns true when it had to be cut.
bool cut_hit_list(std::vector<Hit>& hits);

}  // namespace vbtx
