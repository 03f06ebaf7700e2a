/*
 * Turns the typed search parameter into an option and a word pattern, and tests words against that
 * pattern. Parsing comes first and leaves the asterisks in the text; WordPattern::from then takes
 * them off for matches to use. Only the typed text is lowered, and matches compares exactly, so a
 * word with capitals does not match a typed letter.
 */
#include "kwindex/vocabulary_parameter.h"

namespace vbtx {

std::string VocabularyParameter::title_suffix() const {
  switch (option) {
    case VocabularyOption::documents: return " \\D";
    case VocabularyOption::occurrences: return " \\O";
    case VocabularyOption::by_document: return " \\V";
    case VocabularyOption::condensed: return " \\C";
    case VocabularyOption::none: break;
  }
  return {};
}

VocabularyParameter parse_vocabulary_parameter(std::string_view typed) {
  VocabularyParameter parameter;
  std::string text(typed);
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  struct Switch {
    const char* text;
    VocabularyOption option;
  };
  for (const Switch s : {Switch{"\\d", VocabularyOption::documents}, Switch{"\\o", VocabularyOption::occurrences},
                         Switch{"\\v", VocabularyOption::by_document}, Switch{"\\c", VocabularyOption::condensed}}) {
    const std::size_t at = text.find(s.text);
    if (at == std::string::npos) continue;
    // Typing "court\D\O" leaves "court" with the option occurrences, because \o is looked for
    // after \d.
    text.erase(at, 2);
    parameter.option = s.option;
  }
  parameter.text = text;
  return parameter;
}

WordPattern WordPattern::from(std::string_view parameter) {
  WordPattern pattern;
  std::string text(parameter);
  if (!text.empty() && text.front() == '*') {
    pattern.leading = true;
    text.erase(0, 1);
  }
  // A lone "*" has already been used up as the leading one. The empty text it leaves ends every
  // word, so every word matches.
  if (!text.empty() && text.back() == '*') {
    pattern.trailing = true;
    text.pop_back();
  }
  pattern.text = text;
  return pattern;
}

bool WordPattern::matches(std::string_view word) const {
  const std::string_view t = text;
  if (leading && trailing) return word.find(t) != std::string_view::npos;
  // The size test comes first because the subtraction would wrap for a word shorter than the text.
  if (leading) return word.size() >= t.size() && word.substr(word.size() - t.size()) == t;
  if (trailing) return word.substr(0, t.size()) == t;
  return word == t;
}

}  // namespace vbtx
