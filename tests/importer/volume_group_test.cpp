// Converting many volumes of one folder together, as `vbtx import FILE...` does: the new files
// are written without a sync and a group of volumes is put in place with one sync of the file
// system and two of the folder (commit_volumes). A stop, a power cut or a full disk at any step
// must still leave each volume its old self (a new volume: none) or its new self, whole, with
// its annotation file, and tell each volume which.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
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
using testing::flags_and_markers;
using testing::new_text;
using testing::old_text;
using testing::stored;

// The volumes of the group, each a kind of its own.
struct Volume {
  const char* name;
  bool exists;   // an old volume is replaced
  bool user_e;   // an annotation file is there (the user's; never written)
  bool in_case;  // held by the indexed case REAL
};
constexpr std::array<Volume, 4> volumes = {{
    {"DOC1", true, true, true},     // annotated, in an indexed case
    {"DOC2", true, true, false},    // annotated, in no case
    {"DOC3", false, false, false},  // a new volume
    {"DOC4", false, true, false},   // new, but the user's annotation file of that name is there
}};

// What a volume is after the import and the recovery of the next one.
enum class State { old, none, new_one };

class VolumeGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vbtx_group_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path file(const Volume& v, char kind) const { return dir_ / (std::string(v.name) + "." + kind + "1"); }

  // The fixture and the checks need no host syncs (while an injection counts calls the host
  // is not asked to sync), which keeps the sweeps quick.
  void make_volumes() {
    const FaultInjection no_host_syncs = FaultInjection::count_calls();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const Volume& v : volumes) {
      if (!v.exists && !v.user_e) continue;
      import_transcript_text(old_text, dir_, v.name, 1, options(false));
      if (v.user_e) {
        AnnotationFile e(file(v, 'E'));
        ASSERT_EQ(e.add_annotation(stored(2), AnnotationType::note, "kept note"), AnnotationOutcome::done);
        ASSERT_EQ(e.add_annotation(stored(2), AnnotationType::cross_reference, "see p. 2"), AnnotationOutcome::done);
        ASSERT_EQ(e.add_annotation(stored(4), AnnotationType::marker, ""), AnnotationOutcome::done);
      } else {
        fs::remove(file(v, 'E'));
      }
      if (!v.exists)
        for (char kind : {'X', 'T', 'D'}) fs::remove(file(v, kind));
    }
    ASSERT_EQ(establish_case(dir_, "REAL", "Real v. Test").outcome, EstablishOutcome::created);
    ASSERT_EQ(add_document_to_case(dir_, "REAL", "DOC1", 1).outcome, AddOutcome::added);
    RecordFile cas(dir_ / "REAL.CAS", case_layout::record_length);
    mark_indexed(cas, 1);
    for (std::size_t k = 0; k < volumes.size(); ++k) {
      old_e_[k] = volumes[k].user_e ? read_file(file(volumes[k], 'E')) : "";
      old_export_[k] = volumes[k].exists ? exported(volumes[k]) : "";
    }
  }

  ImportOptions options(bool defer) const {
    ImportOptions o;
    o.replace = true;
    o.defer_commit = defer;
    o.program_directory = dir_;
    return o;
  }

  std::string exported(const Volume& v) const {
    std::ostringstream out;
    export_document(dir_ / v.name, 1, out);
    return out.str();
  }

  // Imports the new text into every volume, together (deferred) or one by one. Returns each
  // volume's failure, if it had one.
  std::array<std::optional<VolumeNotWritten>, 4> import_all(bool together, const FileFaultHook& hook = {}) {
    std::array<std::optional<VolumeNotWritten>, 4> failures;
    const FileSystemSync file_system(dir_);
    std::vector<PendingVolume> group;
    std::vector<std::size_t> of;
    for (std::size_t k = 0; k < volumes.size(); ++k) {
      try {
        ImportSummary s = import_transcript_text(new_text, dir_, volumes[k].name, 1, options(together), hook);
        if (together) {
          EXPECT_TRUE(s.pending.has_value());
          group.push_back(std::move(*s.pending));
          of.push_back(k);
        }
      } catch (const VolumeNotWritten& e) {
        failures[k] = e;
      }
    }
    commit_volumes(group, dir_, &file_system, hook);
    for (std::size_t g = 0; g < group.size(); ++g) failures[of[g]] = group[g].failure;
    return failures;
  }

  void recover_all() {
    for (const Volume& v : volumes) recover_interrupted_import(dir_, v.name, 1, dir_);
  }

  DocumentRecord case_record() const { return testing::case_record(dir_); }
  std::vector<std::string> leftovers() const { return testing::leftovers(dir_); }

  // The state of volume k, checked to be whole: the old one, none (for a new one) or the new
  // one with its annotations, and the user's annotation file as it was.
  State state_of(std::size_t k, const std::string& where) {
    const Volume& v = volumes[k];
    SCOPED_TRACE(std::string(v.name) + " " + where);
    if (v.user_e) {
      EXPECT_EQ(read_file(file(v, 'E')), old_e_[k]);
    }
    if (!file_exists(file(v, 'X'))) {
      EXPECT_FALSE(v.exists) << "the old volume is gone";
      return State::none;
    }
    const std::string now = exported(v);
    if (v.exists && now == old_export_[k]) return State::old;
    EXPECT_NE(now.find("Omega seven"), std::string::npos) << "a mixed volume\n" << now;
    EXPECT_TRUE(file_exists(file(v, 'E')));
    if (v.user_e) {
      EXPECT_EQ(flags_and_markers(file(v, 'T')), (std::vector<std::string>{"1:2=5", "2:M"}));
    }
    if (v.in_case) {
      EXPECT_EQ(case_record().master_index_flag(), 0);
      EXPECT_EQ(case_record().last_page(), 3);
    }
    return State::new_one;
  }

  // After the import and the recovery: every volume whole, nothing left over, and the next
  // import of each works and gives the new volume.
  void expect_whole(const std::string& where, std::array<int, 4>& saw_unchanged, std::array<int, 4>& saw_new) {
    EXPECT_TRUE(leftovers().empty()) << where;
    for (std::size_t k = 0; k < volumes.size(); ++k)
      ++(state_of(k, where) == State::new_one ? saw_new : saw_unchanged)[k];
    {
      const FaultInjection no_host_syncs = FaultInjection::count_calls();
      import_all(false);
    }
    for (std::size_t k = 0; k < volumes.size(); ++k) EXPECT_EQ(state_of(k, where + ", imported again"), State::new_one);
  }

  fs::path dir_;
  std::array<std::string, 4> old_e_, old_export_;
};

TEST_F(VolumeGroupTest, AGroupPutsEveryVolumeInPlaceWithOneSyncOfTheFileSystem) {
  make_volumes();
  long together = 0, one_by_one = 0;
  {
    FaultInjection count = FaultInjection::count_calls();
    for (const auto& failure : import_all(true)) EXPECT_FALSE(failure) << failure->what();
    together = count.calls();
  }
  EXPECT_TRUE(leftovers().empty());
  for (std::size_t k = 0; k < volumes.size(); ++k) EXPECT_EQ(state_of(k, "together"), State::new_one);
  make_volumes();
  {
    FaultInjection count = FaultInjection::count_calls();
    import_all(false);
    one_by_one = count.calls();
  }
  // One by one: a sync of each of the 13 new files and 2 journals; together one sync for all.
  // A new volume needs no journal either way.
  EXPECT_LT(together, one_by_one - 13);
}

TEST_F(VolumeGroupTest, EachVolumeOfAGroupLearnsTheCasesThatHoldIt) {
  make_volumes();
  ASSERT_EQ(establish_case(dir_, "OTHER", "Other v. Test").outcome, EstablishOutcome::created);
  ASSERT_EQ(add_document_to_case(dir_, "OTHER", "DOC1", 1).outcome, AddOutcome::added);
  ASSERT_EQ(add_document_to_case(dir_, "OTHER", "DOC2", 1).outcome, AddOutcome::added);
  const FileSystemSync file_system(dir_);
  std::vector<PendingVolume> group;
  for (const Volume& v : volumes)
    group.push_back(std::move(*import_transcript_text(new_text, dir_, v.name, 1, options(true)).pending));
  commit_volumes(group, dir_, &file_system);
  EXPECT_EQ(group[0].cases, (std::vector<std::string>{"OTHER", "REAL"}));
  EXPECT_EQ(group[1].cases, (std::vector<std::string>{"OTHER"}));
  EXPECT_TRUE(group[2].cases.empty());
  RecordFile other(dir_ / "OTHER.CAS", case_layout::record_length);
  for (int n : {1, 2}) {
    EXPECT_EQ(read_document(other, n).master_index_flag(), 0) << n;
    EXPECT_EQ(read_document(other, n).last_page(), 3) << n;
  }
}

// Each way of importing: the volumes of a group together, and one by one (a single import's
// own commit, which goes through the same steps with its files synced as they are written).
struct Way {
  const char* name;
  bool together;
};
const Way ways[] = {{"together", true}, {"one by one", false}};

// A stop at each step (a child process that ends itself there, as a kill would; what was
// written stays), then the recovery of the next import.
TEST_F(VolumeGroupTest, AStopAtEveryStepLeavesEachVolumeWhole) {
  for (const Way& way : ways) {
    std::array<int, 4> saw_unchanged{}, saw_new{};
    int completed_at = 0;
    for (int stop = 1; stop < 200 && completed_at == 0; ++stop) {
      make_volumes();
      const int status = run_import_stopped_at(stop, [&](const FileFaultHook& hook) {
        for (const auto& failure : import_all(way.together, hook))
          if (failure) return false;
        return true;
      });
      ASSERT_NE(status, -1);
      ASSERT_NE(status, 4) << way.name << ": the import failed at step " << stop;
      if (status == 0) completed_at = stop;
      recover_all();
      expect_whole(std::string(way.name) + ", step " + std::to_string(stop), saw_unchanged, saw_new);
    }
    EXPECT_GT(completed_at, 30) << way.name << ": fewer steps than expected";
    for (std::size_t k = 0; k < volumes.size(); ++k) {
      EXPECT_GT(saw_unchanged[k], 0) << way.name << " " << volumes[k].name;
      EXPECT_GT(saw_new[k], 1) << way.name << " " << volumes[k].name;
    }
  }
}

// A power cut at each changing file call (the platform's fault injection: that call and all
// later ones do nothing, and what was not durable is lost, or all of it but the latest name
// change of the folder), then the recovery.
TEST_F(VolumeGroupTest, APowerCutAtEveryFileCallLeavesEachVolumeWhole) {
  for (const Way& way : ways) {
    long calls = 0;
    {
      make_volumes();
      FaultInjection count = FaultInjection::count_calls();
      import_all(way.together);
      calls = count.calls();
    }
    std::array<int, 4> saw_unchanged{}, saw_new{};
    // Up to one past the last call: a power cut once the import has returned.
    for (long k = 1; k <= calls + 1; ++k) {
      for (bool latest_name_kept : {false, true}) {
        const std::string where =
            std::string(way.name) + ", call " + std::to_string(k) + (latest_name_kept ? ", the latest name kept" : "");
        make_volumes();
        {
          FaultInjection crash = FaultInjection::crash_at(k);
          if (k <= calls)
            EXPECT_THROW(import_all(way.together), InjectedCrash) << where;
          else
            import_all(way.together);
          if (latest_name_kept)
            crash.lose_unsynced_data_but_the_latest_names();
          else
            crash.lose_unsynced_data();
        }
        recover_all();
        expect_whole(where, saw_unchanged, saw_new);
      }
    }
    for (std::size_t k = 0; k < volumes.size(); ++k) {
      EXPECT_GT(saw_unchanged[k], 0) << way.name << " " << volumes[k].name;
      EXPECT_GT(saw_new[k], 0) << way.name << " " << volumes[k].name;
    }
  }
}

// A full disk at each changing file call: every volume is told whether it is as it was or
// complete and finished by the next import, and that is what it is.
TEST_F(VolumeGroupTest, AFullDiskAtEveryFileCallTellsEachVolumeWhatItIs) {
  for (const Way& way : ways) {
    bool completed = false;
    int told_unchanged = 0, told_to_finish = 0;
    for (long k = 1; k < 300 && !completed; ++k) {
      const std::string where = std::string(way.name) + ", call " + std::to_string(k);
      make_volumes();
      std::array<std::optional<VolumeNotWritten>, 4> failures;
      {
        FaultInjection full = FaultInjection::fail_at(k, ENOSPC);
        failures = import_all(way.together);
        completed = !full.fired();
      }
      for (std::size_t k2 = 0; k2 < volumes.size(); ++k2) {
        const auto& failure = failures[k2];
        if (!failure || !failure->replaced_nothing()) continue;
        ++told_unchanged;
        const std::string message = failure->what();
        EXPECT_NE(message.find(volumes[k2].exists ? "Nothing was replaced: " + std::string(volumes[k2].name) +
                                                        " volume 1 is as it was, with its annotations."
                                                  : std::string("Nothing was written.")),
                  std::string::npos)
            << where << ": " << message;
        EXPECT_EQ(state_of(k2, where), volumes[k2].exists ? State::old : State::none);
      }
      recover_all();
      EXPECT_TRUE(leftovers().empty()) << where;
      for (std::size_t k2 = 0; k2 < volumes.size(); ++k2) {
        const auto& failure = failures[k2];
        const State now = state_of(k2, where + ", recovered");
        if (!failure) {
          EXPECT_EQ(now, State::new_one) << where;
        } else if (!failure->replaced_nothing()) {
          ++told_to_finish;
          EXPECT_NE(std::string(failure->what()).find("Import it again"), std::string::npos) << failure->what();
          EXPECT_EQ(now, State::new_one) << where << ": " << failure->what();
        } else {
          EXPECT_NE(now, State::new_one) << where;
        }
      }
    }
    EXPECT_TRUE(completed) << way.name;
    EXPECT_GT(told_unchanged, 0) << way.name;
    EXPECT_GT(told_to_finish, 0) << way.name;
  }
}

}  // namespace
}  // namespace vbtx::importer
