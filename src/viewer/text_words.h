#pragma once
// Where the words of a text begin and end, as the importer cuts a transcript line into words
// and as the annotation search cuts an annotation text, so that a word the text holds can be
// found in an annotation by the same spelling.
//
// A word is a run of letters and digits; an apostrophe or hyphen between two of them stays in
// the word ("didn't", "c-span", "mar-a-lago"), and so do ":", ",", "." and "/" between two
// digits ("9:21", "5,000", "4/30/24"). Every other character ends a word.

#include <cstddef>
#include <string_view>

namespace vbtx {

// True for a letter A-Z or a-z or a digit; with `high_codes` also for a character code of 128
// and above (the accented letters of the code page, which annotation texts may hold; the
// importer's text never does).
bool is_word_character(char c, bool high_codes = false);

// The end of the word that begins at `start` (a word character): the position after its last
// character.
std::size_t word_end(std::string_view text, std::size_t start, bool high_codes = false);

}  // namespace vbtx
