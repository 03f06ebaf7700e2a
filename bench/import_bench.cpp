// Importing a 500-page transcript: converting the text into a document volume, and the whole
// import with the writing of the file set. The target is under 100 ms on one core.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "importer/sample_case.h"
#include "importer/transcript_parser.h"
#include "importer/volume_import.h"
#include "platform/files.h"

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
BENCHMARK(BM_ParseTranscript500Pages)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_ImportTranscriptFile500Pages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
