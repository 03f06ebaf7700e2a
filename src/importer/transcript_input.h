#pragma once
// What a transcript file holds, told from its bytes: a PDF, or text in UTF-8, UTF-16 (either
// byte order, with or without a byte-order mark) or a single-byte Windows code page; anything
// else (NUL bytes, programs, images, archives) is refused before it is read as text.

#include <string>
#include <string_view>

namespace vbtx::importer {

enum class TranscriptEncoding { utf8, single_byte };

// A transcript as text. UTF-16 is turned into UTF-8 in `converted`; any other text is the
// bytes as they are (after a UTF-8 byte-order mark), and `single_byte` text (Latin-1 or
// Windows-1252) is decoded line by line.
struct TranscriptText {
  bool is_converted = false;
  std::string converted;
  std::size_t skip = 0;  // bytes of a byte-order mark before the text
  TranscriptEncoding encoding = TranscriptEncoding::utf8;

  // The text of the transcript whose bytes were `bytes`.
  std::string_view text(std::string_view bytes) const {
    return is_converted ? std::string_view(converted) : bytes.substr(skip);
  }
};

// True when the bytes begin as a PDF file does ("%PDF-" within the first kilobyte).
bool looks_like_pdf(std::string_view bytes);

// The text of a plain-text transcript. Throws TranscriptRefused with a message holding
// "not a plain-text transcript" when the bytes are binary: NUL bytes (outside UTF-16), the
// signature of a program or of a common binary format, or control characters that text
// never holds.
TranscriptText decode_transcript_bytes(std::string_view bytes);

}  // namespace vbtx::importer
