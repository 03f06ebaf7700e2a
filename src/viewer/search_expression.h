#pragma once
// Search expressions: the text of a keyword parsed into its switches, its terms (ANDed, each
// after the first within a distance of the one before) with their alternatives (ORed), and
// the exclusion list of words that no alternative may match.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vbtx {

inline constexpr int max_terms = 5;
inline constexpr int max_alternatives = 11;
inline constexpr int phrase_distance = 2;  // words typed with a space between them

struct SearchSwitches {
  bool text = true;               // "\t" on, "\-t" off
  bool markers = false;           // "\m"
  bool cross_references = false;  // "\x"
  bool issues = false;            // "\i"
  bool notes = false;             // "\n"
  bool master_index = true;       // "\#" off
  bool any_annotation() const { return markers || cross_references || issues || notes; }
  friend bool operator==(const SearchSwitches&, const SearchSwitches&) = default;
};

// Where the "*" of an alternative stands: nowhere (exact word), at the end (the word begins
// with the text), at the start (the word ends with it) or at both ends (the word contains it).
enum class AlternativeKind { exact, prefix, suffix, infix };

struct Alternative {
  AlternativeKind kind = AlternativeKind::exact;
  std::string text;  // lower case, without the stars; never empty for an exact alternative
  friend bool operator==(const Alternative&, const Alternative&) = default;
};

struct Term {
  std::vector<Alternative> alternatives;  // 1 to 11
  int distance = 0;                       // 1 to 999 from the second term on; 0 for the first
  friend bool operator==(const Term&, const Term&) = default;
};

struct SearchExpression {
  SearchSwitches switches;
  std::vector<Term> terms;              // 0 to 5; empty when nothing searchable was typed
  std::vector<std::string> exclusions;  // lower case, exact words
};

// Parses a keyword's text. Letters A-Z are taken as a-z; every other character is kept.
SearchExpression parse_search_expression(std::string_view text);

// Common words (words 131 to 430 of every dictionary, viewer/common_words.h) have no
// occurrences, so a term can match them nowhere. A term is common when every alternative is an
// exact common word. Inside a phrase or a distance search a common term is a gap: it is
// dropped and its distance less one is added to the distance of the term after it, so that
// "bill of lading" (bill ^2^ of ^2^ lading) finds what bill^3^lading finds. When the first term
// is dropped, the next one becomes the first. Both rules concern the text: an expression with
// the text switch off (annotations only, where every word of a text can be found) keeps its
// common terms and is never refused.
bool is_common_term(const Term& term);

// The expression without its common terms (see above); switches and exclusions stay.
SearchExpression without_common_terms(SearchExpression expression);

// The first common word of an expression whose every term is common, so that nothing is left
// to search for: the keyword is refused with common_word_message. Nothing for any other
// expression (an empty one included).
std::optional<std::string> only_common_words(const SearchExpression& expression);

// "'of' is a common word and is not indexed"
std::string common_word_message(std::string_view word);

// True when a dictionary word (compared without regard to the case of A-Z) matches the
// alternative.
bool alternative_matches(const Alternative& alternative, std::string_view word);

// True when the word is one of the exclusions (compared without regard to case).
bool is_excluded(const SearchExpression& expression, std::string_view word);

// The initial-letter section of a text: its first character's code - 95, limited to 1 to 28.
// The same rule gives the group of a word in the master index.
int letter_section(std::string_view text);

}  // namespace vbtx
