#pragma once
// Small document sets for the search tests: pages of lines of words, written through the
// document writer. Words are numbered in order of first appearance from 431; the common words
// of the list below take numbers 131 and on.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "viewer/document_image.h"
#include "viewer/document_writer.h"
#include "viewer/search.h"

namespace vbtx::testing {

// Common words of the fixtures: numbers 131, 132, ...
inline const std::vector<std::string> fixture_common_words = {"the", "and", "of"};

// page -> lines; a line is its words separated by blanks ("exhibit 5" cannot be written this
// way: a word with a blank in it is written as "exhibit_5").
using PageLines = std::vector<std::vector<std::string>>;

inline DocumentImage make_image(const PageLines& pages, const std::string& witness = "WITNESS") {
  DocumentImage image;
  image.reporting_firm = "FIRM";
  image.case_name = "CASE";
  image.witness = witness;
  image.date = "01/02/93";
  image.reporter = "REPORTER";
  image.lines_per_page = 25;
  image.first_page = 1;
  image.words = fixture_common_words;
  image.words.resize(300);
  for (std::size_t i = fixture_common_words.size(); i < 300; ++i) image.words[i] = "common" + std::to_string(i);
  std::map<std::string, int> numbers;
  for (std::size_t i = 0; i < fixture_common_words.size(); ++i)
    numbers[fixture_common_words[i]] = 131 + static_cast<int>(i);
  for (const auto& page_lines : pages) {
    ImagePage page;
    int line_number = 0;
    for (const auto& text : page_lines) {
      page.add_line(true, ++line_number);
      std::size_t from = 0;
      while (from < text.size()) {
        std::size_t space = text.find(' ', from);
        if (space == std::string::npos) space = text.size();
        std::string word = text.substr(from, space - from);
        from = space + 1;
        if (word.empty()) continue;
        for (char& c : word)
          if (c == '_') c = ' ';
        auto [it, inserted] = numbers.try_emplace(word, 131 + static_cast<int>(image.words.size()));
        if (inserted) image.words.push_back(word);
        page.add_token({it->second, 0});
      }
    }
    image.pages.push_back(std::move(page));
  }
  return image;
}

// G - 32000 of a page index and line with 25 lines per page.
inline std::int16_t at(int page_index, int line) {
  return static_cast<std::int16_t>((page_index - 1) * 25 + line - 32000);
}

// A fresh directory in the build folder, wherever the test is started from.
inline std::filesystem::path fresh_directory(const std::string& name) {
  auto dir = std::filesystem::path(VBTX_BINARY_DIR) / "tests" / "viewer" / ("search_fixture_" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace vbtx::testing
