#pragma once
// Fixtures for the master index, indexer and case setup tests: a scratch program directory and
// documents built from a DocumentImage with the words a test names.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/scratch_directory.h"
#include "viewer/document_image.h"
#include "viewer/document_writer.h"

namespace vbtx::testing {

// A volume whose dictionary holds 300 common words and then `indexed_words` (words 431, 432,
// ...), each of which occurs once on the first page.
inline DocumentImage image_with_words(const std::string& witness, const std::vector<std::string>& indexed_words) {
  DocumentImage image;
  image.reporting_firm = "ACME REPORTING";
  image.case_name = "SMITH V. JONES";
  image.witness = witness;
  image.date = "01/02/93";
  image.reporter = "MARY LOU";
  image.lines_per_page = 25;
  image.first_page = 1;
  for (int i = 0; i < 300; ++i) image.words.push_back("common" + std::to_string(1000 + i));
  for (const auto& w : indexed_words) image.words.push_back(w);
  ImagePage page;
  page.add_line(true, 1);
  for (std::size_t i = 0; i < indexed_words.size(); ++i) {
    if (page.lines.back().token_count == 8) {
      const int next = page.lines.back().number + 1;
      if (next > 25) {
        image.pages.push_back(std::move(page));
        page = ImagePage{};
        page.add_line(true, 1);
      } else {
        page.add_line(true, next);
      }
    }
    page.add_token({431 + static_cast<int>(i), 0});
  }
  image.pages.push_back(std::move(page));
  return image;
}

inline std::string file_bytes(const std::filesystem::path& path) {
  return file_exists(path) ? read_file(path) : std::string("<missing>");
}

}  // namespace vbtx::testing
