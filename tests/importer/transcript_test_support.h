#pragma once
// Helpers of the converter's tests: building transcript texts and reading images back.

#include <string>
#include <vector>

#include "importer/token_text.h"
#include "viewer/document_image.h"

namespace vbtx::importer::testing {

inline std::string join_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// The lower-case runs of letters and digits of a text, in order: what a reader of the
// document must get back of a line, whatever became of its spacing and punctuation.
inline std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::string w;
  for (char c : text) {
    bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (alnum) {
      w.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
    } else if (!w.empty()) {
      words.push_back(w);
      w.clear();
    }
  }
  if (!w.empty()) words.push_back(w);
  return words;
}

// The numbered lines of a page as "number|text".
inline std::vector<std::string> page_lines(const DocumentImage& image, std::size_t page_index) {
  std::vector<std::string> out;
  const ImagePage& page = image.pages.at(page_index);
  for (const auto& line : page.lines)
    out.push_back((line.numbered ? std::to_string(line.number) : std::string("-")) + "|" +
                  line_text(page.tokens_of(line), image.words));
  return out;
}

}  // namespace vbtx::importer::testing
