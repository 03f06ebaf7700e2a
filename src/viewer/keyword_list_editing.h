#pragma once
// What the keyword list editors of the report programs share: the rule for a keyword's text,
// the rule for the name a list is saved under, the list as its file holds it, and the coding
// of a keyword's matched words and hits as the hand-over block carries them.

#include <string>
#include <vector>

#include "viewer/keyword_list.h"
#include "viewer/keyword_list_file.h"

namespace vbtx {

// A keyword's text is not empty and begins with neither "+" nor "^".
bool keyword_text_acceptable(const std::string& text);

// The name a keyword list is saved under: not empty, without ".", blank or "\", and a DOS
// name once ".KWL" is added.
bool keyword_list_name_acceptable(const std::string& name);

// The texts of the list's keywords, in order, as the keyword list file holds them.
KeywordListRecord keyword_list_record(const KeywordList& keywords);

// Matched words and hits as runs of two 16-bit numbers (document key first); a trailing
// piece shorter than four bytes is ignored.
std::vector<MatchedWord> matched_words_from_bytes(const std::string& bytes);
std::vector<Hit> hits_from_bytes(const std::string& bytes);
std::string bytes_of_matched_words(const std::vector<MatchedWord>& words);
std::string bytes_of_hits(const std::vector<Hit>& hits);

}  // namespace vbtx
