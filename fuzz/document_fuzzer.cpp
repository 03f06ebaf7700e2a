// The document readers on a damaged file set: the first byte chooses the file (.X, .T, .D or
// .E) that the rest of the input replaces in a small sound set; loading, every page, every
// occurrence chain and every annotation are then read. Only RunTimeError may come out.

#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "importer/transcript_parser.h"
#include "platform/run_time_error.h"
#include "viewer/document_set.h"
#include "viewer/document_writer.h"
#include "viewer/x_file.h"

namespace {

const std::filesystem::path& sound_set() {
  static const std::filesystem::path base = [] {
    auto parsed = vbtx::importer::parse_transcript(
        "Page 3\n1 Q. Did you see Exhibit 12?\n2 A. Yes, I think so.\n3\n   wrapped\n4 MR. LEE: Objection.\n"
        "\fPage 4\n1 THE COURT: Sustained, objection.\n2 Q. And then?\n",
        {});
    vbtx::write_document_set(parsed.image, vbtx::fuzz::scratch_directory(), "SOUND", 1);
    return vbtx::fuzz::scratch_directory() / "SOUND";
  }();
  return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const auto& base = sound_set();
  static const char kinds[] = {'X', 'T', 'D', 'E'};
  const char kind = kinds[data[0] % 4];
  const auto dir = vbtx::fuzz::scratch_directory() / "case";
  std::filesystem::create_directories(dir);
  for (char k : kinds)
    std::filesystem::copy_file(base.string() + "." + k + "1", dir / (std::string("DOC.") + k + "1"),
                               std::filesystem::copy_options::overwrite_existing);
  vbtx::fuzz::write_whole_file(dir / (std::string("DOC.") + kind + "1"), data + 1, size - 1);
  try {
    vbtx::Document d = vbtx::Document::open(dir / "DOC", 1);
    for (long page = 1; page <= std::min<long>(d.header().page_count(), 600); ++page) {
      try {
        d.read_page(static_cast<int>(page));
      } catch (const vbtx::RunTimeError&) {
      }
    }
    for (int v = 1; v <= std::min(d.dictionary().word_count() + 2, 2000); ++v) {
      d.dictionary().print_word(v, 5);
      d.read_occurrences(v);
    }
    for (auto t : {vbtx::AnnotationType::note, vbtx::AnnotationType::issue, vbtx::AnnotationType::cross_reference,
                   vbtx::AnnotationType::marker})
      d.annotation_file().list_annotations(t);
  } catch (const vbtx::RunTimeError&) {
  }
  // The search's read-only reader of the .X: the header, and every chain a record at a time
  // and from the whole file read at once.
  try {
    vbtx::ReadOnlyXFile x(dir / "DOC.X1");
    try {
      x.read_header();
    } catch (const vbtx::RunTimeError&) {
    }
    std::vector<std::int16_t> lines;
    for (int pass = 0; pass < 2; ++pass) {
      for (int v = 1; v <= 2000; ++v) x.append_occurrences(v, lines);
      lines.clear();
      x.load();
    }
  } catch (const vbtx::RunTimeError&) {
  }
  return 0;
}
