#pragma once
// The whole-word rule of the annotation Replace command.

#include <string>
#include <string_view>

namespace vbtx {

// True for the characters that delimit a word for Replace: a space, one of
// ~`!@#$%^&*()-_=+{[}]|\':;?/>.<, , the double quote, CR or LF.
bool is_replace_delimiter(char c);

// Replaces, from left to right, every occurrence of `search` in `text` that stands as a whole
// word: the character before it (if any) and the character after it (or the end of the text)
// are delimiters. Matching is exact (case-sensitive); the scan continues after each
// replacement, so a replacement is never searched again. Returns the number of replacements.
// An empty search string replaces nothing.
int replace_whole_words(std::string& text, std::string_view search, std::string_view replacement);

}  // namespace vbtx
