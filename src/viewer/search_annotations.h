#pragma once
// The search in annotations: the lines of a document whose annotations of the kinds the
// expression's switches select match the expression.
//
// Rules of this system:
// - An annotation text is cut into words as the importer cuts the text (viewer/text_words.h):
//   "-" and "'" inside a word and ":", ",", "." and "/" between digits stay in the word
//   ("c-span", "9:21", "mar-a-lago"), so that every word a text search finds by its spelling is
//   found in an annotation as well; character codes of 128 and above (the accented letters of
//   the code page) count as letters. CR LF line breaks, blanks and other punctuation separate
//   words.
// - A note, issue or cross-reference matches when every term of the expression has an
//   alternative that matches one of its words (compared without regard to case, with the same
//   "*" rules and exclusions as in the text). Distances do not apply inside one annotation. An
//   alternative with a blank in it ("exhibit 5") matches that many consecutive words.
// - A marker carries no text of its own: with the marker switch on, every marker matches, and
//   the search gives the first line of every marked page.

#include <cstdint>
#include <string_view>
#include <vector>

#include "viewer/annotation_file.h"
#include "viewer/search_expression.h"

namespace vbtx {

// True when an annotation text matches the expression's terms (see above).
bool annotation_text_matches(const SearchExpression& expression, std::string_view text);

// The lines (G - 32000) of the matching annotations of the selected kinds, in the order notes,
// issues, cross-references, markers, and in chain order within a kind.
std::vector<std::int16_t> annotation_hits(const SearchExpression& expression, const AnnotationFile& annotations);

}  // namespace vbtx
