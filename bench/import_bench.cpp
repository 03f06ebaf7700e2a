// Importing a 500-page transcript, in process: converting the text into a document volume,
// encoding the volume's four files, and the whole import with the writing of the file set.
// The whole-process figures (a 500-page volume, 1000 volumes of 200 pages in one command
// beside `wc -w`) are import_bench.sh.
//
// `import_bench --corpus DIR` makes (or finds kept) the benchmark corpus in DIR, whose text
// folder the whole-process benchmark imports, and prints that folder.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "corpus_generator.h"
#include "importer/annotation_flags.h"
#include "importer/sample_case.h"
#include "importer/transcript_parser.h"
#include "importer/volume_import.h"
#include "platform/files.h"
#include "viewer/document_writer.h"

namespace {

// A 500-page deposition of the sample case's kind, written to a file as a user would have it.
const std::string& transcript_500() {
  static const std::string text = [] {
    vbtx::importer::TranscriptPlan plan;
    plan.witness = "NORA PELLINGTON";
    plan.header_name = "PELLINGTON";
    plan.date_words = "March 4, 2024";
    plan.pages = 500;
    plan.seed = 500;
    return vbtx::importer::generate_transcript(plan);
  }();
  return text;
}

void BM_ParseTranscript500Pages(benchmark::State& state) {
  const std::string& text = transcript_500();
  for (auto _ : state) {
    auto parsed = vbtx::importer::parse_transcript(text, {});
    benchmark::DoNotOptimize(parsed.image.pages.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseTranscript500Pages)->Unit(benchmark::kMillisecond)->Name("in-process/ParseTranscript500Pages");

// The bytes of the volume's four files from the converted transcript, without the parse and
// without writing them.
void BM_BuildDocumentSet500Pages(benchmark::State& state) {
  const auto parsed = vbtx::importer::parse_transcript(transcript_500(), {});
  for (auto _ : state) {
    auto set = vbtx::build_document_set(parsed.image, 1);
    benchmark::DoNotOptimize(set.t.data());
  }
}
BENCHMARK(BM_BuildDocumentSet500Pages)->Unit(benchmark::kMicrosecond)->Name("in-process/BuildDocumentSet500Pages");

// The line flags and page markers of a volume converted again whose annotation file holds 300
// notes, issues and cross-references and 25 page markers.
void BM_ApplyAnnotationFlags500Pages(benchmark::State& state) {
  const auto parsed = vbtx::importer::parse_transcript(transcript_500(), {});
  auto set = vbtx::build_document_set(parsed.image, 1);
  const int lines = parsed.image.lines_per_page;
  std::vector<vbtx::AnnotationEntry> entries;
  for (int i = 0; i < 300; ++i) {
    vbtx::AnnotationEntry e;
    e.type = i % 3 == 0   ? vbtx::AnnotationType::note
             : i % 3 == 1 ? vbtx::AnnotationType::issue
                          : vbtx::AnnotationType::cross_reference;
    e.stored_line = static_cast<std::int16_t>((i * 37 % 500) * lines + i % lines + 1 - 32000);
    entries.push_back(e);
  }
  for (int i = 0; i < 25; ++i) {
    vbtx::AnnotationEntry e;
    e.type = vbtx::AnnotationType::marker;
    e.stored_line = static_cast<std::int16_t>(i * 20 * lines + 1 - 32000);
    entries.push_back(e);
  }
  for (auto _ : state) {
    // The flags are set to the same digits again each time.
    auto lost = vbtx::importer::apply_annotation_flags(set.t, parsed.image, entries);
    benchmark::DoNotOptimize(lost.data());
  }
}
BENCHMARK(BM_ApplyAnnotationFlags500Pages)
    ->Unit(benchmark::kMicrosecond)
    ->Name("in-process/ApplyAnnotationFlags500Pages");

void BM_ImportTranscriptFile500Pages(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "vbtx_import_bench";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path file = dir / "transcript.txt";
  vbtx::replace_file(file, transcript_500());
  for (auto _ : state) {
    vbtx::importer::ImportOptions options;
    options.replace = true;  // every iteration converts the same volume again
    auto summary = vbtx::importer::import_transcript_file(file, dir / "out", "BENCH", 1, options);
    benchmark::DoNotOptimize(summary.words);
  }
  state.counters["pages"] = 500;
  fs::remove_all(dir);
}
BENCHMARK(BM_ImportTranscriptFile500Pages)
    ->Unit(benchmark::kMillisecond)
    ->Name("in-process/ImportTranscriptFile500Pages");

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--corpus") {
    vbtx::bench::CorpusShape shape;
    const auto corpus = vbtx::bench::make_corpus(argv[2], shape, 8);
    std::printf("%s\n", corpus.text_directory.c_str());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
