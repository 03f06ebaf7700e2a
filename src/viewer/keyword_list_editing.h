#pragma once
// What the keyword list editors of the report programs share: the rule for a keyword's text,
// the rule for the name a list is saved under, the list as its file holds it, and the coding
// of a keyword's matched words and hits as the hand-over block carries them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "viewer/keyword_list.h"
#include "viewer/keyword_list_file.h"

namespace vbtx {

// A keyword's text is not empty and begins with neither "+" nor "^".
bool keyword_text_acceptable(const std::string& text);

// The message that refuses a keyword a search can find nothing for, because it is made of
// common words only ("'of' is a common word and is not indexed"); nothing for any other text.
std::optional<std::string> keyword_refusal(const std::string& text);

// The keyword editors' refusal of such a keyword: the tone, and the message on the message line
// (row 25, from column 14, behind the name of the command) in `attribute`. Returns true when
// the text was refused.
bool refuse_common_keyword(Screen& screen, const std::string& text, std::uint8_t attribute);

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
