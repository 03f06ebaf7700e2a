#pragma once
// The texts of the issue and note summaries: the sort text of an issue (its words in upper
// case with any date it holds turned into a sortable key), the matching of issue texts against
// a keyword's pattern, and the title and date column a sort key prints as.

#include <string>
#include <string_view>

namespace vbtx {

// The three summary formats, as the format menu names them.
enum class SummaryFormat { alpha, date, page };

// The pattern of a keyword of the form pattern\i: the text before the first "\i" (a "\I" is
// taken as "\i"); nothing when the keyword holds no "\i" and so asks for no summary.
bool issue_pattern_of(std::string_view keyword, std::string& pattern);

// A pattern prepared once per keyword for matching issue texts.
struct IssuePattern {
  std::string text;       // upper case, stars removed, a space in front unless it began with "*"
  bool open_end = false;  // the pattern ended with "*": any character may follow it
};
IssuePattern prepare_issue_pattern(std::string_view pattern);

// Whether an issue text (already cut before its end mark) matches. An empty pattern matches
// every issue. Otherwise the prepared pattern must occur in " TEXT " (upper case, control
// characters as spaces) and, unless the pattern is open at the end, one occurrence must be
// followed by a character that does not continue a word: below "0", or between "9" and "A".
bool issue_matches(const IssuePattern& pattern, std::string_view issue_text);

// The date found in an issue text.
struct IssueDate {
  bool found = false;
  std::string key;   // YYMMDD
  std::string text;  // the text with the date removed
};

// Normalises the text (leading spaces removed, runs of spaces made single, a-z as A-Z) and
// looks for a date m/d/y or m-d-y in it (see issue_text.cpp for the exact search).
IssueDate find_issue_date(std::string_view issue_text);

// The sort text of an issue: ALPHA and PAGE "TEXT^^YYMMDD", DATE "^^YYMMDD TEXT"; the
// normalised text alone when it holds no date.
std::string issue_sort_text(std::string_view issue_text, SummaryFormat format);

// A record key of the work file as a group prints it: the title (the key without "^^", the
// date key and the one character after it, trailing blanks removed) and the date column
// ("MM/DD/YY", or 8 spaces for a key without "^^").
struct GroupHeading {
  std::string title;
  std::string date_column;
};
GroupHeading group_heading(std::string_view key);

}  // namespace vbtx
