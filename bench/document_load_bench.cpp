// Loading a document: opening the file set of a full-size volume (the dictionary, the .X
// header and page table, the .T and .E files), as the viewer does each time it changes
// document. Also reading a page and an occurrence chain of that volume.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "viewer/document_image.h"
#include "viewer/document_set.h"
#include "viewer/document_writer.h"

namespace {

// A volume of 500 pages of 25 lines, 10 tokens a line, and 6000 dictionary words.
struct BenchVolume {
  std::filesystem::path dir;
  BenchVolume() {
    dir = std::filesystem::temp_directory_path() / ("vbtx-docload-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    vbtx::DocumentImage image;
    image.witness = "BENCH, WITNESS";
    image.date = "01/01/99";
    image.lines_per_page = 25;
    image.first_page = 1;
    for (int i = 0; i < 6000; ++i) image.words.push_back("w" + std::to_string(i));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> word(131, 130 + 6000);
    for (int p = 0; p < 500; ++p) {
      vbtx::ImagePage page;
      for (int l = 1; l <= 25; ++l) {
        page.add_line(true, l);
        for (int t = 0; t < 10; ++t) page.add_token({word(random), t % 3});
      }
      image.pages.push_back(page);
    }
    vbtx::write_document_set(image, dir, "BENCH", 1);
  }
  ~BenchVolume() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

BenchVolume& volume() {
  static BenchVolume v;
  return v;
}

void BM_load_document(benchmark::State& state) {
  const auto base = volume().dir / "BENCH";
  for (auto _ : state) {
    vbtx::Document doc = vbtx::Document::open(base, 1);
    benchmark::DoNotOptimize(doc.header().page_count());
  }
}
BENCHMARK(BM_load_document)->Unit(benchmark::kMicrosecond);

void BM_read_page(benchmark::State& state) {
  const vbtx::Document doc = vbtx::Document::open(volume().dir / "BENCH", 1);
  int page = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(doc.read_page(page).lines.size());
    page = page % 500 + 1;
  }
}
BENCHMARK(BM_read_page)->Unit(benchmark::kMicrosecond);

void BM_read_occurrences(benchmark::State& state) {
  const vbtx::Document doc = vbtx::Document::open(volume().dir / "BENCH", 1);
  int word = 431;
  for (auto _ : state) {
    benchmark::DoNotOptimize(doc.read_occurrences(word).lines.size());
    word = word >= 6130 ? 431 : word + 1;
  }
}
BENCHMARK(BM_read_occurrences)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
