// The in-process search benchmark: on a synthetic case of 1000 volumes it times, inside this
// process (search_keyword with the scope built before the clock starts; bench/search_processes.sh
// times whole `vbtx search` processes against SQLite FTS5 and ripgrep),
//   1. a rare exact word (in about 6 % of the volumes), every document selected, with the
//      master case index;
//   2. a prefix word found on every page, 25 volumes selected;
//   3. a phrase of two frequent words over 100 volumes;
//   4. indexing all volumes into an empty master index;
// and runs ripgrep over the exported text of the same volumes for queries 1 and 2, printing
// the ratio of the two times. Figures are printed, never asserted.
//
// Usage: search_bench [--volumes N] [--corpus DIR] [--keep-index]
// --keep-index uses the master index of the last run instead of indexing again.
// The corpus is kept in DIR (default: bench/corpus-N in the build folder) for the next run.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "casefile/case_file.h"
#include "casefile/master_index.h"
#include "corpus_generator.h"
#include "indexer/indexer.h"
#include "platform/record_file.h"
#include "viewer/search.h"
#include "viewer/search_scope.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The median of `runs` timings of `work`, in milliseconds.
double median_ms(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    work();
    times.push_back(milliseconds_since(start));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

std::optional<fs::path> find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t from = 0;
  while (from <= dirs.size()) {
    std::size_t colon = dirs.find(':', from);
    if (colon == std::string::npos) colon = dirs.size();
    fs::path candidate = fs::path(dirs.substr(from, colon - from)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    from = colon + 1;
  }
  return std::nullopt;
}

// Runs a program with an argument vector (no shell), its output into `output`; returns its
// exit status, or -1 when it could not be started.
int run_program(const fs::path& program, const std::vector<std::string>& args, const fs::path& output) {
  std::vector<char*> argv;
  std::string name = program.string();
  argv.push_back(name.data());
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, name.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

long count_lines(const fs::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return 0;
  long lines = 0;
  for (int c; (c = std::fgetc(f)) != EOF;)
    if (c == '\n') ++lines;
  std::fclose(f);
  return lines;
}

vbtx::SearchScope first_documents(const vbtx::SearchScope& all, int n) {
  vbtx::SearchScope scope = all;
  scope.documents.resize(static_cast<std::size_t>(std::min<int>(n, static_cast<int>(all.documents.size()))));
  return scope;
}

struct QueryResult {
  double ms = 0;
  int hits = 0;
  bool cut = false;
  vbtx::SearchReport report;
};

QueryResult time_query(const std::string& text, const vbtx::SearchScope& scope, int runs) {
  QueryResult r;
  vbtx::KeywordEntry entry;
  entry.text = text;
  r.ms = median_ms(runs, [&] { r.report = vbtx::search_keyword(entry, scope); });
  r.hits = entry.hit_count();
  r.cut = entry.cut_mark;
  return r;
}

void print_query(const char* title, const std::string& text, const QueryResult& r, double target_ms) {
  std::printf("%-44s %-22s %8.3f ms  (target < %g ms)  %5d%s hits, %d documents opened, %d skipped%s\n", title,
              ("'" + text + "'").c_str(), r.ms, target_ms, r.hits, r.cut ? "+" : " ", r.report.documents_searched,
              r.report.documents_skipped, r.report.used_master_index ? ", master index used" : "");
}

}  // namespace

int main(int argc, char** argv) {
  vbtx::bench::CorpusShape shape;
  std::optional<fs::path> corpus_dir;
  bool keep_index = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--volumes" && i + 1 < argc) {
      shape.volumes = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--keep-index") {
      keep_index = true;
    } else if (a == "--corpus" && i + 1 < argc) {
      corpus_dir = argv[++i];
    } else {
      std::fprintf(stderr, "Usage: search_bench [--volumes N] [--corpus DIR] [--keep-index]\n");
      return 2;
    }
  }
  if (!corpus_dir) corpus_dir = fs::path(VBTX_BINARY_DIR) / "bench" / ("corpus-" + std::to_string(shape.volumes));

  try {
    std::printf(
        "In-process search benchmark (search_keyword, scope built before the clock starts): %d volumes of %d pages x "
        "%d lines, corpus in %s\n",
        shape.volumes, shape.pages, shape.lines_per_page, corpus_dir->c_str());
    auto start = Clock::now();
    auto corpus = vbtx::bench::make_corpus(*corpus_dir, shape);
    std::printf("corpus %s in %.1f s\n", corpus.generated ? "generated" : "kept from an earlier run",
                milliseconds_since(start) / 1000);

    // 4. Indexing every volume from an empty master index.
    if (!keep_index || corpus.generated) {
      vbtx::create_master_index(corpus.directory, vbtx::bench::case_id);
      {
        vbtx::RecordFile cases(corpus.directory / (std::string(vbtx::bench::case_id) + vbtx::case_file_extension),
                               vbtx::case_layout::record_length);
        vbtx::clear_master_index_flags(cases);
      }
      start = Clock::now();
      auto run = vbtx::index_case(corpus.directory, vbtx::bench::case_id);
      double index_s = milliseconds_since(start) / 1000;
      auto dic_size = fs::file_size(vbtx::master_dictionary_path(corpus.directory, vbtx::bench::case_id));
      auto dix_size = fs::file_size(vbtx::master_index_path(corpus.directory, vbtx::bench::case_id));
      std::printf(
          "%-44s %8.2f s   (target < 10 s)  %d documents indexed, error code %d; .DIC %ju bytes, .DIX %ju bytes\n",
          "indexing all volumes from an empty index", index_s, run.indexed, run.error_code,
          static_cast<std::uintmax_t>(dic_size), static_cast<std::uintmax_t>(dix_size));
    }
    auto all = vbtx::case_search_scope(corpus.directory, vbtx::bench::case_id);
    auto no_index = all;
    no_index.master_dictionary.clear();
    no_index.master_index.clear();
    const std::string phrase = corpus.frequent_1 + " " + corpus.frequent_2;
    const std::string prefix = std::string(vbtx::bench::page_prefix) + "*";

    auto q1 = time_query(vbtx::bench::rare_word, all, 21);
    print_query("1. rare exact word, all selected, index on", vbtx::bench::rare_word, q1, 5);
    auto q1_off = time_query(vbtx::bench::rare_word, no_index, 3);
    print_query("   the same with the index off", vbtx::bench::rare_word, q1_off, 5);
    auto q2 = time_query(prefix, first_documents(all, 25), 21);
    print_query("2. prefix on every page, 25 selected", prefix, q2, 5);
    auto q3 = time_query(phrase, first_documents(all, 100), 11);
    print_query("3. phrase of two frequent words, 100 sel.", phrase, q3, 20);

    auto rg = find_program("rg");
    if (!rg) {
      std::printf("ripgrep (rg) is not installed: no comparison\n");
      return 0;
    }
    const fs::path out = corpus.directory / "rg-output.txt";
    std::vector<std::string> rare_args = {"-n", "-i", "-w", vbtx::bench::rare_word, corpus.text_directory.string()};
    std::vector<std::string> prefix_args = {"-n", "-i", "-w", std::string(vbtx::bench::page_prefix) + "\\w*"};
    for (int i = 0; i < std::min(25, corpus.volumes); ++i)
      prefix_args.push_back(vbtx::bench::volume_text_path(corpus, i).string());
    int status = 0;
    double rg1 = median_ms(5, [&] { status = run_program(*rg, rare_args, out); });
    long rg1_lines = count_lines(out);
    double rg2 = median_ms(5, [&] { status = run_program(*rg, prefix_args, out); });
    long rg2_lines = count_lines(out);
    std::printf(
        "%-44s %8.3f ms  %ld lines; in-process ours / ripgrep process = %.4f (not a like-for-like figure: see "
        "search_processes.sh)\n",
        "ripgrep, query 1 over the exported text", rg1, rg1_lines, q1.ms / rg1);
    std::printf("%-44s %8.3f ms  %ld lines; in-process ours / ripgrep process = %.4f\n",
                "ripgrep, query 2 over the 25 volumes", rg2, rg2_lines, q2.ms / rg2);
    (void)status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "search_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
