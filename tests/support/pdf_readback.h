#pragma once
// Reads a PDF back with poppler, for tests of what the suite prints: the number of pages,
// the text of each page (as UTF-8) and the fonts the file uses.

#include <poppler-document.h>
#include <poppler-page.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vbtx::testing {

struct PdfFontUse {
  std::string name;  // the base font name without its subset prefix ("DejaVuSansMono-Bold")
  bool embedded = false;
};

// One word as poppler finds it on a page, with its box in points from the top left and the
// font it is drawn in.
struct PdfWord {
  std::string text;
  double left = 0, top = 0, right = 0, bottom = 0;
  std::string font;  // without the subset prefix
};

struct PdfReadback {
  bool loaded = false;
  int pages = 0;
  std::vector<std::string> page_text;  // poppler's raw-order text of each page
  std::vector<PdfFontUse> fonts;
  std::vector<double> page_width;           // in points
  std::vector<std::vector<PdfWord>> words;  // the words of each page
};

inline PdfReadback read_pdf(const std::filesystem::path& path) {
  PdfReadback r;
  std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path.string()));
  if (!doc) return r;
  r.loaded = true;
  r.pages = doc->pages();
  for (int i = 0; i < r.pages; ++i) {
    std::unique_ptr<poppler::page> page(doc->create_page(i));
    const poppler::byte_array bytes = page->text(poppler::rectf(), poppler::page::raw_order_layout).to_utf8();
    r.page_text.emplace_back(bytes.begin(), bytes.end());
    r.page_width.push_back(page->page_rect().width());
    std::vector<PdfWord> words;
    for (const poppler::text_box& box : page->text_list(poppler::page::text_list_include_font)) {
      const poppler::byte_array t = box.text().to_utf8();
      PdfWord w;
      w.text.assign(t.begin(), t.end());
      const poppler::rectf b = box.bbox();
      w.left = b.left();
      w.top = b.top();
      w.right = b.right();
      w.bottom = b.bottom();
      if (box.has_font_info()) {
        w.font = box.get_font_name();
        if (const auto plus = w.font.find('+'); plus != std::string::npos) w.font.erase(0, plus + 1);
      }
      words.push_back(w);
    }
    r.words.push_back(words);
  }
  for (const poppler::font_info& f : doc->fonts()) {
    std::string name = f.name();
    if (const auto plus = name.find('+'); plus != std::string::npos) name.erase(0, plus + 1);
    r.fonts.push_back({name, f.is_embedded()});
  }
  return r;
}

}  // namespace vbtx::testing
