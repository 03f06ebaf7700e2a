#pragma once
// The search parameter of the vocabulary listing: a word pattern with optional asterisks and
// one of the options \D, \O and \V.

#include <string>
#include <string_view>

namespace vbtx {

inline constexpr int vocabulary_parameter_width = 25;

// `condensed` (typed \C) writes the condensed transcript of every selected document as a PDF
// in place of a listing; the word pattern is not used.
enum class VocabularyOption { none, documents, occurrences, by_document, condensed };

struct VocabularyParameter {
  std::string text;  // lower case, the option removed; asterisks still in place
  VocabularyOption option = VocabularyOption::none;

  // " \D", " \O", " \V", " \C" or empty: what follows "VOCABULARY LISTING" in the report title.
  std::string title_suffix() const;
};

// Parses what the user typed: letters A-Z become a-z; the first "\d", "\o", "\v" and "\c"
// (looked for in this order) are removed and each sets its option, so the last one found wins.
VocabularyParameter parse_vocabulary_parameter(std::string_view typed);

// A pattern with its asterisks taken off: a leading and a trailing one are removed and noted;
// an asterisk elsewhere is an ordinary character.
struct WordPattern {
  std::string text;
  bool leading = false;   // the word must end with the text
  bool trailing = false;  // the word must begin with the text

  static WordPattern from(std::string_view parameter);
  // Whether a word matches: equal (no asterisk), ends with (leading), begins with (trailing),
  // contains (both).
  bool matches(std::string_view word) const;
};

}  // namespace vbtx
