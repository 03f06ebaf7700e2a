#pragma once
// The text of tokens as the viewer shows it: a character token prints its character, a word
// its dictionary spelling; the digit adds the capital first letter and the punctuation; one
// blank follows every token.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/document_image.h"

namespace vbtx::importer {

// Appends one token to `out` without the blank after it. `word` is the spelling of a word
// token (ignored for a character token).
void append_token_text(std::string& out, int value, int digit, std::string_view word);

// The text of the tokens of a line of a document image, separated by one blank.
std::string line_text(std::span<const ImageToken> tokens, const std::vector<std::string>& words);

}  // namespace vbtx::importer
