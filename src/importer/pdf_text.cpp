#include "importer/pdf_text.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <memory>
#include <mutex>

#include "importer/import_options.h"

namespace vbtx::importer {

namespace {

// poppler reports its own warnings on standard error; the importer says what matters itself.
void quiet_poppler(const std::string&, void*) {}

}  // namespace

std::string pdf_transcript_text(std::string_view bytes) {
  static std::once_flag quiet;
  std::call_once(quiet, [] { poppler::set_debug_error_function(quiet_poppler, nullptr); });
  poppler::byte_array data(bytes.begin(), bytes.end());
  std::unique_ptr<poppler::document> document(poppler::document::load_from_data(&data));
  if (!document)
    throw TranscriptRefused("the PDF cannot be read (it is damaged or not a PDF). Ask the reporting firm for the "
                            "transcript again, or import its plain-text version.");
  if (document->is_locked())
    throw TranscriptRefused("This PDF is encrypted: it opens only with a password, so its text cannot be read. "
                            "Ask the reporting firm for a copy without a password, or its plain-text version.");
  std::string text;
  bool any_text = false;
  const int pages = document->pages();
  for (int i = 0; i < pages; ++i) {
    std::unique_ptr<poppler::page> page(document->create_page(i));
    if (page) {
      const poppler::byte_array utf8 = page->text(poppler::rectf(), poppler::page::physical_layout).to_utf8();
      for (char c : utf8) {
        // A form feed inside a page's text would split the page; poppler ends pages with one.
        if (c == '\f') continue;
        if (c != ' ' && c != '\n' && c != '\r') any_text = true;
        text.push_back(c);
      }
    }
    if (!text.empty() && text.back() != '\n') text.push_back('\n');
    text.push_back('\f');
  }
  if (!any_text) throw TranscriptRefused("This PDF has no text to import (it is a scanned image).");
  return text;
}

}  // namespace vbtx::importer
