// The indexer benchmark: indexes every volume of the synthetic case into an empty master
// index, the indexing run as case maintenance makes it, and prints the wall time, the
// processor time in the program and in the system, and the time per document at the start and
// at the end of the run (a merge must not grow dearer faster than the master dictionary grows).
// Figures are printed, never asserted.
//
// Usage: indexer_bench [--volumes N] [--corpus DIR] [--runs R]
// The corpus is the one the search benchmark uses (bench/corpus-N in the build folder by
// default), made once and kept. With --runs R the run is made R times and the median printed.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "casefile/case_file.h"
#include "casefile/master_index.h"
#include "corpus_generator.h"
#include "indexer/indexer.h"
#include "platform/record_file.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

struct RunFigures {
  double wall_s = 0;
  double user_s = 0;
  double system_s = 0;
  long page_faults = 0;  // minor faults: memory the program touched afresh
  double first_ms = 0;   // mean time per document over the first tenth of the run
  double last_ms = 0;    // ... and over the last tenth
  int indexed = 0;
  int error_code = 0;
};

RunFigures index_once(const vbtx::bench::Corpus& corpus) {
  vbtx::create_master_index(corpus.directory, vbtx::bench::case_id);
  {
    vbtx::RecordFile cases(corpus.directory / (std::string(vbtx::bench::case_id) + vbtx::case_file_extension),
                           vbtx::case_layout::record_length);
    vbtx::clear_master_index_flags(cases);
  }
  std::vector<double> per_document;
  Clock::time_point document_start;
  auto observer = [&](const vbtx::IndexedDocument&, bool finished) {
    if (!finished) {
      document_start = Clock::now();
    } else {
      per_document.push_back(std::chrono::duration<double, std::milli>(Clock::now() - document_start).count());
    }
  };
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  const auto start = Clock::now();
  const auto run = vbtx::index_case(corpus.directory, vbtx::bench::case_id, observer);
  RunFigures f;
  f.wall_s = std::chrono::duration<double>(Clock::now() - start).count();
  getrusage(RUSAGE_SELF, &after);
  f.user_s = seconds(after.ru_utime) - seconds(before.ru_utime);
  f.system_s = seconds(after.ru_stime) - seconds(before.ru_stime);
  f.page_faults = after.ru_minflt - before.ru_minflt;
  f.indexed = run.indexed;
  f.error_code = run.error_code;
  const std::size_t tenth = std::max<std::size_t>(1, per_document.size() / 10);
  if (!per_document.empty()) {
    double a = 0, b = 0;
    for (std::size_t i = 0; i < tenth; ++i) {
      a += per_document[i];
      b += per_document[per_document.size() - 1 - i];
    }
    f.first_ms = a / static_cast<double>(tenth);
    f.last_ms = b / static_cast<double>(tenth);
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  vbtx::bench::CorpusShape shape;
  std::optional<fs::path> corpus_dir;
  int runs = 1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--volumes" && i + 1 < argc) {
      shape.volumes = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--corpus" && i + 1 < argc) {
      corpus_dir = argv[++i];
    } else if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "Usage: indexer_bench [--volumes N] [--corpus DIR] [--runs R]\n");
      return 2;
    }
  }
  if (!corpus_dir) corpus_dir = fs::path(VBTX_BINARY_DIR) / "bench" / ("corpus-" + std::to_string(shape.volumes));

  try {
    std::printf("Indexer benchmark: %d volumes of %d pages x %d lines, corpus in %s\n", shape.volumes, shape.pages,
                shape.lines_per_page, corpus_dir->c_str());
    const auto start = Clock::now();
    const auto corpus = vbtx::bench::make_corpus(*corpus_dir, shape);
    std::printf("corpus %s in %.1f s\n", corpus.generated ? "generated" : "kept from an earlier run",
                std::chrono::duration<double>(Clock::now() - start).count());
    std::vector<RunFigures> all;
    for (int r = 0; r < runs; ++r) all.push_back(index_once(corpus));
    std::sort(all.begin(), all.end(), [](const RunFigures& a, const RunFigures& b) { return a.wall_s < b.wall_s; });
    const RunFigures& f = all[all.size() / 2];
    const auto dic_size = fs::file_size(vbtx::master_dictionary_path(corpus.directory, vbtx::bench::case_id));
    const auto dix_size = fs::file_size(vbtx::master_index_path(corpus.directory, vbtx::bench::case_id));
    std::printf(
        "indexing all volumes from an empty index: %.2f s (target < 10 s; median of %d), "
        "%.2f s in the program, %.2f s in the system, %ld page faults\n",
        f.wall_s, runs, f.user_s, f.system_s, f.page_faults);
    std::printf("per document: %.2f ms over the first tenth, %.2f ms over the last tenth\n", f.first_ms, f.last_ms);
    std::printf("%d documents indexed, error code %d; .DIC %ju bytes, .DIX %ju bytes\n", f.indexed, f.error_code,
                static_cast<std::uintmax_t>(dic_size), static_cast<std::uintmax_t>(dix_size));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "indexer_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
