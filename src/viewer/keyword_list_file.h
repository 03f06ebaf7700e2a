#pragma once
// Keyword list files (NAME.KWL, SYSTEM.KWL): 46-byte records. Records 1-20 hold the keyword
// texts: the length int16 (bytes 0-1, 0 for an unused entry) and the text padded with spaces
// (bytes 2-45). Record 21 holds the number of keywords int16 (bytes 0-1); bytes 2-45 are
// spaces. Only the texts are stored; the search results are computed again when a list is
// loaded.
//
// A file whose record 21 starts with two spaces, or whose count is below 1 or above 20, is
// empty; so is a file too short to hold record 21 (its missing records read as zeros). A text
// length below 0 or above 44 in one of the counted records is error 62 (input past end).

#include <filesystem>
#include <source_location>
#include <string>
#include <vector>

namespace vbtx {

namespace keyword_list_file {
inline constexpr std::size_t record_length = 46;
inline constexpr std::size_t text_width = 44;
inline constexpr int max_keywords = 20;
inline constexpr long count_record = 21;
static_assert(2 + text_width == record_length);
}  // namespace keyword_list_file

// What a keyword list file holds: the keyword texts in order, at most 20 of at most 44
// characters each.
struct KeywordListRecord {
  std::vector<std::string> texts;
};

// Reads a keyword list file; a missing file is error 53.
KeywordListRecord read_keyword_list_file(const std::filesystem::path& path,
                                         std::source_location place = std::source_location::current());

// Writes a keyword list file of 21 records, replacing an existing one through a temporary file
// and a rename. More than 20 texts, or a text longer than 44 characters, is
// std::invalid_argument (the editor never builds one).
void write_keyword_list_file(const std::filesystem::path& path, const KeywordListRecord& list,
                             std::source_location place = std::source_location::current());

}  // namespace vbtx
