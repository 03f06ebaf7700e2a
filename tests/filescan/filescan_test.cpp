/*
 * Checks the directory listing from its parts up to the whole program. The first tests call the
 * line formatter, the date packing and the wildcard matcher with plain values. The fixture's tests
 * then create real files in a scratch directory, map drive B: to it and compare the entries found
 * or the complete listing text. The last two send a listing through the pick-list reader and run
 * the built program in a child process, whose output must equal what the library function returns
 * for the same directory.
 */
#include "filescan/filescan.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "filescan/bx_list.h"
#include "platform/files.h"

namespace vbtx {
namespace {

namespace fs = std::filesystem;

// A scratch directory that drive B: stands for.
class FilescanDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time in separate
    // directories. SetUp still clears the directory first, since process ids are used again and an
    // aborted run leaves its files behind.
    dir_ = fs::temp_directory_path() / ("filescan_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Only VBTX_DRIVE_B has a value here, so a drive such as Q: stays unmapped. The lambda owns a
  // copy of the root and does not refer back to the fixture.
  DosPath paths() const {
    const fs::path root = dir_;
    return DosPath([root](const std::string& name) -> std::optional<std::string> {
      if (name == "VBTX_DRIVE_B") return root.string();
      return std::nullopt;
    });
  }

  // Makes a file of `size` bytes written at the local time given.
  void make_file(const std::string& name, std::size_t size, int year = 1991, int month = 3, int day = 15, int hour = 13,
                 int minute = 5) {
    const fs::path p = dir_ / name;
    // The stream is a temporary that closes at the end of this statement. The bytes are therefore
    // on file before the time is set below; a later write would replace that time with the current
    // one.
    std::ofstream(p, std::ios::binary) << std::string(size, 'x');
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so March 1991 is stored as 91 and 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // -1 lets mktime decide whether daylight saving applies on that date. A fixed 0 would shift
    // the hour of a summer date where clocks change.
    t.tm_isdst = -1;
    const std::time_t when = std::mktime(&t);
    struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
  }

  std::vector<std::string> names(std::string_view pattern) const {
    std::vector<std::string> out;
    for (const auto& e : find_files(paths(), pattern)) out.push_back(e.name);
    return out;
  }

  fs::path dir_;
};

// The seconds are fixed at 0 because a listing line shows hours and minutes only.
FileEntry entry(std::string name, std::uint64_t size, int year, int month, int day, int hour, int minute) {
  return {std::move(name), size, pack_dos_date(year, month, day), pack_dos_time(hour, minute, 0)};
}

TEST(FilescanFormat, EntryLinesColumnForColumn) {
  struct Case {
    FileEntry entry;
    const char* line;
  };
  // The first hour of the day is printed as 0 (0:05a), while the hour after noon keeps its 12
  // (12:30p) and 23:00 becomes 11:00p. The name takes columns 0 to 7, the extension 9 to 11 and
  // the right-aligned size 13 to 21.
  const Case cases[] = {
      {entry("AB.C", 1234, 1991, 3, 15, 13, 5), "AB       C        1234 03-15-91   1:05p"},
      {entry("README", 7, 1991, 3, 15, 0, 5), "README               7 03-15-91   0:05a"},
      {entry("X.R01", 0, 1999, 12, 31, 12, 30), "X        R01         0 12-31-99  12:30p"},
      {entry("ABCDEFGH.KWL", 999999999, 2003, 1, 2, 11, 59), "ABCDEFGH KWL 999999999 01-02-03  11:59a"},
      // Of a size longer than nine digits only the last nine remain.
      {entry("BIG", 12345678901ULL, 2024, 6, 9, 23, 0), "BIG          345678901 06-09-24  11:00p"},
  };
  for (const auto& c : cases) {
    const std::string line = format_listing_entry(c.entry);
    EXPECT_EQ(line, c.line) << c.entry.name;
    EXPECT_EQ(line.size(), listing_entry_width) << c.entry.name;
  }
}

TEST(FilescanFormat, EntryLinesColumnForColumnNoExtensionIsBlank) {
  const std::string line = format_listing_entry(entry("README", 1, 1991, 1, 1, 1, 1));
  // Columns 9 to 11 are the extension and column 12 is the blank before the size.
  EXPECT_EQ(line.substr(9, 4), "    ");
}

TEST(FilescanFormat, PackedDatesOutsideTheDirectoryRangeAreClamped) {
  // The whole date is clamped, not just its year: June 1970 becomes 1 January 1980, and June 2200
  // becomes 31 December 2107.
  EXPECT_EQ(pack_dos_date(1970, 6, 1), pack_dos_date(1980, 1, 1));
  EXPECT_EQ(pack_dos_date(2200, 6, 1), pack_dos_date(2107, 12, 31));
}

TEST(FilescanMatch, DosWildcardRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // A "?" at the end of a part may stand for no character, so "A?.X" takes A.X and AB.X but not
  // ABC.X. A pattern without an extension takes only names without one, yet "*.*" takes both
  // kinds. Letter case does not count.
  const Case cases[] = {
      {"*.*", "README", true},
      {"*.*", "AB.C", true},
      {"*.R*", "REPORT.R", true},
      {"*.R*", "REPORT.R01", true},
      {"*.R*", "REPORT.RX", true},
      {"*.R*", "REPORT", false},
      {"*.R*", "REPORT.XR", false},
      {"*.kwl", "SYSTEM.KWL", true},
      {"*.KWL", "system.kwl", true},
      {"*.X*", "SMITH.X2", true},
      {"*.X*", "SMITH.T2", false},
      {"A?.X", "A.X", true},
      {"A?.X", "AB.X", true},
      {"A?.X", "ABC.X", false},
      {"?.*", "AB", false},
      {"S*H.CAS", "SMITH.CAS", true},  // characters after "*" in a part are ignored
      {"*", "README", true},
      {"*", "AB.C", false},
      {"*.", "README", true},
      {"SMITH.CAS", "SMITH.CAS", true},
      {"SMITH.CAS", "SMITH2.CAS", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dos_pattern_matches(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
  }
}

TEST_F(FilescanDir, EmptyDirectoryOrNoMatchGivesFiveFrameLines) {
  const std::string frame = std::string(49, ' ') + "\r\n";
  // A listing has four frame lines before its entries and one after them; with no entries the five
  // stand together.
  const std::string five = frame + frame + frame + frame + frame;
  EXPECT_EQ(filescan(paths(), "B:*.*"), five);
  // With a file present, the next call tests a pattern that matches nothing instead of an empty
  // directory.
  make_file("SMITH.CAS", 10);
  EXPECT_EQ(filescan(paths(), "B:*.KWL"), five);
  EXPECT_EQ(filescan(paths(), "B:\\NOWHERE\\*.*"), five);
  EXPECT_EQ(filescan(paths(), "Q:*.*"), five);  // a drive that is not mapped
}

TEST_F(FilescanDir, ListsOrdinaryFilesSortedByWholeName) {
  // "-" sorts before "." in ASCII, so AB-C.X precedes AB.X. Sorting by base name first and
  // extension second would put them the other way round.
  for (const char* n : {"AB.X", "AB-C.X", "AB", "A.B", "1.X"}) make_file(n, 1);
  EXPECT_EQ(names("B:*.*"), (std::vector<std::string>{"1.X", "A.B", "AB", "AB-C.X", "AB.X"}));
}

TEST_F(FilescanDir, HidesDirectoriesDotNamesAndNamesThatAreNot83) {
  make_file("KEEP.KWL", 1);
  make_file(".HIDDEN.KWL", 1);
  make_file("TOOLONGNAME.KWL", 1);
  make_file("A.KWLX", 1);
  make_file("TWO.DOT.KWL", 1);
  make_file("SP ACE.KWL", 1);
  // The directory and the link to it both match the pattern by name, so only what they lead to can
  // keep them out.
  fs::create_directory(dir_ / "SUBDIR.KWL");
  fs::create_symlink(dir_ / "SUBDIR.KWL", dir_ / "LINKDIR.KWL");
  fs::create_symlink(dir_ / "KEEP.KWL", dir_ / "LINK.KWL");  // a link to a file is an ordinary file
  EXPECT_EQ(names("B:*.KWL"), (std::vector<std::string>{"KEEP.KWL", "LINK.KWL"}));
}

TEST_F(FilescanDir, NamesAreListedInUpperCaseOnceEach) {
  // This needs a host file system that tells case apart: Jones.Cas and JONES.CAS are two files
  // there but one DOS name. Their sizes, 6 and 7, show which of them was taken.
  make_file("smith.cas", 5);
  make_file("Jones.Cas", 6);
  make_file("JONES.CAS", 7);
  const auto entries = find_files(paths(), "b:*.cas");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "JONES.CAS");
  EXPECT_EQ(entries[0].size, 7u);  // the upper-case host name is the one a DOS name finds
  EXPECT_EQ(entries[1].name, "SMITH.CAS");
}

TEST_F(FilescanDir, DirectoryGivenAsDosPath) {
  // The pattern below spells the directory CASEDIR, so the lookup has to find the mixed-case host
  // name.
  fs::create_directories(dir_ / "CaseDir");
  std::ofstream(dir_ / "CaseDir" / "SMITH.X1") << "x";
  std::ofstream(dir_ / "CaseDir" / "SMITH.T1") << "x";
  const auto entries = find_files(paths(), "B:\\CASEDIR\\*.X*");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "SMITH.X1");
}

TEST_F(FilescanDir, ListingTakesDateAndTimeFromTheFile) {
  make_file("AB.C", 1234, 1991, 3, 15, 13, 5);
  const std::string listing = filescan(paths(), "B:*.*");
  const std::string frame = std::string(49, ' ') + "\r\n";
  EXPECT_EQ(listing, frame + frame + frame + frame + "AB       C        1234 03-15-91   1:05p\r\n" + frame);
}

TEST_F(FilescanDir, WriteBxListRoundTripsThroughTheReader) {
  make_file("SMITH.CAS", 1);
  make_file("JONES.CAS", 1);
  // The listing is written into the directory it lists; its name does not match "*.CAS", so it
  // cannot become an entry of itself.
  const fs::path listing = dir_ / "BX.LST";
  write_bx_list(paths(), "B:*.CAS", listing);
  const auto entries = read_bx_list(listing);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entry_base_name(entries[0]), "JONES");
  EXPECT_EQ(entry_base_name(entries[1]), "SMITH");
  EXPECT_NE(entries[1].find(" CAS"), std::string::npos);
}

TEST_F(FilescanDir, ProgramWritesTheListingToStandardOutput) {
  // AB.D would appear in the output if the second argument were used as well.
  make_file("AB.C", 1234, 1991, 3, 15, 13, 5);
  make_file("AB.D", 1, 1991, 3, 15, 13, 5);
  const fs::path out = dir_ / "OUT";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child leaves through _exit on failure, so it neither runs the test program's exit
    // handlers nor flushes buffers copied by fork. Status 127 then fails the check for 0 in the
    // parent. The program gets no drive, so it must run inside the scratch directory.
    if (fd < 0 || ::dup2(fd, 1) < 0 || ::chdir(dir_.c_str()) != 0) ::_exit(127);
    const char* program = VBTX_BINARY_DIR "/src/filescan/filescan";
    // Only the first argument counts.
    ::execl(program, program, "*.C", "*.D", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  // OUT is complete only once the child has ended, so the wait has to come before the file is
  // read.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_file(out), filescan(paths(), "B:*.C"));
}

}  // namespace
}  // namespace vbtx
