/*
 * Checks how DOS names become host paths, against a small real folder tree that the fixture makes
 * anew for each of its tests. Drive B: is mapped to that tree through a settings lookup, and each
 * expectation asks a freshly built DosPath, so nothing carries over between calls. Parts of a name
 * that exist on disk take the spelling found there, and the rest turn to upper case. The 8.3 rule
 * is checked from a table of its own and needs no fixture.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "platform/run_time_error.h"

namespace vbtx {
namespace {

namespace fs = std::filesystem;

class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test programs that run at the same time out of each other's folder.
    root_ = fs::temp_directory_path() / ("dospath-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "b" / "CaseDir");
    std::ofstream(root_ / "b" / "CaseDir" / "Smith.x2") << "x";
  }
  void TearDown() override { fs::remove_all(root_); }

  DosPath paths() {
    auto settings = std::map<std::string, std::string>{{"VBTX_DRIVE_B", (root_ / "b").string()}};
    // The lambda holds its own copy of the map, so the DosPath may outlive this call. Every
    // setting but VBTX_DRIVE_B gives nullopt, which is what leaves Q: unmapped.
    return DosPath([settings](const std::string& n) -> std::optional<std::string> {
      auto it = settings.find(n);
      if (it == settings.end()) return std::nullopt;
      return it->second;
    });
  }

  fs::path root_;
};

TEST_F(DosPathTest, ExistingNamesAreFoundWithoutRegardToCase) {
  EXPECT_EQ(paths().host("B:\\CASEDIR\\SMITH.X2"), root_ / "b" / "CaseDir" / "Smith.x2");
  EXPECT_EQ(paths().host("b:\\casedir\\smith.X2"), root_ / "b" / "CaseDir" / "Smith.x2");
}

TEST_F(DosPathTest, NewNamesAreUpperCase) {
  // The folder matches and keeps its disk spelling CaseDir, while smith.e2 matches nothing and
  // becomes SMITH.E2.
  EXPECT_EQ(paths().host("B:\\casedir\\smith.e2"), root_ / "b" / "CaseDir" / "SMITH.E2");
  EXPECT_EQ(paths().host("B:\\new\\file.txt"), root_ / "b" / "NEW" / "FILE.TXT");
}

TEST_F(DosPathTest, ProgramFilesAreFoundBelowTheProgramDirectoryAndDrivesAsEverywhere) {
  const fs::path program = root_ / "b";
  struct Case {
    const char* dos_name;
    fs::path expected;
  };
  const Case cases[] = {
      {"casedir\\smith.x2", program / "CaseDir" / "Smith.x2"},  // each part without regard to case
      {"CASEDIR\\new.e2", program / "CaseDir" / "NEW.E2"},      // a new name in upper case
      {"vbtx.ctl", program / "VBTX.CTL"},
      {"casedir\\..\\..\\..\\vbtx.sel", program / "VBTX.SEL"},      // never above the program directory
      {"B:\\CASEDIR\\SMITH.X2", program / "CaseDir" / "Smith.x2"},  // a drive of the settings
      {"\\TMP", fs::path("/tmp")},                                  // the root of drive C:
  };
  for (const Case& c : cases) EXPECT_EQ(paths().program_file(program, c.dos_name), c.expected) << c.dos_name;
  EXPECT_THROW(paths().program_file(program, "Q:\\X"), RunTimeError);  // a drive that is not mapped
}

TEST_F(DosPathTest, CurrentDriveIsRootUnlessMapped) {
  // No setting names C:, yet it stands for the host's root, unlike Q: which raises an error.
  EXPECT_EQ(paths().host("C:\\TMP").string(), fs::path("/tmp").string());
  EXPECT_EQ(paths().host("\\TMP").string(), "/tmp");
}

TEST_F(DosPathTest, RelativeNamesStayRelative) { EXPECT_EQ(paths().host("SYSTEM.KWL"), fs::path("SYSTEM.KWL")); }

TEST_F(DosPathTest, UnmappedDriveIsNotReady) {
  try {
    paths().host("Q:\\X");
    FAIL();
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), err::disk_not_ready);
  }
}

TEST_F(DosPathTest, DotDotCannotClimbAboveTheDrive) {
  EXPECT_EQ(paths().host("B:\\..\\..\\CASEDIR\\SMITH.X2"), root_ / "b" / "CaseDir" / "Smith.x2");
}

TEST(EightThreeTest, Names) {
  struct Case {
    const char* name;
    bool ok;
  };
  // ABCDEFGH.IJK is the longest form allowed; ABCDEFGHI.X has nine characters before the dot and
  // A.BCDE four after it.
  const Case cases[] = {{"SMITH.X2", true}, {"A", true},      {"ABCDEFGH.IJK", true}, {"ABCDEFGHI.X", false},
                        {"A.BCDE", false},  {"A B.X", false}, {"A.B.C", false},       {".HIDDEN", false},
                        {"A.", false},      {"BX.LST", true}, {"A*.X", false}};
  for (const auto& c : cases) EXPECT_EQ(is_8_3_name(c.name), c.ok) << c.name;
}

}  // namespace
}  // namespace vbtx
