#pragma once
// The fixed list of common words that every volume's dictionary holds as words 131 to 430.
// Common words are never indexed, so no search finds them; the list is the same for every
// document so that users can know in advance what is not searchable (docs/common-words.md).
// The search drops them from phrases and refuses a keyword made of them alone.

#include <array>
#include <string>
#include <string_view>

namespace vbtx {

inline constexpr int common_word_count = 300;

// The common words in lower case and in byte order; entry i is dictionary word 131 + i.
const std::array<std::string_view, common_word_count>& common_words();

// True when `word` (compared without regard to the case of A-Z) is one of the common words.
bool is_common_word(std::string_view word);

// The importer writes the list into every dictionary it makes.
namespace importer {
using vbtx::common_word_count;
using vbtx::common_words;
}  // namespace importer

}  // namespace vbtx
