// The transcript converter's parser on any text: it converts or refuses, nothing else.

#include <cstdint>
#include <string_view>

#include "importer/transcript_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    vbtx::importer::parse_transcript(std::string_view(reinterpret_cast<const char*>(data), size), {});
  } catch (const vbtx::importer::TranscriptRefused&) {
  }
  return 0;
}
