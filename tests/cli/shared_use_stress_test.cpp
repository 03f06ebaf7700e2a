// Many programs on one case at once: `vbtx case add` eight at a time, indexing runs, searches,
// removals and annotation adds in other processes, all while the others run. Afterwards
// nothing is lost: every document is in the case once with its own serial, every document
// flagged indexed has its postings, every annotation whose add was confirmed is there, and
// every search made meanwhile found all the hits.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "casefile/case_file.h"
#include "casefile/master_index.h"
#include "casefile/master_index_lock.h"
#include "cli/vbtx_runner.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "support/child_process.h"
#include "support/indexer_test_fixture.h"
#include "viewer/annotation_file.h"
#include "viewer/document_writer.h"

namespace vbtx {
namespace {

using testing::ChildProcess;
using testing::CommandDirectory;
using testing::CommandRun;

std::string name_of(int i) {
  std::string n = std::to_string(i);
  return "D" + std::string(2 - std::min<std::size_t>(2, n.size()), '0') + n;
}

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(SharedUseStressTest, ParallelAddsRemovalsIndexingRunsSearchesAndAnnotationsLoseNothing) {
  constexpr int early = 6;    // in the case before the others start; they hold "apple"
  constexpr int added = 40;   // added meanwhile by `vbtx case add`, 8 at a time; "pear"
  constexpr int removed = 8;  // of those, removed meanwhile by another program
  constexpr int annotators = 2, annotations_each = 40;
  CommandDirectory dir, io;
  auto vbtx = [&](const std::vector<std::string>& args) {
    CommandDirectory own_io;  // each process its own output files
    return testing::run_vbtx(dir.path(), args, own_io.path());
  };
  ASSERT_EQ(vbtx({"case", "new", "SMITH", "SMITH V. JONES"}).status, 0);
  for (int i = 0; i < early + added; ++i) {
    const std::string n = name_of(i);
    write_document_set(testing::image_with_words("W" + n, {i < early ? "apple" : "pear", "only" + lower(n)}),
                       dir.path(), n, 1);
  }
  for (int i = 0; i < early; ++i) ASSERT_EQ(vbtx({"case", "add", "SMITH", name_of(i), "1"}).status, 0);
  ASSERT_EQ(vbtx({"index", "SMITH"}).status, 0);

  // Two viewers of document D00 adding annotations, each in a process of its own, each with
  // the file open from the start.
  std::vector<std::unique_ptr<ChildProcess>> viewers;
  for (int v = 0; v < annotators; ++v) {
    viewers.push_back(std::make_unique<ChildProcess>([&, v](const auto& ready_then_wait) {
      AnnotationFile file(dir / "D00.E1");
      ready_then_wait();
      std::string confirmed;
      for (int k = 0; k < annotations_each; ++k) {
        const auto line = static_cast<std::int16_t>(-31999 + v * 1000 + k);
        if (file.add_annotation(line, AnnotationType::note, "note " + std::to_string(v) + "/" + std::to_string(k)) ==
            AnnotationOutcome::done)
          confirmed += std::to_string(line) + "\n";
      }
      std::ofstream(dir / ("CONFIRM" + std::to_string(v))) << confirmed;
      return 0;
    }));
    ASSERT_TRUE(viewers.back()->wait_ready());
  }

  std::atomic<int> adds_failed{0}, searches_wrong{0}, searches_done{0}, runs_done{0};
  std::atomic<bool> adding{true};
  std::mutex log_mutex;
  std::vector<std::string> log;
  std::vector<std::thread> threads;
  for (auto& v : viewers) v->resume();
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = early + t; i < early + added; i += 8) {
        const CommandRun r = vbtx({"case", "add", "SMITH", name_of(i), "1"});
        if (r.status != 0) {
          ++adds_failed;
          std::lock_guard<std::mutex> g(log_mutex);
          log.push_back(name_of(i) + ": " + r.err);
        }
      }
    });
  }
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&] {
      while (adding) {
        const CommandRun r = vbtx({"index", "SMITH"});
        // A run that finds another one under way is refused; every other run ends well.
        if (r.status != 0 && r.err.find("is being updated at another station") == std::string::npos) {
          std::lock_guard<std::mutex> g(log_mutex);
          log.push_back("index: " + r.err);
        }
        ++runs_done;
      }
    });
  }
  threads.emplace_back([&] {
    while (adding) {
      const CommandRun r = vbtx({"search", "SMITH", "apple"});
      const auto lines = r.lines();
      if (r.status != 0 || lines.empty() || lines.back() != std::to_string(early) + " hits") {
        ++searches_wrong;
        std::lock_guard<std::mutex> g(log_mutex);
        log.push_back("search: " + r.out + r.err);
      }
      ++searches_done;
    }
  });
  // Another program removes some of the new documents as soon as they are in the case.
  std::set<std::string> removed_names;
  std::thread remover([&] {
    RecordFile file(dir / "SMITH.CAS", case_layout::record_length);
    for (int i = early; static_cast<int>(removed_names.size()) < removed && i < early + added; i += 5) {
      const std::string wanted = name_of(i);
      for (int tries = 0; tries < 2000; ++tries) {
        int serial = 0;
        for (int d = 1; d <= read_case_header(file).document_count() && serial == 0; ++d) {
          const DocumentRecord r = read_document(file, d);
          if (r.name() == wanted) serial = r.serial();
        }
        if (serial != 0 && remove_document_with_serial(file, serial) != 0) {
          removed_names.insert(wanted);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
  });
  for (int t = 0; t < 8; ++t) threads[static_cast<std::size_t>(t)].join();
  remover.join();
  adding = false;
  for (std::size_t t = 8; t < threads.size(); ++t) threads[t].join();
  for (auto& v : viewers) EXPECT_EQ(v->wait(), 0);
  for (const auto& line : log) ADD_FAILURE() << line;
  EXPECT_EQ(adds_failed, 0);
  EXPECT_EQ(searches_wrong, 0) << "of " << searches_done << " searches";
  EXPECT_GT(runs_done, 0);
  ASSERT_EQ(static_cast<int>(removed_names.size()), removed);

  // Every document once, with serials never handed out twice.
  RecordFile file(dir / "SMITH.CAS", case_layout::record_length, RecordFile::Mode::input);
  const CaseHeader header = read_case_header(file);
  EXPECT_EQ(header.next_serial(), early + added + 1);
  std::map<std::string, int> names;
  std::set<int> serials;
  std::vector<DocumentRecord> records;
  for (int d = 1; d <= header.document_count(); ++d) {
    records.push_back(read_document(file, d));
    ++names[records.back().name()];
    EXPECT_TRUE(serials.insert(records.back().serial()).second) << "serial " << records.back().serial();
  }
  for (int i = 0; i < early + added; ++i) {
    const int expected = removed_names.count(name_of(i)) ? 0 : 1;
    EXPECT_EQ(names[name_of(i)], expected) << name_of(i);
  }
  EXPECT_EQ(header.document_count(), early + added - removed);

  // Every document flagged indexed has its postings in the master index.
  RecordFile dictionary(dir / "SMITH.DIC", master_index_layout::block_length, RecordFile::Mode::input);
  RecordFile index(dir / "SMITH.DIX", master_index_layout::record_length, RecordFile::Mode::input);
  MasterIndexReader reader(dictionary, index, read_master_index_header(index));
  int flagged = 0;
  for (const auto& r : records) {
    if (r.master_index_flag() != 1) continue;
    ++flagged;
    const auto first = reader.find_word("only" + lower(r.name()));
    ASSERT_TRUE(first.has_value()) << r.name();
    const auto postings = reader.postings(*first);
    EXPECT_TRUE(std::any_of(postings.begin(), postings.end(), [&](const Posting& p) { return p.serial == r.serial(); }))
        << r.name();
  }
  EXPECT_GE(flagged, early);

  // A last run merges the rest; a search then finds every new document still in the case.
  ASSERT_EQ(vbtx({"index", "SMITH"}).status, 0);
  const CommandRun pears = vbtx({"search", "SMITH", "pear"});
  ASSERT_FALSE(pears.lines().empty());
  EXPECT_EQ(pears.lines().back(), std::to_string(added - removed) + " hits");

  // Every annotation whose add was confirmed is in the file.
  AnnotationFile annotations(dir / "D00.E1");
  std::set<int> present;
  for (const auto& e : annotations.list_annotations(AnnotationType::note)) present.insert(e.stored_line);
  int confirmed = 0;
  for (int v = 0; v < annotators; ++v) {
    for (const auto& line : read_text_lines(dir / ("CONFIRM" + std::to_string(v)))) {
      ++confirmed;
      EXPECT_TRUE(present.count(std::stoi(line))) << "annotation of line " << line;
    }
  }
  EXPECT_EQ(confirmed, annotators * annotations_each);
}

TEST(SharedUseTest, AnIndexingRunFromTheCommandLineIsRefusedWhileAnotherHoldsTheMasterIndex) {
  CommandDirectory dir, io;
  auto vbtx = [&](const std::vector<std::string>& args) { return testing::run_vbtx(dir.path(), args, io.path()); };
  ASSERT_EQ(vbtx({"case", "new", "SMITH", "SMITH V. JONES"}).status, 0);
  write_document_set(testing::image_with_words("ADAMS", {"apple"}), dir.path(), "ADAMS", 1);
  ASSERT_EQ(vbtx({"case", "add", "SMITH", "ADAMS", "1"}).status, 0);
  ChildProcess other([&](const auto& ready_then_wait) {
    const auto hold = MasterIndexHold::try_take(dir / "SMITH.DIX");
    if (!hold) return 1;
    ready_then_wait();
    return 0;
  });
  ASSERT_TRUE(other.wait_ready());
  const CommandRun refused = vbtx({"index", "SMITH"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "vbtx index: The master index of SMITH is being updated at another station.\n");
  other.resume();
  EXPECT_EQ(other.wait(), 0);
  const CommandRun run = vbtx({"index", "SMITH"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.lines().back(), "1 documents indexed.");
}

}  // namespace
}  // namespace vbtx
