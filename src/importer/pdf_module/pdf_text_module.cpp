// The PDF reader module: poppler's C++ library behind one C function, loaded by the importer
// only when it meets a PDF, so that no other command of the suite pays for starting poppler
// (and the libraries it brings: NSS, TIFF, OpenJPEG, ...).

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "importer/pdf_module/pdf_text_module.h"

namespace {

// poppler reports its own warnings on standard error; the importer says what matters itself.
void quiet_poppler(const std::string&, void*) {}

char* copy_out(const std::string& s) {
  char* out = static_cast<char*>(std::malloc(s.size() + 1));
  if (out) std::memcpy(out, s.data(), s.size() + 1);
  return out;
}

int read_pdf_text(const char* data, std::size_t size, char** text, std::size_t* text_size) {
  poppler::set_debug_error_function(quiet_poppler, nullptr);
  poppler::byte_array bytes(data, data + size);
  std::unique_ptr<poppler::document> document(poppler::document::load_from_data(&bytes));
  if (!document) return vbtx_pdf_unreadable;
  if (document->is_locked()) return vbtx_pdf_encrypted;
  std::string out;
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
        out.push_back(c);
      }
    }
    if (!out.empty() && out.back() != '\n') out.push_back('\n');
    out.push_back('\f');
  }
  if (!any_text) return vbtx_pdf_no_text;
  *text = copy_out(out);
  if (!*text) return vbtx_pdf_unreadable;
  *text_size = out.size();
  return vbtx_pdf_ok;
}

}  // namespace

extern "C" int vbtx_pdf_text(const char* data, std::size_t size, char** text, std::size_t* text_size) {
  *text = nullptr;
  *text_size = 0;
  try {
    return read_pdf_text(data, size, text, text_size);
  } catch (const std::bad_alloc&) {
    return vbtx_pdf_out_of_memory;
  } catch (...) {
    return vbtx_pdf_unreadable;
  }
}
