#include "importer/pdf_text.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "importer/import_options.h"
#include "importer/pdf_module/pdf_text_module.h"
#include "platform/process.h"

namespace vbtx::importer {

namespace {

// The module is looked for where an installation puts it beside the running program (so a
// package or a staged installation finds its own), where the configured installation puts
// it, then in the build folder it was built in; never along a path the user's environment
// could point elsewhere.
VbtxPdfTextFunction load_pdf_reader() {
  static std::once_flag once;
  static VbtxPdfTextFunction function = nullptr;
  std::call_once(once, [] {
    const std::filesystem::path beside =
        own_executable().parent_path() / VBTX_PDF_MODULE_FROM_BINDIR / "vbtx-pdf-text.so";
    const std::string beside_text = beside.lexically_normal().string();
    for (const char* path : {beside_text.c_str(), VBTX_PDF_MODULE_INSTALLED, VBTX_PDF_MODULE_BUILT}) {
      void* module = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
      if (!module) continue;
      function = reinterpret_cast<VbtxPdfTextFunction>(::dlsym(module, "vbtx_pdf_text"));
      if (function) return;
    }
  });
  return function;
}

}  // namespace

std::string pdf_transcript_text(std::string_view bytes) {
  VbtxPdfTextFunction read = load_pdf_reader();
  if (!read)
    throw TranscriptRefused("PDF transcripts cannot be read here: the suite's PDF reader (" +
                            std::string(VBTX_PDF_MODULE_INSTALLED) +
                            ") is not installed. Install the suite again, or import the transcript's plain-text "
                            "version.");
  char* text = nullptr;
  std::size_t size = 0;
  const int result = read(bytes.data(), bytes.size(), &text, &size);
  std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
  switch (result) {
    case vbtx_pdf_ok: return std::string(text, size);
    case vbtx_pdf_encrypted:
      throw TranscriptRefused(
          "This PDF is encrypted: it opens only with a password, so its text cannot be read. "
          "Ask the reporting firm for a copy without a password, or its plain-text version.");
    case vbtx_pdf_no_text: throw TranscriptRefused("This PDF has no text to import (it is a scanned image).");
    case vbtx_pdf_out_of_memory:
      throw TranscriptRefused(
          "the PDF is too large to read in the memory this computer has free. Close other programs and "
          "import it again, or import the transcript's plain-text version.");
    default:
      throw TranscriptRefused(
          "the PDF cannot be read (it is damaged or not a PDF). Ask the reporting firm for the "
          "transcript again, or import its plain-text version.");
  }
}

}  // namespace vbtx::importer
