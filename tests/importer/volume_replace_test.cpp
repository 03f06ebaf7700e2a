// Converting a volume again with replace: the user's annotation file is never written, the
// new text gets its line flags and page markers from it, the cases that hold the volume stop
// trusting the master index for it, and a stop or a full disk at any step leaves the old
// volume or the new one, whole, with its annotations.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "casefile/case_file.h"
#include "casesetup/case_setup.h"
#include "importer/annotated_volume.h"
#include "importer/document_export.h"
#include "importer/stopped_import.h"
#include "importer/volume_import.h"
#include "platform/file_faults.h"
#include "platform/files.h"
#include "platform/run_time_error.h"
#include "viewer/annotation_file.h"

namespace vbtx::importer {
namespace {

namespace fs = std::filesystem;

using testing::new_text;
using testing::old_text;
using testing::stored;

class ReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vbtx_replace_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    make_old_volume();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // DOC1 volume 1 converted from old_text, with a note and a cross-reference on page 1 line
  // 2, an issue on page 2 line 3 and a marker on page 2, held by the indexed case REAL.
  void make_old_volume() {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    import_transcript_text(old_text, dir_, "DOC1", 1, options());
    {
      AnnotationFile e(dir_ / "DOC1.E1");
      ASSERT_EQ(e.add_annotation(stored(2), AnnotationType::note, "kept note"), AnnotationOutcome::done);
      ASSERT_EQ(e.add_annotation(stored(2), AnnotationType::cross_reference, "see p. 2"), AnnotationOutcome::done);
      ASSERT_EQ(e.add_annotation(stored(6), AnnotationType::issue, "ALIBI"), AnnotationOutcome::done);
      ASSERT_EQ(e.add_annotation(stored(4), AnnotationType::marker, ""), AnnotationOutcome::done);
    }
    ASSERT_EQ(establish_case(dir_, "REAL", "Real v. Test").outcome, EstablishOutcome::created);
    ASSERT_EQ(add_document_to_case(dir_, "REAL", "DOC1", 1).outcome, AddOutcome::added);
    RecordFile cas(dir_ / "REAL.CAS", case_layout::record_length);
    mark_indexed(cas, 1);
    old_annotations_ = read_file(dir_ / "DOC1.E1");
    old_export_ = exported();
  }

  ImportOptions options(bool replace = false) const {
    ImportOptions o;
    o.replace = replace;
    o.program_directory = dir_;
    o.witness = "MARTA DVORAK";
    return o;
  }

  std::string exported() const {
    std::ostringstream out;
    export_document(dir_ / "DOC1", 1, out);
    return out.str();
  }

  DocumentRecord case_record() const { return testing::case_record(dir_); }
  std::vector<std::string> leftovers() const { return testing::leftovers(dir_); }

  std::vector<std::string> flags_and_markers() const { return testing::flags_and_markers(dir_ / "DOC1.T1"); }

  fs::path dir_;
  std::string old_annotations_, old_export_;
};

TEST_F(ReplaceTest, AnnotationFileStaysAndItsEntriesSetTheNewFlagsAndMarkers) {
  struct stat before {};
  ASSERT_EQ(::stat((dir_ / "DOC1.E1").c_str(), &before), 0);
  ImportSummary s = import_transcript_text(new_text, dir_, "DOC1", 1, options(true));
  struct stat after {};
  ASSERT_EQ(::stat((dir_ / "DOC1.E1").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the annotation file was replaced";
  EXPECT_EQ(read_file(dir_ / "DOC1.E1"), old_annotations_);
  EXPECT_NE(exported().find("Omega"), std::string::npos);
  // Note (4) + cross-reference (1) on page 1 line 2; the marker of page 2.
  EXPECT_EQ(flags_and_markers(), (std::vector<std::string>{"1:2=5", "2:M"}));
  // Page 2 lost its line 3: the issue stays in the file and is reported.
  ASSERT_EQ(s.lost_annotations.size(), 1u);
  EXPECT_EQ(s.lost_annotations[0].type, AnnotationType::issue);
  EXPECT_EQ(s.lost_annotations[0].page, 2);
  EXPECT_EQ(s.lost_annotations[0].line, 3);
  EXPECT_TRUE(AnnotationFile(dir_ / "DOC1.E1").find_annotation(stored(6), AnnotationType::issue).found());
  EXPECT_TRUE(leftovers().empty());
}

TEST_F(ReplaceTest, CasesHoldingTheVolumeLoseTheirIndexedFlagAndGetTheNewPages) {
  ASSERT_EQ(case_record().master_index_flag(), 1);
  ImportSummary s = import_transcript_text(new_text, dir_, "DOC1", 1, options(true));
  EXPECT_EQ(s.cases, (std::vector<std::string>{"REAL"}));
  const DocumentRecord r = case_record();
  EXPECT_EQ(r.master_index_flag(), 0);
  EXPECT_EQ(r.first_page(), 1);
  EXPECT_EQ(r.last_page(), 3);
  EXPECT_EQ(r.last_page_text(), "   3");  // the listing shows the text
  // A fresh volume that no case holds names none.
  EXPECT_TRUE(import_transcript_text(new_text, dir_, "DOC2", 1, options(true)).cases.empty());
}

// Stops the import at each of its file steps in turn (a child process that ends itself
// there, as a kill would), then lets the next import's recovery run: the volume must be the
// old one or the new one, whole, with the same annotation file, and a new one is never
// marked indexed.
TEST_F(ReplaceTest, AStopAtEveryStepLeavesTheOldOrTheNewVolume) {
  int completed_at = 0;
  int saw_old = 0, saw_new = 0;
  for (int stop = 1; stop < 100 && completed_at == 0; ++stop) {
    make_old_volume();
    const int status = run_import_stopped_at(stop, [&](const FileFaultHook& hook) {
      import_transcript_text(new_text, dir_, "DOC1", 1, options(true), hook);
      return true;
    });
    ASSERT_NE(status, -1);
    ASSERT_NE(status, 4) << "the import failed at step " << stop;
    if (status == 0) completed_at = stop;
    recover_interrupted_import(dir_, "DOC1", 1, dir_);
    const std::string now = exported();
    EXPECT_EQ(read_file(dir_ / "DOC1.E1"), old_annotations_) << "step " << stop;
    EXPECT_TRUE(leftovers().empty()) << "step " << stop;
    if (now == old_export_) {
      ++saw_old;
    } else {
      ++saw_new;
      EXPECT_NE(now.find("Omega seven"), std::string::npos) << "step " << stop << ": a mixed volume\n" << now;
      EXPECT_EQ(flags_and_markers(), (std::vector<std::string>{"1:2=5", "2:M"})) << "step " << stop;
      EXPECT_EQ(case_record().master_index_flag(), 0) << "step " << stop;
      EXPECT_EQ(case_record().last_page(), 3) << "step " << stop;
    }
  }
  EXPECT_GT(completed_at, 10) << "the import has fewer steps than expected";
  EXPECT_GT(saw_old, 0);
  EXPECT_GT(saw_new, 1);
}

// A power cut at each changing file call of the import (the platform's fault injection: the
// call and all later ones do nothing, and whatever was not yet durable is lost), then the
// recovery of the next import: the old volume or the new one, whole, with its annotations.
TEST_F(ReplaceTest, APowerCutAtEveryFileCallLeavesTheOldOrTheNewVolume) {
  long calls = 0;
  {
    make_old_volume();
    FaultInjection count = FaultInjection::count_calls();
    import_transcript_text(new_text, dir_, "DOC1", 1, options(true));
    calls = count.calls();
  }
  ASSERT_GT(calls, 10);
  int saw_old = 0, saw_new = 0;
  for (long k = 1; k <= calls; ++k) {
    make_old_volume();
    {
      FaultInjection crash = FaultInjection::crash_at(k);
      EXPECT_THROW(import_transcript_text(new_text, dir_, "DOC1", 1, options(true)), InjectedCrash) << "call " << k;
      crash.lose_unsynced_data();
    }
    recover_interrupted_import(dir_, "DOC1", 1, dir_);
    const std::string now = exported();
    EXPECT_EQ(read_file(dir_ / "DOC1.E1"), old_annotations_) << "call " << k;
    EXPECT_TRUE(leftovers().empty()) << "call " << k;
    if (now == old_export_) {
      ++saw_old;
      continue;
    }
    ++saw_new;
    EXPECT_NE(now.find("Omega seven"), std::string::npos) << "call " << k << ": a mixed volume\n" << now;
    EXPECT_EQ(flags_and_markers(), (std::vector<std::string>{"1:2=5", "2:M"})) << "call " << k;
    EXPECT_EQ(case_record().master_index_flag(), 0) << "call " << k;
    EXPECT_EQ(case_record().last_page(), 3) << "call " << k;
  }
  EXPECT_GT(saw_old, 0);
  EXPECT_GT(saw_new, 0);
}

// A full disk at each changing file call: the message says whether the old volume is still
// in place; a failure after the new files were complete is finished by the next import.
TEST_F(ReplaceTest, AFullDiskAtEveryFileCallIsReportedAndLosesNothing) {
  bool completed = false;
  for (long k = 1; k < 200 && !completed; ++k) {
    make_old_volume();
    bool failed_after_new_files = false;
    {
      FaultInjection full = FaultInjection::fail_at(k, ENOSPC);
      try {
        import_transcript_text(new_text, dir_, "DOC1", 1, options(true));
        completed = !full.fired();
      } catch (const VolumeNotWritten& e) {
        const std::string message = e.what();
        if (e.replaced_nothing()) {
          EXPECT_NE(message.find("Nothing was replaced: DOC1 volume 1 is as it was, with its annotations."),
                    std::string::npos)
              << message;
        } else {
          EXPECT_NE(message.find("Import it again to finish"), std::string::npos) << message;
          failed_after_new_files = true;
        }
      }
    }
    if (failed_after_new_files) {
      import_transcript_text(new_text, dir_, "DOC1", 1, options(true));
      EXPECT_NE(exported().find("Omega seven"), std::string::npos) << "call " << k;
    } else if (!completed && exported() != old_export_) {
      // The failure came after the last step that matters (the journal's removal).
      EXPECT_NE(exported().find("Omega seven"), std::string::npos) << "call " << k;
    }
    EXPECT_EQ(read_file(dir_ / "DOC1.E1"), old_annotations_) << "call " << k;
  }
  EXPECT_TRUE(completed);
}

}  // namespace
}  // namespace vbtx::importer
