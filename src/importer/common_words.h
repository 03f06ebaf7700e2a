#pragma once
// The fixed list of common words that every volume's dictionary holds as words 131 to 430.
// Common words are never indexed, so no search finds them; the list is the same for every
// document so that users can know in advance what is not searchable (docs/common-words.md).

#include <array>
#include <string_view>

namespace vbtx::importer {

inline constexpr int common_word_count = 300;

// The common words in lower case and in byte order; entry i is dictionary word 131 + i.
const std::array<std::string_view, common_word_count>& common_words();

}  // namespace vbtx::importer
