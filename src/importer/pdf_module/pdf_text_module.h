#pragma once
// The one function of the PDF reader module (see pdf_text.h): the text layer of a PDF in its
// physical layout, as UTF-8, one form feed after each page. On success `*text` holds
// `*text_size` bytes (and a NUL after them) allocated with malloc, for the caller to free.

#include <cstddef>

extern "C" {

// No C++ exception leaves the function: the program and the module each have their own C++
// library, so one could not be caught across (vbtx_pdf_out_of_memory says what it was).
enum VbtxPdfResult {
  vbtx_pdf_ok = 0,
  vbtx_pdf_unreadable = 1,
  vbtx_pdf_encrypted = 2,
  vbtx_pdf_no_text = 3,
  vbtx_pdf_out_of_memory = 4
};

int vbtx_pdf_text(const char* data, std::size_t size, char** text, std::size_t* text_size);
using VbtxPdfTextFunction = int (*)(const char*, std::size_t, char**, std::size_t*);
}
