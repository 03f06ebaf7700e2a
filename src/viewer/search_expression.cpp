#include "viewer/search_expression.h"

#include "viewer/common_words.h"

#include <algorithm>

namespace vbtx {
namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Stands for a space that belongs to a word ("exhibit 5") while the other spaces become
// distances; no character of a typed keyword has this code.
constexpr char kept_space = '\x01';

// Removes the first occurrence of `code` and tells whether there was one.
bool take_switch(std::string& text, std::string_view code) {
  auto at = text.find(code);
  if (at == std::string::npos) return false;
  text.erase(at, code.size());
  return true;
}

bool is_joiner(char c) { return c == '+' || c == '^' || c == '\\'; }

// Leading spaces go; a space goes when the character before it is "+", "^" or "\", or the
// character after it is one of those or another space. The decisions are taken on the text as
// it stands before any space is removed.
std::string squeeze_spaces(const std::string& text) {
  std::string out;
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return out;
  for (std::size_t i = start; i < text.size(); ++i) {
    char c = text[i];
    if (c == ' ') {
      bool before = i > 0 && is_joiner(text[i - 1]);
      bool after = i + 1 < text.size() && (is_joiner(text[i + 1]) || text[i + 1] == ' ');
      if (before || after) continue;
    }
    out += c;
  }
  return out;
}

// A caret at `at` followed by 1 to 999 in digits and a closing caret within the next six
// characters gives the distance and the position of the closing caret; otherwise 0.
int distance_at(const std::string& text, std::size_t at, std::size_t& closing) {
  std::size_t i = at + 1;
  int value = 0;
  int digits = 0;
  while (i < text.size() && i - at <= 6 && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    if (value > 9999) value = 9999;
    ++digits;
    ++i;
  }
  if (digits == 0 || i >= text.size() || i - at > 6 || text[i] != '^') return 0;
  if (value < 1 || value > 999) return 0;
  closing = i;
  return value;
}

Alternative make_alternative(const std::string& raw) {
  Alternative a;
  std::string text = raw;
  std::replace(text.begin(), text.end(), kept_space, ' ');
  if (text == "*") {  // a lone star: every word
    a.kind = AlternativeKind::infix;
    return a;
  }
  bool lead = !text.empty() && text.front() == '*';
  bool trail = text.size() > 1 && text.back() == '*';
  if (lead) text.erase(0, 1);
  if (trail) text.pop_back();
  a.kind = lead && trail ? AlternativeKind::infix
           : lead        ? AlternativeKind::suffix
           : trail       ? AlternativeKind::prefix
                         : AlternativeKind::exact;
  a.text = text;
  return a;
}

}  // namespace

int letter_section(std::string_view text) {
  int code = text.empty() ? 0 : static_cast<unsigned char>(text.front());
  return std::clamp(code - 95, 1, 28);
}

SearchExpression parse_search_expression(std::string_view typed) {
  SearchExpression e;
  std::string text;
  text.reserve(typed.size());
  for (char c : typed) text += lower(c);
  for (char& c : text)
    if (c == kept_space) c = ' ';

  if (take_switch(text, "\\m")) e.switches.markers = true;
  if (take_switch(text, "\\i")) e.switches.issues = true;
  if (take_switch(text, "\\x")) e.switches.cross_references = true;
  if (take_switch(text, "\\n")) e.switches.notes = true;
  if (take_switch(text, "\\t")) e.switches.text = true;
  if (take_switch(text, "\\-t")) e.switches.text = false;
  if (take_switch(text, "\\#")) e.switches.master_index = false;

  if (auto open = text.find('<'); open != std::string::npos) {
    if (auto close = text.find('>', open + 1); close != std::string::npos) {
      std::string list = text.substr(open + 1, close - open - 1);
      text.erase(open, close - open + 1);
      std::size_t from = 0;
      while (from <= list.size()) {
        std::size_t plus = list.find('+', from);
        if (plus == std::string::npos) plus = list.size();
        std::string word = list.substr(from, plus - from);
        auto first = word.find_first_not_of(' ');
        auto last = word.find_last_not_of(' ');
        if (first != std::string::npos) e.exclusions.push_back(word.substr(first, last - first + 1));
        from = plus + 1;
      }
    }
  }

  if (auto under = text.find('_'); under != std::string::npos) text[under] = ' ';

  text = squeeze_spaces(text);

  // "exhibit " before a digit or a star keeps its space: the dictionary holds the exhibit
  // with its number as one word.
  for (std::size_t at = text.find("exhibit "); at != std::string::npos; at = text.find("exhibit ", at + 1)) {
    std::size_t space = at + 7;
    if (space + 1 < text.size()) {
      char next = text[space + 1];
      if ((next >= '0' && next <= '9') || next == '*') text[space] = kept_space;
    }
  }

  std::string phrased;
  for (char c : text) {
    if (c == ' ')
      phrased += "^2^";
    else
      phrased += c;
  }

  // Terms and alternatives, left to right. Empty alternatives are not kept, and a term left
  // without any alternative is dropped with its distance.
  std::vector<Term> terms(1);
  std::string current;
  auto end_alternative = [&] {
    if (!current.empty() && static_cast<int>(terms.back().alternatives.size()) < max_alternatives)
      terms.back().alternatives.push_back(make_alternative(current));
    current.clear();
  };
  for (std::size_t i = 0; i < phrased.size(); ++i) {
    char c = phrased[i];
    if (c == '+') {
      end_alternative();
      continue;
    }
    if (c == '^') {
      std::size_t closing = 0;
      if (int n = distance_at(phrased, i, closing); n > 0) {
        end_alternative();
        terms.push_back(Term{{}, n});
        i = closing;
        continue;
      }
    }
    current += c;
  }
  end_alternative();

  // The first term must come first: a missing first term leaves the expression empty, as a
  // search for it finds nothing.
  if (terms.front().alternatives.empty()) return e;
  for (auto& t : terms) {
    if (t.alternatives.empty()) continue;
    if (static_cast<int>(e.terms.size()) == max_terms) break;
    e.terms.push_back(std::move(t));
  }
  e.terms.front().distance = 0;
  return e;
}

namespace {

bool equal_folded(std::string_view word, std::size_t at, std::string_view text) {
  if (at + text.size() > word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (lower(word[at + i]) != text[i]) return false;
  return true;
}

}  // namespace

bool alternative_matches(const Alternative& a, std::string_view word) {
  switch (a.kind) {
    case AlternativeKind::exact: return word.size() == a.text.size() && equal_folded(word, 0, a.text);
    case AlternativeKind::prefix: return equal_folded(word, 0, a.text);
    case AlternativeKind::suffix:
      return word.size() >= a.text.size() && equal_folded(word, word.size() - a.text.size(), a.text);
    case AlternativeKind::infix:
      if (a.text.empty()) return true;
      for (std::size_t at = 0; at + a.text.size() <= word.size(); ++at)
        if (equal_folded(word, at, a.text)) return true;
      return false;
  }
  return false;
}

bool is_common_term(const Term& term) {
  if (term.alternatives.empty()) return false;
  for (const auto& a : term.alternatives)
    if (a.kind != AlternativeKind::exact || !is_common_word(a.text)) return false;
  return true;
}

SearchExpression without_common_terms(SearchExpression expression) {
  if (!expression.switches.text) return expression;
  std::vector<Term> kept;
  int carried = 0;  // the distance the dropped terms since the last kept term add
  for (auto& term : expression.terms) {
    if (is_common_term(term)) {
      if (!kept.empty()) carried += term.distance - 1;
      continue;
    }
    if (kept.empty()) {
      term.distance = 0;
    } else {
      term.distance += carried;
    }
    carried = 0;
    kept.push_back(std::move(term));
  }
  expression.terms = std::move(kept);
  return expression;
}

std::optional<std::string> only_common_words(const SearchExpression& expression) {
  if (expression.terms.empty() || !expression.switches.text) return std::nullopt;
  for (const auto& term : expression.terms)
    if (!is_common_term(term)) return std::nullopt;
  return expression.terms.front().alternatives.front().text;
}

std::string common_word_message(std::string_view word) {
  return "'" + std::string(word) + "' is a common word and is not indexed";
}

bool is_excluded(const SearchExpression& e, std::string_view word) {
  for (const auto& x : e.exclusions)
    if (x.size() == word.size() && equal_folded(word, 0, x)) return true;
  return false;
}

}  // namespace vbtx
