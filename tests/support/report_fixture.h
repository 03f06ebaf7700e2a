#pragma once
// Pieces the report program fixtures share: transcript documents written from text lines, the
// case SMITH.CAS of documents DOC1, DOC2, ..., annotations on their lines, and the printer's
// output split into lines.
//
// Transcript lines are written as text: words separated by blanks, each word's trailing ".",
// ",", "?" or ":" and a capital first letter going into its digit; "[" and "]" are character
// tokens, "+" at the start of a line makes an unnumbered (extra) line and, where the fixture
// asks for designators, "Q." and "A." become the designator characters q and a.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "casefile/case_file.h"
#include "platform/record_file.h"
#include "selection/hand_over_block.h"
#include "viewer/annotation_file.h"
#include "viewer/document_set.h"
#include "viewer/document_writer.h"

namespace vbtx::testing {

using PageLines = std::vector<std::vector<std::string>>;

// The digit of a transcript word written as text; the word is left lower case and without
// its trailing mark.
inline int text_word_digit(std::string& word) {
  int digit = 0;
  if (word.size() > 1) {
    const std::string marks = ".,?:";
    const auto at = marks.find(word.back());
    if (at != std::string::npos) {
      digit = static_cast<int>(at) + 1;
      word.pop_back();
    }
  }
  if (!word.empty() && word[0] >= 'A' && word[0] <= 'Z') digit += 5;
  for (char& c : word)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return digit;
}

inline DocumentImage make_text_document(const PageLines& pages, const std::string& witness, int lines_per_page,
                                        int first_page, bool designators) {
  DocumentImage image;
  image.reporting_firm = "FIRM";
  image.case_name = "CASE";
  image.witness = witness;
  image.date = "01/02/93";
  image.reporter = "REPORTER";
  image.lines_per_page = lines_per_page;
  image.first_page = first_page;
  for (int i = 0; i < 300; ++i) image.words.push_back("common" + std::to_string(i));
  std::map<std::string, int> numbers;
  for (const auto& page_lines : pages) {
    ImagePage page;
    int number = 0;
    for (std::string text : page_lines) {
      if (!text.empty() && text[0] == '+') {
        page.add_line(false, 0);
        text.erase(0, 1);
      } else {
        page.add_line(true, ++number);
      }
      std::size_t from = 0;
      while (from < text.size()) {
        std::size_t space = text.find(' ', from);
        if (space == std::string::npos) space = text.size();
        std::string word = text.substr(from, space - from);
        from = space + 1;
        if (word.empty()) continue;
        if (word == "[" || word == "]") {
          page.add_token({word[0] - 31, 0});
          continue;
        }
        const int digit = text_word_digit(word);
        if (designators && (word == "q" || word == "a")) {
          page.add_token({word[0] - 31, digit});
          continue;
        }
        auto [it, inserted] = numbers.try_emplace(word, 131 + static_cast<int>(image.words.size()));
        if (inserted) image.words.push_back(word);
        page.add_token({it->second, digit});
      }
    }
    image.pages.push_back(std::move(page));
  }
  return image;
}

// Writes DOC1 ... of the directory from the images and the case file SMITH.CAS listing them
// in that order.
inline void write_case_documents(const std::filesystem::path& directory, const std::vector<DocumentImage>& images) {
  RecordFile file(directory / "SMITH.CAS", case_layout::record_length);
  create_case_file(file, "SMITH V. JONES");
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::string name = "DOC" + std::to_string(i + 1);
    write_document_set(images[i], directory, name, 1);
    DocumentRecord::Fields f;
    f.name = name;
    f.volume = 1;
    f.witness = images[i].witness;
    f.date = images[i].date;
    f.first_page = images[i].first_page;
    f.last_page = images[i].first_page + static_cast<int>(images[i].pages.size()) - 1;
    f.first_page_text = std::to_string(f.first_page);
    f.last_page_text = std::to_string(f.last_page);
    add_document(file, DocumentRecord::make_new(f), "SMITH V. JONES");
  }
}

// Selects documents 1 ... count of a case of `count` documents, in that order.
inline void select_every_document(HandOverBlock& block, int count) {
  block.selection_list.set_count(count);
  for (int i = 1; i <= count; ++i) block.selection_list[i].document_number = static_cast<std::int16_t>(i);
  block.selection_list.set_case_document_count(count);
  block.document_count = static_cast<std::int16_t>(count);
}

// Adds an annotation to line `line` of page index `page_index` of DOCn of the directory.
inline void annotate_document(const std::filesystem::path& directory, int document, int page_index, int line,
                              AnnotationType type, const std::string& text) {
  Document d = Document::open(directory / ("DOC" + std::to_string(document)), 1);
  const int g = (page_index - 1) * d.header().lines_per_page + line;
  add_line_annotation(d.annotation_file(), d.text_file(), d.header().x, g, type, text);
}

// Bytes split at CR LF; what follows the last CR LF is the last line, even when empty.
inline std::vector<std::string> crlf_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = bytes.find("\r\n", from);
    if (at == std::string::npos) {
      lines.push_back(bytes.substr(from));
      return lines;
    }
    lines.push_back(bytes.substr(from, at - from));
    from = at + 2;
  }
}

}  // namespace vbtx::testing
