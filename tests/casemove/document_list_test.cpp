/*
 * Checks how a case-file record turns into a document entry with a drive letter, directory and id,
 * and how a moved entry is written back into its record. The same letter, directory and id feed
 * the path shown in messages, while opening a file goes by the record's own name. Further tests
 * cover the case name taken from the command line, the program's usage message and the block-wise
 * file copy with its comparison. The entry tests work on values in memory; the usage test starts a
 * real process and the copy test writes to a temporary directory.
 */
#include "casemove/document_list.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "casefile/case_file.h"
#include "casemove/command_line.h"
#include "casemove_test_fixture.h"
#include "platform/document_copy.h"

namespace vbtx {
namespace {

namespace fs = std::filesystem;

// Volume 2 is the default, which is why the file names expected below end in 2, as in SMITH.T2.
DocumentRecord make_record(const std::string& drive, const std::string& name, int volume = 2) {
  DocumentRecord::Fields f;
  f.drive = drive;
  f.name = name;
  f.volume = volume;
  f.witness = "SMITH";
  return DocumentRecord::make_new(f);
}

struct EntryCase {
  const char* label;
  const char* drive;
  const char* name;
  char letter;
  const char* path;
  const char* id;
  const char* source_t;  // the source path of the .T file as the messages show it
};

class EntryFromRecord : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryFromRecord, GivesDrivePathAndId) {
  const auto& c = GetParam();
  const CurrentDirectory current{'C', "\\KQ\\"};
  const DocumentEntry e = make_document_entry(make_record(c.drive, c.name), current);
  EXPECT_EQ(e.drive_letter, c.letter);
  EXPECT_EQ(e.path, c.path);
  EXPECT_EQ(e.id, c.id);
  EXPECT_EQ(e.volume, 2);
  EXPECT_EQ(source_path_text(e, 'T'), c.source_t);
}

INSTANTIATE_TEST_SUITE_P(
    Records, EntryFromRecord,
    ::testing::Values(
        EntryCase{"DriveAndPath", "B:", "\\DEPO\\SMITH", 'B', "\\DEPO\\", "SMITH", "B:\\DEPO\\SMITH.T2"},
        EntryCase{"NoDriveNoPath", "  ", "SMITH", 'C', "\\KQ\\", "SMITH", "C:\\KQ\\SMITH.T2"},
        EntryCase{"DriveInTheName", "  ", "B:\\DEPO\\SMITH", 'B', "\\DEPO\\", "SMITH", "B:\\DEPO\\SMITH.T2"},
        EntryCase{"DriveWithoutPath", "d:", "SMITH", 'D', "\\", "SMITH", "D:\\SMITH.T2"},
        EntryCase{"RelativePath", "  ", "OLD\\SMITH", 'C', "OLD\\", "SMITH", "C:OLD\\SMITH.T2"},
        EntryCase{"RootPath", "  ", "\\SMITH", 'C', "\\", "SMITH", "C:\\SMITH.T2"},
        EntryCase{"BlankEndsTheName", "B:", "\\DEPO\\SMITH X", 'B', "\\DEPO\\", "SMITH", "B:\\DEPO\\SMITH.T2"}),
    [](const auto& info) { return std::string(info.param.label); });

// The first entry resolves to C:\KQ\, yet the name used for opening is plain SMITH.X2, so it stays
// relative to the working directory.
TEST(DocumentEntryTest, FilesAreOpenedByTheRecordsOwnName) {
  const DocumentEntry e = make_document_entry(make_record("  ", "SMITH"), CurrentDirectory{'C', "\\KQ\\"});
  EXPECT_EQ(record_file_name(e, 'X'), "SMITH.X2");
  const DocumentEntry b = make_document_entry(make_record("B:", "\\DEPO\\SMITH"), CurrentDirectory{});
  EXPECT_EQ(record_file_name(b, 'E'), "B:\\DEPO\\SMITH.E2");
}

TEST(DocumentEntryTest, SizesRoundUpToWholeKilobytes) {
  DocumentEntry e;
  for (auto [bytes, kb] : {std::pair<std::uint64_t, long>{0, 0}, {1, 1}, {1024, 1}, {1025, 2}, {2048, 2}, {2049, 3}}) {
    e.size = bytes;
    EXPECT_EQ(e.kilobytes(), kb) << bytes;
  }
  std::vector<DocumentEntry> list(3, e);
  // Rounding is done per file before adding: 1 byte gives 1 and 2049 bytes give 3, so 4, where
  // rounding the sum of 2050 bytes would give 3. The middle entry keeps 2049 bytes from the loop
  // but is not selected, so it must not count.
  list[0].size = 1;
  list[0].selected = true;
  list[2].size = 2049;
  list[2].selected = true;
  EXPECT_EQ(total_selected_kilobytes(list), 4);
}

struct MovedCase {
  const char* destination;
  const char* drive_field;
  const char* name_field;
};

class MovedRecord : public ::testing::TestWithParam<MovedCase> {};

TEST_P(MovedRecord, RewritesOnlyDriveAndName) {
  const auto& c = GetParam();
  DocumentRecord record = make_record("B:", "\\A\\VERY\\LONG\\SMITH");
  // Serial and index flag get values of their own so that a rewrite that rebuilt the record
  // instead of patching it would show in the byte comparison.
  record.set_serial(77);
  record.set_master_index_flag(1);
  const auto before = record.bytes();
  const DocumentEntry e = make_document_entry(record, CurrentDirectory{});
  rewrite_moved_record(record, c.destination, e);
  EXPECT_EQ(record.drive(), c.drive_field);
  EXPECT_EQ(record.name(), c.name_field);
  const auto after = record.bytes();
  // Bytes 0 and 1 hold the drive and bytes 2 to 21 the name; everything outside these 22 bytes
  // must survive the move.
  for (std::size_t i = 0; i < after.size(); ++i)
    if (i < 2 || i >= 22) {
      EXPECT_EQ(after[i], before[i]) << "byte " << i;
    }
  // The name field is blank after the new name.
  EXPECT_EQ(after[21], ' ');
}

// The id is appended to the destination as typed. Without a drive the drive field becomes two
// blanks, and an empty destination leaves the bare id.
INSTANTIATE_TEST_SUITE_P(Destinations, MovedRecord,
                         ::testing::Values(MovedCase{"C:\\NEW\\", "C:", "\\NEW\\SMITH"},
                                           MovedCase{"NEW\\", "  ", "NEW\\SMITH"}, MovedCase{"", "  ", "SMITH"},
                                           MovedCase{"D:\\", "D:", "\\SMITH"}));

// A dot counts only after the last separator: the dots in ..\SMITH and /home/x.y/SMITH belong to
// directories, so .CAS is still added.
TEST(CommandLineTest, CasExtensionOnlyForNamesWithoutADot) {
  EXPECT_EQ(case_file_argument("SMITH"), "SMITH.CAS");
  EXPECT_EQ(case_file_argument("smith.cas"), "smith.cas");
  EXPECT_EQ(case_file_argument("SMITH.BAK"), "SMITH.BAK");
  EXPECT_EQ(case_file_argument("B:\\CASES\\SMITH"), "B:\\CASES\\SMITH.CAS");
  EXPECT_EQ(case_file_argument("..\\SMITH"), "..\\SMITH.CAS");
  EXPECT_EQ(case_file_argument("/home/x.y/SMITH"), "/home/x.y/SMITH.CAS");
  EXPECT_EQ(case_file_argument(""), std::nullopt);
  EXPECT_EQ(case_file_display_name("smith.cas"), "SMITH");
  EXPECT_EQ(case_file_display_name("B:\\CASES\\SMITH.CAS"), "B:\\CASES\\SMITH");
}

// Runs the casemove program with `args` and returns its standard output and exit status.
std::pair<std::string, int> run_program(const std::vector<std::string>& args) {
  const std::string program = VBTX_BINARY_DIR "/src/casemove/casemove";
  int out[2];
  if (::pipe(out) != 0) return {"", -1};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    // execv wants an array of non-const pointers ended by a null; the strings behind them live in
    // program and args until the call.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buffer[256];
  // Reading ends at end of file, which needs the parent's own write end closed first. Draining the
  // pipe before waitpid also keeps a child with much output from blocking on a full pipe.
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // An exit status of 127 means the program could not be started; -1 stands for a child that did
  // not exit normally.
  return {text, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(CommandLineTest, WithoutAnArgumentTheProgramSaysHowToStartIt) {
  EXPECT_EQ(casemove_usage_text(), "\n\x07Please type:\n\n      CASEMOVE <casefilename>\n");
  if (!fs::exists(VBTX_BINARY_DIR "/src/casemove/casemove")) GTEST_SKIP() << "casemove is not built";
  const auto [text, status] = run_program({});
  EXPECT_EQ(text, casemove_usage_text());
  EXPECT_EQ(status, 1);
}

// Copies of sizes around the block size are exact, and a copy never replaces a file.
TEST(DocumentCopyTest, CopiesAndVerifiesAcrossBlockBoundaries) {
  const fs::path dir = fs::temp_directory_path() / ("vbtx-casemove-copy-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  CopyBuffers buffers;
  // With blocks of 16384 bytes these are an empty file, one byte, one less than a block, exactly
  // one, one more, two blocks plus 7232 bytes, and exactly three.
  for (std::size_t size : {0u, 1u, 16383u, 16384u, 16385u, 40000u, 49152u}) {
    const fs::path source = dir / "S", destination = dir / "D";
    // The previous pass leaves a longer destination behind, which would make this copy end in
    // destination_exists.
    fs::remove(destination);
    const std::string bytes = testing::pattern(size, 3);
    replace_file(source, bytes);
    ASSERT_EQ(copy_document_file(source, destination, buffers), CopyResult::copied) << size;
    EXPECT_EQ(read_file(destination), bytes) << size;
    EXPECT_EQ(verify_document_copy(source, destination, buffers), VerifyResult::equal) << size;
    // The same file again is a copy made before; any other file is never replaced.
    EXPECT_EQ(copy_document_file(source, destination, buffers), CopyResult::copied_before) << size;
    replace_file(destination, bytes + "x");
    EXPECT_EQ(copy_document_file(source, destination, buffers), CopyResult::destination_exists) << size;
    EXPECT_EQ(read_file(destination), bytes + "x") << size;
  }
  // A difference in the last byte of the second block, and one more byte at the end.
  replace_file(dir / "A", testing::pattern(32768, 1));
  std::string changed = testing::pattern(32768, 1);
  changed.back() ^= 1;
  replace_file(dir / "B", changed);
  EXPECT_EQ(verify_document_copy(dir / "A", dir / "B", buffers), VerifyResult::different);
  // A failed comparison deletes the destination, so B has to be written again for the next check.
  EXPECT_FALSE(fs::exists(dir / "B"));
  // The first 32768 bytes agree here, so only the extra byte at the end can reveal the difference.
  replace_file(dir / "B", testing::pattern(32768, 1) + "x");
  EXPECT_EQ(verify_document_copy(dir / "A", dir / "B", buffers), VerifyResult::different);
  EXPECT_EQ(verify_document_copy(dir / "A", dir / "none", buffers), VerifyResult::destination_not_opened);
  EXPECT_EQ(copy_document_file(dir / "none", dir / "C", buffers), CopyResult::source_not_opened);
  EXPECT_EQ(copy_document_file(dir / "A", dir / "no" / "C", buffers), CopyResult::destination_not_created);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vbtx
