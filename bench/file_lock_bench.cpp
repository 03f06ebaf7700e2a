// What the locks of shared files cost, in-process: taking and releasing the update lock of a
// case file, an add and a removal of a document in a case of 200 documents (each takes the
// lock once), and the shared lock a search takes while it reads the case's document list.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "casefile/case_file.h"
#include "platform/file_lock.h"

namespace {

namespace fs = std::filesystem;

struct CaseOnDisk {
  CaseOnDisk() {
    dir = fs::temp_directory_path() / ("vbtx-lock-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    file = vbtx::RecordFile(dir / "SMITH.CAS", vbtx::case_layout::record_length);
    vbtx::create_case_file(file, "SMITH V. JONES");
    for (int i = 0; i < 200; ++i) vbtx::add_document(file, record("W" + std::to_string(1000 + i)), "SMITH V. JONES");
  }
  ~CaseOnDisk() {
    file.close();
    fs::remove_all(dir);
  }
  static vbtx::DocumentRecord record(const std::string& witness) {
    vbtx::DocumentRecord::Fields f;
    f.name = witness;
    f.witness = witness;
    return vbtx::DocumentRecord::make_new(f);
  }
  fs::path dir;
  vbtx::RecordFile file;
};

void BM_UpdateLockTakeAndRelease(benchmark::State& state) {
  CaseOnDisk c;
  for (auto _ : state) {
    vbtx::FileLock lock(c.file, vbtx::LockRegion::update);
    benchmark::DoNotOptimize(lock.held());
  }
}
BENCHMARK(BM_UpdateLockTakeAndRelease);

void BM_SharedReadLockTakeAndRelease(benchmark::State& state) {
  CaseOnDisk c;
  for (auto _ : state) {
    vbtx::FileLock lock(c.file, vbtx::LockRegion::update, vbtx::LockKind::shared);
    benchmark::DoNotOptimize(lock.held());
  }
}
BENCHMARK(BM_SharedReadLockTakeAndRelease);

// An add in the middle of the case and the removal of the same document: two locked changes.
void BM_AddAndRemoveDocument(benchmark::State& state) {
  CaseOnDisk c;
  const vbtx::DocumentRecord r = CaseOnDisk::record("W1100A");
  for (auto _ : state) {
    const int n = vbtx::add_document(c.file, r, "SMITH V. JONES");
    vbtx::remove_document(c.file, n);
  }
}
BENCHMARK(BM_AddAndRemoveDocument);

}  // namespace

BENCHMARK_MAIN();
