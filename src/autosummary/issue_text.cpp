/*
 * Decides which issues a keyword asks for and turns their texts into sort keys and back into
 * printed headings. A keyword is first cut to its pattern and prepared once, then each issue text
 * is matched against it. A matching issue gets a key in which a date, if one is found, stands as
 * "^^" and six digits, year first. When the groups are printed, that mark lets the date be taken
 * out of the key again, so the functions that write and read it must agree on its form. The
 * functions share no state.
 */
#include "autosummary/issue_text.h"

#include <cctype>

#include "platform/byte_order.h"

namespace vbtx {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Leading spaces removed, every run of spaces made one space, a-z turned into A-Z.
std::string normalised(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // A single blank at the end of the text survives this; group_heading() trims it from the
    // title.
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(upper(c));
  }
  return out;
}

// The first pair of separators `sep` two or three characters apart, the first of them not the
// first character of the text. A separator followed by the next one at another distance sends
// the search on from two characters after it.
bool find_separator_pair(const std::string& s, char sep, std::size_t& first, std::size_t& second) {
  std::size_t from = 0;
  for (;;) {
    const std::size_t i = s.find(sep, from);
    if (i == std::string::npos) return false;
    const std::size_t j = s.find(sep, i + 1);
    if (j == std::string::npos) return false;
    // In "A/B 3/14/98" the first two slashes are 4 apart, so the search moves on and finds the
    // pair around "14", 3 apart.
    if (i != 0 && (j - i == 2 || j - i == 3)) {
      first = i;
      second = j;
      return true;
    }
    from = i + 2;
  }
}

std::string two_digits(long value) {
  if (value >= 0 && value < 10) return "0" + std::to_string(value);
  return std::to_string(value);
}

bool is_digits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

bool issue_pattern_of(std::string_view keyword, std::string& pattern) {
  std::string text(keyword);
  const std::size_t capital = text.find("\\I");
  const std::size_t small = text.find("\\i");
  std::size_t at = small;
  // Takes whichever spelling comes first. A keyword that begins with "\i" gives an empty pattern,
  // which matches every issue.
  if (capital != std::string::npos && (small == std::string::npos || capital < small)) at = capital;
  if (at == std::string::npos) return false;
  pattern = text.substr(0, at);
  return true;
}

IssuePattern prepare_issue_pattern(std::string_view pattern) {
  IssuePattern out;
  out.open_end = !pattern.empty() && pattern.back() == '*';
  std::string text;
  // The blank ties the pattern to the start of a word: "smith" becomes " SMITH" and finds "J
  // Smith" but not "Blacksmith", while "*smith" finds both.
  if (!pattern.empty() && pattern.front() != '*') text.push_back(' ');
  for (char c : pattern)
    if (c != '*') text.push_back(upper(c));
  out.text = std::move(text);
  return out;
}

bool issue_matches(const IssuePattern& pattern, std::string_view issue_text) {
  if (pattern.text.empty()) return true;
  std::string text = " ";
  for (char c : issue_text) {
    const auto code = static_cast<unsigned char>(c);
    text.push_back(code < 32 ? ' ' : upper(c));
  }
  text.push_back(' ');
  for (std::size_t at = text.find(pattern.text); at != std::string::npos; at = text.find(pattern.text, at + 1)) {
    if (pattern.open_end) return true;
    const std::size_t after = at + pattern.text.size();
    if (after >= text.size()) continue;  // cannot happen: the text ends with a space
    const auto next = static_cast<unsigned char>(text[after]);
    // For "smith" the comma in "Smith, J" ends the word and matches. The "S" in "Smithson" does
    // not, and the search goes on to the next occurrence.
    if (next < '0' || (next > '9' && next < 'A')) return true;
  }
  return false;
}

IssueDate find_issue_date(std::string_view issue_text) {
  IssueDate out;
  std::string s = normalised(issue_text);
  std::size_t i = 0, j = 0;
  // Slashes are tried over the whole text before dashes, so a slash date wins even when a dash
  // date stands earlier.
  if (!find_separator_pair(s, '/', i, j) && !find_separator_pair(s, '-', i, j)) {
    out.text = std::move(s);
    return out;
  }
  // A one-digit month gets its leading zero.
  if (i == 1 || s[i - 2] == ' ') {
    s.insert(i - 1, 1, '0');
    ++i;
    ++j;
  }
  // The pair never starts at 0 and a lone month digit has been padded, so two characters stand
  // before the first separator. "SMITH 3/4/98 FRAUD" has become "SMITH 03/4/98 FRAUD" and gives
  // the key "980304".
  const long month = text_value(s.substr(i - 2, 2));
  const long day = text_value(s.substr(i + 1, j - i - 1));
  const long year = text_value(s.substr(j + 1, 2));
  out.found = true;
  out.key = two_digits(year) + two_digits(month) + two_digits(day);
  // Without the limit a year of one digit at the end of the text would make the second substr
  // start past the end and throw.
  const std::size_t last = std::min(j + 2, s.size() - 1);
  out.text = s.substr(0, i - 2) + s.substr(last + 1);
  return out;
}

std::string issue_sort_text(std::string_view issue_text, SummaryFormat format) {
  IssueDate date = find_issue_date(issue_text);
  if (!date.found) return date.text;
  // With the year first, comparing keys as text compares their dates; the issue text decides only
  // between equal dates.
  if (format == SummaryFormat::date) return "^^" + date.key + " " + date.text;
  return date.text + "^^" + date.key;
}

GroupHeading group_heading(std::string_view key) {
  GroupHeading out;
  std::string title(key);
  const std::size_t at = title.find("^^");
  // A "^^" without six digits after it is ordinary issue text and stays in the title.
  if (at != std::string::npos && at + 8 <= title.size() && is_digits(title.substr(at + 2, 6))) {
    const std::string date = title.substr(at + 2, 6);
    out.date_column = date.substr(2, 2) + "/" + date.substr(4, 2) + "/" + date.substr(0, 2);
    // Nine characters are the mark, the six digits and the blank of a DATE key: "^^980304 SMITH"
    // leaves "SMITH" with the date "03/04/98".
    title.erase(at, std::min<std::size_t>(9, title.size() - at));
  } else {
    out.date_column = std::string(8, ' ');
  }
  while (!title.empty() && title.back() == ' ') title.pop_back();
  out.title = std::move(title);
  return out;
}

}  // namespace vbtx
