/*
 * Runs the indexing of a case from the menu with F4 and checks which documents are merged into the
 * master index and its dictionary. Each test starts from two unindexed documents with different
 * words, so the words found in SMITH.DIC tell which document got there. The flag in each document
 * record says whether it is merged, and a later run takes up those still at 0. Failures are raised
 * through options.indexer_fault_hook, which the indexer calls at its stages.
 */
#include <gtest/gtest.h>

#include "casefile/app/case_maintenance_fixture.h"
#include "casefile/app/case_maintenance_texts.h"
#include "platform/files.h"
#include "platform/run_time_error.h"

namespace vbtx {
namespace {

using testing::CaseMaintenanceTest;
using testing::f;
using testing::file_bytes;
using testing::screen_dump;

class IndexingRunTest : public CaseMaintenanceTest {
 protected:
  void two_documents() {
    write_document("DOC1", 1, "ADAMS", {"contract", "exhibit"});
    write_document("DOC2", 1, "BROWN", {"deposition", "witness"});
    make_case();
    add("DOC1");
    add("DOC2");
  }
  // In case order, DOC1 before DOC2: {1, 0} means that the first is merged and the second is not.
  std::vector<int> flags() {
    std::vector<int> out;
    for (const auto& d : documents()) out.push_back(d.master_index_flag());
    return out;
  }
};

TEST_F(IndexingRunTest, TheRunMergesEveryDocumentAndTheIndexMarksGo) {
  two_documents();
  keys.press_extended(f(4));
  keys.then([&] {
    EXPECT_EQ(at(5, 10, 51), "This procedure will index all documents in the case");
    EXPECT_EQ(at(20, 5, 28), " Do you wish to continue  N ");
  });
  keys.press_character('x');  // ignored
  keys.press_character('Y');
  keys.press_extended(f(3));
  keys.then([&] {
    EXPECT_TRUE(row_contains(4, "    B:") || row_contains(4, "   DOC1")) << row(4);
    // The star marks a document not yet indexed, so after the run neither row may show one.
    EXPECT_EQ(row(4).find('*'), std::string::npos) << row(4);
    EXPECT_EQ(row(5).find('*'), std::string::npos) << row(5);
  });
  keys.press_extended(f(10));
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  EXPECT_EQ(flags(), (std::vector<int>{1, 1}));
  EXPECT_TRUE(channels.master_index.is_open() && channels.master_dictionary.is_open());
  EXPECT_GT(block.master_index_header[0], 3.0);
  EXPECT_NE(file_bytes(path("SMITH.DIC")).find("contract"), std::string::npos);
  EXPECT_NE(file_bytes(path("SMITH.DIC")).find("witness"), std::string::npos);
}

// Both answers lead back to the menu, otherwise the second F4 would not bring the question up
// again.
TEST_F(IndexingRunTest, NoOrEscAtTheQuestionIndexesNothing) {
  two_documents();
  keys.press_extended(f(4)).press_character('n');
  keys.press_extended(f(4)).press_character('\x1b');
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008"));
  EXPECT_EQ(flags(), (std::vector<int>{0, 0}));
}

TEST_F(IndexingRunTest, ARunOverAnAllIndexedCaseOnlyAsksAndReturns) {
  two_documents();
  // Both documents are merged before the run, so the bytes taken next are those of a complete
  // index. Answering y must leave them as they are.
  ASSERT_EQ(index_case(directory, "SMITH").indexed, 2);
  const std::string dic = file_bytes(path("SMITH.DIC")), dix = file_bytes(path("SMITH.DIX"));
  keys.press_extended(f(4)).press_character('y');
  keys.then([&] { EXPECT_EQ(at(4, 10, 7), "  SMITH") << screen_dump(screen); });
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008"));
  EXPECT_EQ(file_bytes(path("SMITH.DIC")), dic);
  EXPECT_EQ(file_bytes(path("SMITH.DIX")), dix);
}

TEST_F(IndexingRunTest, AnIndexerFailureKeepsTheFlagZeroAndTheNextRunStartsThere) {
  two_documents();
  int merges = 0;
  options.indexer_fault_hook = [&](IndexerStage stage) {
    // The counter goes up only at this stage, once for each document read, so the first document
    // passes and the second fails.
    if (stage == IndexerStage::document_read && ++merges == 2) throw RunTimeError(err::device_io_error);
  };
  keys.press_extended(f(4)).press_character('Y');
  keys.then([&] {
    EXPECT_TRUE(row_contains(10, "Indexing DOC2 vol 1  doc # 2 ")) << screen_dump(screen);
    EXPECT_EQ(at(20, 22, 24), "*** DO NOT INTERRUPT ***");
    EXPECT_TRUE(row_contains(25, "Unable to")) << row(25);
    EXPECT_EQ(screen.tone_count(), 1);
  });
  // One key acknowledges the message and the menu goes on, unlike the full disk below, which ends
  // the run.
  keys.press_character(' ');
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008")) << screen_dump(screen);
  EXPECT_EQ(flags(), (std::vector<int>{1, 0}));
  EXPECT_TRUE(channels.master_index.is_open());

  options.indexer_fault_hook = {};
  // Flags are {1, 0} here, so DOC2 alone is left to merge.
  keys.press_extended(f(4)).press_character('Y');
  leave();
  EXPECT_EQ(run(), Chain::to("VBTX008"));
  EXPECT_EQ(flags(), (std::vector<int>{1, 1}));
}

TEST_F(IndexingRunTest, AFullDiskGoesToTheErrorReportWhichRemovesTheTemporaryDictionaryAndRestarts) {
  two_documents();
  int merges = 0;
  options.indexer_fault_hook = [&](IndexerStage stage) {
    // The error comes when DOC2's new dictionary is written but has not yet replaced SMITH.DIC,
    // which therefore still holds the words of DOC1 alone.
    if (stage == IndexerStage::new_dictionary_written && ++merges == 2) throw RunTimeError(err::disk_full);
  };
  keys.press_extended(f(4)).press_character('Y');
  keys.then([&] {
    EXPECT_EQ(row(25), centred_message(disk_full_message));
    // A temporary dictionary left by an earlier run is removed by the report as well.
    write_text(new_dictionary_file_name, "stale");
  });
  // The report waits for this key before it removes the file, so the stale one written in the
  // callback is there in time.
  enter();
  EXPECT_EQ(run(), Chain::to("VBTX007")) << screen_dump(screen);
  EXPECT_FALSE(file_exists(path(new_dictionary_file_name)));
  EXPECT_EQ(flags(), (std::vector<int>{1, 0}));
  // What was merged before the full disk is still in the index.
  EXPECT_NE(file_bytes(path("SMITH.DIC")).find("contract"), std::string::npos);
  EXPECT_EQ(file_bytes(path("SMITH.DIC")).find("deposition"), std::string::npos);
}

}  // namespace
}  // namespace vbtx
