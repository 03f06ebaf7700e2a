/*
 * Runs the CASEMOVE program with scripted keys against scratch folders that stand for drives B:
 * and C:, then checks the screen, the document files and the case file. A test first writes case
 * records and document files, then queues keys, and only then calls run(), which works through the
 * queue. Steps queued with then() are carried out between the keys, while the program is running,
 * so the strings they fill can be checked only after run() has returned. Faults come from the
 * options.create_file hook, or from the system itself through a file size limit, a directory in
 * place of a file or a second opening of the case file.
 */
#include "casemove/casemove.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "casemove/casemove_screens.h"
#include "casemove_test_fixture.h"
#include "platform/keyboard.h"
#include "platform/run_time_error.h"

namespace vbtx {
namespace {

namespace fs = std::filesystem;
using testing::CasemoveFixture;

// The function keys are counted up from scan::f1 and the shifted ones from scan::shift_f1, so F9
// is f1 + 8 and Shift+F3 is shift_f1 + 2.
constexpr int f1 = scan::f1, f2 = scan::f1 + 1, f3 = scan::f1 + 2, f4 = scan::f1 + 3, f9 = scan::f1 + 8,
              f10 = scan::f10, shift_f2 = scan::shift_f1 + 1, shift_f3 = scan::shift_f1 + 2;

// Adds a standard two-document case to the common fixture, and a way to compare a document's four
// files before and after a move as one string.
class CasemoveTest : public CasemoveFixture {
 protected:
  // JONES 1 on B:\DEPO\, SMITH 2 in the program directory (no drive, no path).
  void two_documents() {
    add_record("B:", "\\DEPO\\JONES", 1, "JONES");
    // A blank drive and a name without a path stand for the program directory, which is c/KQ on
    // the host. The list shows such a document as drive C, path \KQ\.
    add_record("  ", "SMITH", 2, "SMITH");
    make_document_files("b/DEPO", "JONES", 1);
    make_document_files("c/KQ", "SMITH", 2);
    // The destination folder has to exist before the keys are played: a folder that is not there
    // is refused with "Invalid destination drive/path."
    fs::create_directories(root / "c/NEW");
  }
  // The four files of a document at a host folder, in the order T D X E.
  std::string files_of(const std::string& dir, const std::string& id, int volume) {
    std::string all;
    // The contents are joined in a fixed order, so two files that changed places would show up as
    // a difference.
    for (char k : {'T', 'D', 'X', 'E'}) all += host_file(dir + "/" + id + "." + k + std::to_string(volume));
    return all;
  }
};

TEST_F(CasemoveTest, IntroductionThenTheListWithSizesAndMissingFiles) {
  add_record("B:", "\\DEPO\\JONES", 1, "JONES");
  add_record("  ", "SMITH", 2, "SMITH");
  make_document_files("b/DEPO", "JONES", 1);
  // The last argument names the kind of file that is left out, here SMITH.E2, so that the list has
  // a document with a missing file.
  make_document_files("c/KQ", "SMITH", 2, 'E');
  std::string intro, list, strip, destination_prompt;
  // The screen is sampled in the queue because each later key replaces it: the introduction is
  // gone once Enter has been played.
  keys.then([&] { intro = row(7) + row(13) + message_line(); })
      .press_character(13)
      .then([&] {
        list = row(8) + "|" + row(9);
        strip = row(25);
        destination_prompt = message_line();
      })
      .press_extended(f10);
  EXPECT_EQ(run(), CasemoveEnd::exited);
  EXPECT_NE(intro.find("The CASEMOVE utility allows you to move the KQ document files from"), std::string::npos);
  EXPECT_NE(intro.find("case file and also moves the documents to the destination path."), std::string::npos);
  EXPECT_NE(intro.find(" Press any key to continue."), std::string::npos);
  // 40000 + 16384 + 1680 + 2048 bytes = 60112 bytes, 59 KB; without the .E file 57 KB.
  EXPECT_EQ(list,
            "\xBA-> 1    JONES       1         B    \\DEPO\\            59                      \xBA |"
            "\xBA   2    SMITH       2         C    \\KQ\\              57   File(s) not found. \xBA ");
  // A row is 80 characters and the strip text 79, hence the added blank.
  EXPECT_EQ(strip, std::string(key_strip_text) + " ");
  EXPECT_EQ(destination_prompt.substr(0, 49), "Type destination drive\\directory and press Enter:");
  // F10 in the destination field clears the screen and shows the cursor.
  EXPECT_EQ(row(1), std::string(80, ' '));
  EXPECT_TRUE(screen.cursor_visible());
}

// F2 does two things that are both checked here: it marks the document under the pointer and moves
// the pointer to the next one. The path typed as c:\new comes back in capitals with a closing
// backslash.
TEST_F(CasemoveTest, MainScreenHeadsPointerAndSelection) {
  two_documents();
  std::string screen_rows;
  start_with_destination("c:\\new").press_extended(f2).then([&] {
    screen_rows = row(4) + "|" + row(7) + "|" + row(8).substr(0, 12) + "|" + row(9).substr(0, 12) + "|" + row(20);
  });
  keys.press_extended(f10);
  run();
  // The literal is broken after \xFB because a hex escape takes in every hex digit that follows;
  // written together, the 1 of the document number would become part of the escape. The total of
  // 59 is JONES alone.
  EXPECT_EQ(screen_rows, "\xBA   Case file: SMITH" + std::string(48, ' ') +
                             "Ver 3.10  \xBA |"
                             "\xBA   No:  Document  Volume    Drive  Path           Size (KB)" +
                             std::string(18, ' ') +
                             "\xBA |"
                             "\xBA  \xFB"
                             "1    JON|"
                             "\xBA->"
                             " 2    SMI|"
                             // "Destination: " at column 3 and the destination from column 15, over its blank.
                             "\xBA Destination:C:\\NEW\\" +
                             std::string(25, ' ') + "Total size selected (KB): 59" + std::string(4, ' ') + "\xBA ");
}

TEST_F(CasemoveTest, MovesSelectedDocumentsAndRewritesTheirRecords) {
  two_documents();
  // An empty fifth file beside the usual four: it has to travel with the document and disappear
  // from the source folder too.
  write_host_file(root / "b/DEPO/JONES.Z1", "");
  const std::string jones = files_of("b/DEPO", "JONES", 1);
  const std::string smith = files_of("c/KQ", "SMITH", 2);
  // The records are kept as they are before the run, since the move rewrites them in the case file
  // and the untouched bytes are compared later.
  const DocumentRecord jones_before = record(1), smith_before = record(2);
  std::string after_move;
  // Shift+F2 selects both documents and F9 starts the move. Position 72 of row 20 is where the
  // selected total begins, right after "Total size selected (KB): ".
  start_with_destination("C:\\NEW").press_extended(shift_f2).press_extended(f9).then(
      [&] { after_move = row(8) + "|" + row(9) + "|" + row(20).substr(72, 6); });
  keys.press_extended(f10);
  EXPECT_EQ(run(), CasemoveEnd::exited);

  EXPECT_EQ(files_of("c/NEW", "JONES", 1), jones);
  EXPECT_EQ(files_of("c/NEW", "SMITH", 2), smith);
  EXPECT_TRUE(host_exists("c/NEW/JONES.Z1"));
  for (const char* gone : {"b/DEPO/JONES.T1", "b/DEPO/JONES.D1", "b/DEPO/JONES.X1", "b/DEPO/JONES.E1",
                           "b/DEPO/JONES.Z1", "c/KQ/SMITH.T2", "c/KQ/SMITH.E2"})
    EXPECT_FALSE(host_exists(gone)) << gone;

  // Both records end up with an explicit drive C:, also that of SMITH, which had a blank drive
  // before. The drive and name fields take up bytes 0 to 21 of the 128.
  for (int n : {1, 2}) {
    const DocumentRecord r = record(n);
    const DocumentRecord& before = n == 1 ? jones_before : smith_before;
    EXPECT_EQ(r.drive(), "C:");
    EXPECT_EQ(r.name(), n == 1 ? "\\NEW\\JONES" : "\\NEW\\SMITH");
    // Everything but the drive and name fields is as it was.
    for (std::size_t i = 22; i < 128; ++i) ASSERT_EQ(r.bytes()[i], before.bytes()[i]) << n << " byte " << i;
    // The suite finds the files by the new record.
    EXPECT_TRUE(fs::exists(options.dos.host(r.document_file('T')))) << n;
  }
  // The list is read again: both on C:\NEW\, nothing selected.
  EXPECT_EQ(after_move.substr(0, 60), "\xBA-> 1    JONES       1         C    \\NEW\\             59    ");
  EXPECT_NE(after_move.find("|\xBA   2    SMITH       2         C    \\NEW\\"), std::string::npos);
  // The total is the part after the last bar; it is back to 0 because the moved documents are no
  // longer selected.
  EXPECT_EQ(after_move.substr(after_move.rfind('|') + 1), "0     ");
}

// Files are copied in the order T, D, X, E, so with E missing three copies are already made when
// the error comes. They stay at the destination, but since the document is not complete its
// sources are kept and its record still names them.
TEST_F(CasemoveTest, MissingFileStopsTheMoveAtThatFileAndLeavesSourcesAndRecord) {
  add_record("B:", "\\DEPO\\SMITH", 2, "SMITH");
  add_record("B:", "\\DEPO\\WHITE", 1, "WHITE");
  make_document_files("b/DEPO", "SMITH", 2, 'E');
  make_document_files("b/DEPO", "WHITE", 1);
  fs::create_directories(root / "c/NEW");
  const std::string before = case_bytes();
  std::string message, second_selected;
  start_with_destination("C:\\NEW\\").press_extended(shift_f2).press_extended(f9);
  // Position 3 of a list row holds the selection mark, \xFB when the document is selected and a
  // blank when it is not.
  remember_message(message).press_character(13).then([&] { second_selected = row(9).substr(3, 1); });
  keys.press_extended(f10);
  run();
  EXPECT_EQ(message, "Error opening B:\\DEPO\\SMITH.E2 Press any key to continue.");
  for (const char* k : {"T", "D", "X"}) {
    EXPECT_TRUE(host_exists(std::string("c/NEW/SMITH.") + k + "2")) << k;
    EXPECT_TRUE(host_exists(std::string("b/DEPO/SMITH.") + k + "2")) << k;
  }
  EXPECT_EQ(case_bytes(), before);
  // The run stopped: the next document was not moved and is still selected.
  EXPECT_TRUE(host_exists("b/DEPO/WHITE.T1"));
  EXPECT_FALSE(host_exists("c/NEW/WHITE.T1"));
  EXPECT_EQ(second_selected, "\xFB");
  EXPECT_GE(screen.tone_count(), 1);
}

// Destination files go through this hook; it makes the first file of a document fail the way
// the test wants and passes the others through.
struct FailingFile {
  std::string name;  // the host file name to fail on
  std::function<int(const fs::path&)> open;
  int operator()(const fs::path& path) const {
    // The name is compared as a prefix, so a host name with something added after it is caught as
    // well. With "SMITH.X2" the T and D files of SMITH and the files of WHITE are created
    // normally.
    if (path.filename().string().starts_with(name)) return open(path);
    return create_new_file(path);
  }
};

// One way for a destination file to fail. `label` becomes the end of the test's name, `open` takes
// the place of the normal creation and returns a descriptor or -1 with errno set, and `message` is
// the expected text without its " Press any key to continue."
struct FailureCase {
  const char* label;
  std::function<int(const fs::path&)> open;
  const char* message;
};

class CasemoveFailure : public CasemoveFixture, public ::testing::WithParamInterface<FailureCase> {};

// The X file is third in the copying order, so the test can tell the two outcomes apart: the copy
// that failed is deleted, while the T copy made before it stays. The run stops there, and WHITE is
// not begun although it is selected.
TEST_P(CasemoveFailure, DeletesTheDestinationAndLeavesSourcesAndCaseFile) {
  add_record("B:", "\\DEPO\\SMITH", 2, "SMITH");
  add_record("B:", "\\DEPO\\WHITE", 1, "WHITE");
  make_document_files("b/DEPO", "SMITH", 2);
  make_document_files("b/DEPO", "WHITE", 1);
  fs::create_directories(root / "c/NEW");
  // The test file _TEST.TMP, made when the destination is chosen, goes through the same hook. Its
  // name does not match, so the destination is accepted and the failure comes only during the
  // move.
  options.create_file = FailingFile{"SMITH.X2", GetParam().open};
  const std::string before = case_bytes();
  const std::string source = read_file(root / "b/DEPO/SMITH.X2");
  std::string message;
  start_with_destination("C:\\NEW\\").press_extended(shift_f2).press_extended(f9);
  remember_message(message).press_character(13).press_extended(f10);
  run();
  EXPECT_EQ(message, std::string(GetParam().message) + " Press any key to continue.");
  EXPECT_FALSE(host_exists("c/NEW/SMITH.X2"));
  EXPECT_TRUE(host_exists("c/NEW/SMITH.T2"));  // copied before the failing file: left there
  EXPECT_EQ(read_file(root / "b/DEPO/SMITH.X2"), source);
  EXPECT_TRUE(host_exists("b/DEPO/SMITH.T2"));
  EXPECT_EQ(case_bytes(), before);
  EXPECT_FALSE(host_exists("c/NEW/WHITE.T1"));
}

// Creates the destination file itself but hands back a descriptor of `device`, so that the
// copy writes there.
std::function<int(const fs::path&)> writes_to(const char* device, std::string first_contents = "") {
  // Both values are captured by copy because the returned function is called long after
  // writes_to() has ended.
  return [device, first_contents](const fs::path& path) {
    const int fd = create_new_file(path);
    if (fd < 0) return fd;
    if (!first_contents.empty()) {
      // The result is taken only to satisfy compilers that warn when the result of write() is
      // ignored.
      [[maybe_unused]] auto n = ::write(fd, first_contents.data(), first_contents.size());
    }
    ::close(fd);
    // From here the copy and the file on disk part ways: the program writes to the device, while
    // the file under the destination name keeps just first_contents, and that is what verification
    // reads.
    return ::open(device, O_WRONLY | O_CLOEXEC);
  };
}

// The cases fail at different stages: writing, comparing lengths, comparing contents and creating.
// For the contents case the file is filled with 1680 bytes, the size of the fixture's X file, so
// that the length agrees and only the contents can give it away.
INSTANTIATE_TEST_SUITE_P(Failures, CasemoveFailure,
                         ::testing::Values(
                             // /dev/full takes no byte: every write is ENOSPC, a full disk.
                             FailureCase{"FullDisk", writes_to("/dev/full"), "Error writing C:\\NEW\\SMITH.X2"},
                             // The copy goes nowhere; the file on disk stays empty: lengths differ.
                             FailureCase{"VerifyLength", writes_to("/dev/null"), "Error verifying C:\\NEW\\SMITH.X2"},
                             // The file on disk has the right length and other contents.
                             FailureCase{"VerifyContents", writes_to("/dev/null", std::string(1680, 'x')),
                                         "Error verifying C:\\NEW\\SMITH.X2"},
                             FailureCase{"CannotCreate",
                                         [](const fs::path&) {
                                           // Set before returning -1, as a failing open() would
                                           // leave it.
                                           errno = EACCES;
                                           return -1;
                                         },
                                         "Error creating C:\\NEW\\SMITH.X2"}),
                         [](const auto& info) { return std::string(info.param.label); });

// The T file is copied before the D file fails, so it remains at the destination, while nothing
// may be left under the name SMITH.D2. The message names the source file, because reading failed
// and not writing.
TEST_F(CasemoveTest, ReadErrorWhileCopyingDeletesThePartialCopy) {
  add_record("B:", "\\DEPO\\SMITH", 2, "SMITH");
  // The D file is left out to keep its name free for the directory made next.
  make_document_files("b/DEPO", "SMITH", 2, 'D');
  fs::create_directories(root / "b/DEPO/SMITH.D2");  // opens, but cannot be read as a file
  fs::create_directories(root / "c/NEW");
  const std::string before = case_bytes();
  std::string message;
  start_with_destination("C:\\NEW").press_extended(f2).press_extended(f9);
  remember_message(message).press_character(13).press_extended(f10);
  run();
  EXPECT_EQ(message, "Error reading B:\\DEPO\\SMITH.D2 Press any key to continue.");
  EXPECT_FALSE(host_exists("c/NEW/SMITH.D2"));
  EXPECT_TRUE(host_exists("c/NEW/SMITH.T2"));
  EXPECT_TRUE(host_exists("b/DEPO/SMITH.T2"));
  EXPECT_EQ(case_bytes(), before);
}

TEST_F(CasemoveTest, CaseRecordThatCannotBeWrittenEndsTheProgramAndKeepsTheSources) {
  add_record("B:", "\\DEPO\\SMITH", 2, "SMITH");
  // The files are made by hand with 100 bytes each, because the fixture's usual sizes, up to 40000
  // bytes, would themselves break the limit of 128 and the copying would fail before the record is
  // reached.
  for (char k : {'T', 'D', 'X', 'E'})
    write_host_file(root / "b/DEPO" / (std::string("SMITH.") + k + "2"), testing::pattern(100, k));
  fs::create_directories(root / "c/NEW");
  const std::string before = case_bytes();
  // No file of the process may reach beyond byte 128 while the move runs: the small copies
  // fit, the document's record (bytes 128-255 of the case file) cannot be written.
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  // A write beyond the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored the write fails with an error that the program can report.
  auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);
  auto restore = [&] {
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, saved_handler);
  };
  std::string message;
  // The limit is lowered inside the run, after the document is selected and just before F9, so
  // that only the move is affected.
  start_with_destination("C:\\NEW").press_extended(f2).then([&] {
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit keeps its saved value, so the process may
    // raise the soft one again without privileges.
    small.rlim_cur = 128;
    ::setrlimit(RLIMIT_FSIZE, &small);
  });
  keys.press_extended(f9);
  // The limit is lifted as soon as the message has been noted, before the key that dismisses it.
  remember_message(message).then(restore).press_character(13);
  CasemoveEnd end;
  try {
    end = run();
  } catch (...) {
    // An exception could come before the queued restore is reached; without this call the limit
    // would stay in force for every later test in the process.
    restore();
    throw;
  }
  // Covers a run that ended without reaching the queued restore. Setting the same values a second
  // time changes nothing.
  restore();
  // The program ends by itself after this error, which is why no F10 is queued. The copies are
  // complete by then, but the record still names the sources, so those must not be deleted.
  EXPECT_EQ(end, CasemoveEnd::case_file_error);
  EXPECT_EQ(message, "Error updating case file. Press any key to continue.");
  EXPECT_EQ(case_bytes(), before);
  EXPECT_TRUE(host_exists("b/DEPO/SMITH.T2"));
  EXPECT_TRUE(host_exists("b/DEPO/SMITH.E2"));
  EXPECT_EQ(host_file("c/NEW/SMITH.E2"), host_file("b/DEPO/SMITH.E2"));
}

TEST_F(CasemoveTest, FileAtTheDestinationIsNeverReplaced) {
  two_documents();
  // D is the second of the four files, so the clash concerns a file in the middle of a document.
  // Its short text shows whether it was overwritten.
  write_host_file(root / "c/NEW/JONES.D1", "keep me");
  const std::string before = case_bytes();
  std::string message;
  start_with_destination("C:\\NEW\\").press_extended(f2).press_extended(f9);
  remember_message(message).press_character(13).press_extended(f10);
  run();
  EXPECT_EQ(message, "File exists at destination. C:\\NEW\\JONES.D1 Press any key to continue.");
  EXPECT_EQ(host_file("c/NEW/JONES.D1"), "keep me");
  EXPECT_TRUE(host_exists("b/DEPO/JONES.D1"));
  EXPECT_EQ(case_bytes(), before);
}

// A destination that must be refused: `typed` is entered at the prompt and `message` is the
// expected text without its " Press any key to continue."
struct DestinationCase {
  const char* label;
  const char* typed;
  const char* message;
};

class DestinationRefused : public CasemoveFixture, public ::testing::WithParamInterface<DestinationCase> {};

// Enters the bad path twice: first when no destination is set, then after the current directory
// has been accepted. The second refusal also has to drop the earlier choice, so row 20 is blank
// and F2 asks for a destination instead of selecting.
TEST_P(DestinationRefused, IsNotChosen) {
  add_record("B:", "\\DEPO\\SMITH", 2, "SMITH");
  fs::create_directories(root / "c/LOCKED");
  // The destination test creates _TEST.TMP; in C:\LOCKED\ that is refused as on a
  // write-protected disk.
  options.create_file = [](const fs::path& path) {
    // The folder itself exists, so the path is found valid and only the attempt to create a file
    // in it fails. Every other folder gets the normal creation.
    if (path.parent_path().filename() == "LOCKED") {
      errno = EROFS;
      return -1;
    }
    return create_new_file(path);
  };
  std::string message, destination_row, after_f2;
  keys.press_character(13).type(GetParam().typed).press_character(13);
  remember_message(message).press_character(13);
  // Asked again; the current directory is chosen with Y. Then F4 and the bad path once more.
  keys.press_character(13).type("y").press_character(13);
  // The last Enter dismisses the second error message; its text is not recorded, only its effect
  // on the destination.
  keys.press_extended(f4).type(GetParam().typed).press_character(13).press_character(13);
  keys.then([&] { destination_row = row(20).substr(14, 20); }).press_extended(f2);
  keys.then([&] { after_f2 = message_line(); }).press_character(13).press_extended(f10);
  run();
  EXPECT_EQ(message, std::string(GetParam().message) + " Press any key to continue.");
  EXPECT_EQ(destination_row, std::string(20, ' '));
  EXPECT_EQ(after_f2, "Press Enter, then press F4 to select destination drive/directory.");
  EXPECT_FALSE(fs::exists(root / "c/LOCKED/_TEST.TMP"));
}

// The first three share one message because the path itself is not accepted. C:\LOCKED is a real
// folder that cannot be written to, and that has a message of its own.
INSTANTIATE_TEST_SUITE_P(Destinations, DestinationRefused,
                         ::testing::Values(DestinationCase{"Missing", "C:\\NOWHERE", "Invalid destination drive/path."},
                                           DestinationCase{"UnknownDrive", "Q:\\", "Invalid destination drive/path."},
                                           DestinationCase{"Blank", "C:\\MY DIR", "Invalid destination drive/path."},
                                           DestinationCase{"NotWritable", "C:\\LOCKED",
                                                           "Error accessing destination drive/path."}),
                         [](const auto& info) { return std::string(info.param.label); });

// The program directory as destination is stored the short way, with two blanks for the drive and
// the bare ID as name, and not as C: and \KQ\SMITH.
TEST_F(CasemoveTest, CurrentDirectoryAsDestination) {
  add_record("B:", "\\DEPO\\SMITH", 2, "SMITH");
  make_document_files("b/DEPO", "SMITH", 2);
  std::string destination_row;
  start_with_destination("").then([&] { destination_row = row(20).substr(14, 19); });
  keys.press_extended(f2).press_extended(f9).press_extended(f10);
  run();
  EXPECT_EQ(destination_row, " Current directory.");
  EXPECT_TRUE(host_exists("c/KQ/SMITH.T2"));
  EXPECT_FALSE(host_exists("b/DEPO/SMITH.T2"));
  EXPECT_EQ(record(1).drive(), "  ");
  EXPECT_EQ(record(1).name(), "SMITH");
}

TEST_F(CasemoveTest, LongPathsRefusedByF2ButMovedWhenTheNameFieldHoldsThem) {
  // C:\NEWD\ (8 characters) and an ID of 11: F2 refuses, Shift+F2 selects; the record's
  // name \NEWD\ + ID is 17 characters and fits.
  add_record("B:", "\\DEPO\\ABCDEFGHIJK", 1, "SMITH");
  make_document_files("b/DEPO", "ABCDEFGHIJK", 1);
  fs::create_directories(root / "c/NEWD");
  std::string warning, refusal, selected_after_f2;
  // The destination is typed key by key because a warning comes up after it, and its text has to
  // be noted before Enter dismisses it.
  keys.press_character(13).type("C:\\NEWD").press_character(13);
  remember_message(warning).press_character(13);
  keys.press_extended(f2);
  remember_message(refusal).press_character(13).then([&] { selected_after_f2 = row(8).substr(3, 1); });
  keys.press_extended(shift_f2).press_extended(f9).press_extended(f10);
  run();
  EXPECT_EQ(warning, "This path may be too long for some documents. Press any key to continue.");
  EXPECT_EQ(refusal, "Path name too long. Reselect destination. Press any key to continue.");
  EXPECT_EQ(selected_after_f2, " ");
  EXPECT_EQ(record(1).name(), "\\NEWD\\ABCDEFGHIJK");
  EXPECT_TRUE(host_exists("c/NEWD/ABCDEFGHIJK.T1"));
}

// The refusal comes before the first file is copied: the destination has no T file, the source
// still has its own and the case file is unchanged.
TEST_F(CasemoveTest, NameThatWouldNotFitTheRecordIsNotMoved) {
  // \DEEPER\ + 11 characters is 19: the record could not name the moved files.
  add_record("B:", "\\DEPO\\ABCDEFGHIJK", 1, "SMITH");
  make_document_files("b/DEPO", "ABCDEFGHIJK", 1);
  fs::create_directories(root / "c/DEEPER");
  const std::string before = case_bytes();
  std::string message;
  // The three Enters leave the introduction, finish the path and dismiss the warning about its
  // length.
  keys.press_character(13).type("C:\\DEEPER").press_character(13).press_character(13);
  keys.press_extended(shift_f2).press_extended(f9);
  remember_message(message).press_character(13).press_extended(f10);
  run();
  EXPECT_EQ(message, "Path name too long. Reselect destination. Press any key to continue.");
  EXPECT_EQ(case_bytes(), before);
  EXPECT_FALSE(host_exists("c/DEEPER/ABCDEFGHIJK.T1"));
  EXPECT_TRUE(host_exists("b/DEPO/ABCDEFGHIJK.T1"));
}

// A case file that cannot be used. `label` also selects the preparation in the test body, so a new
// case needs a branch there as well.
struct CaseFileCase {
  const char* label;
  const char* message;
};

class CaseFileRefused : public CasemoveFixture, public ::testing::WithParamInterface<CaseFileCase> {};

TEST_P(CaseFileRefused, EndsTheProgram) {
  add_record("B:", "\\DEPO\\SMITH", 2, "SMITH");
  std::optional<RecordFile> holder;
  const std::string label = GetParam().label;
  // The file stays open until the test ends, so it is held by someone else for the whole of run().
  // The other cases leave `holder` empty.
  if (label == "InUse") holder.emplace(case_path(), 128, RecordFile::Mode::exclusive);
  if (label == "Missing") options.case_file_name = "OTHER";
  if (label == "Directory") {
    fs::create_directories(root / "c/KQ/FOLDER.CAS");
    options.case_file_name = "FOLDER.CAS";
  }
  std::string message;
  keys.press_character(13);
  remember_message(message).press_character(13);
  EXPECT_EQ(run(), CasemoveEnd::case_file_error);
  EXPECT_EQ(message, std::string(GetParam().message) + " Press any key to continue.");
  // The whole script has been used up, without an F10: the program ended on the key that dismissed
  // the message.
  EXPECT_TRUE(keys.finished());
  // Looking for a case file that does not exist must not create an empty one.
  EXPECT_FALSE(fs::exists(root / "c/KQ/OTHER.CAS"));
}

INSTANTIATE_TEST_SUITE_P(CaseFiles, CaseFileRefused,
                         ::testing::Values(CaseFileCase{"InUse", "Case file is in use."},
                                           CaseFileCase{"Missing", "Case file not found."},
                                           CaseFileCase{"Directory", "Error while accessing case file."}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(CasemoveTest, CaseFileIsHeldForTheWholeRun) {
  add_record("B:", "\\DEPO\\SMITH", 2, "SMITH");
  bool refused = false;
  start_with_destination("").then([&] {
    // This opening is tried while run() is in progress. Only the access error counts as a refusal;
    // another error number leaves `refused` false and fails the test.
    try {
      RecordFile other(case_path(), 128, RecordFile::Mode::exclusive);
    } catch (const RunTimeError& e) {
      refused = e.number() == err::path_file_access;
    }
  });
  keys.press_extended(f10);
  run();
  EXPECT_TRUE(refused);
  // Released at the end.
  RecordFile after(case_path(), 128, RecordFile::Mode::exclusive);
}

TEST_F(CasemoveTest, RecordsBehindTheDocumentCountAreNotListed) {
  add_record("B:", "\\DEPO\\JONES", 1, "JONES");
  add_record("B:", "\\DEPO\\SMITH", 1, "SMITH");
  {
    // The inner block closes the file before run(), which needs it for itself.
    RecordFile file(case_path(), 128);
    remove_document(file, 1);  // SMITH moves to record 2; its old record 3 stays behind
  }
  std::string rows;
  // SMITH's old record still holds a valid-looking name, so a list that read to the end of the
  // file would show SMITH on row 9 too. Five blanks there mean that the document count was
  // followed.
  start_with_destination("").then([&] { rows = row(8).substr(9, 5) + "|" + row(9).substr(9, 5); });
  keys.press_extended(f10);
  run();
  EXPECT_EQ(rows, "SMITH|     ");
}

TEST_F(CasemoveTest, ScrollingThroughALongList) {
  for (int i = 1; i <= 30; ++i) {
    char id[8];
    // Two digits with a leading zero make each ID three characters long, the width that is read
    // from the screen rows below.
    std::snprintf(id, sizeof id, "D%02d", i);
    add_record("B:", std::string("\\DEPO\\") + id, 1, id);
  }
  // (first ID shown, ID on the pointer row) after each key.
  std::vector<std::string> seen;
  auto look = [&] {
    std::string pointer;
    // The list has 12 rows, 8 to 19; the pointer text stays empty if none of them shows the arrow.
    for (int r = 8; r <= 19; ++r)
      if (row(r).substr(1, 2) == "->") pointer = row(r).substr(9, 3);
    seen.push_back(row(8).substr(9, 3) + "/" + pointer);
  };
  start_with_destination("");
  const int sequence[] = {scan::up,  scan::down,    scan::page_down, scan::page_down, scan::page_down,
                          scan::end, scan::page_up, scan::home,      scan::page_up};
  long tones_before = 0;
  // Tones are counted from here, so those sounded while the program starts do not enter the sum.
  keys.then([&] { tones_before = screen.tone_count(); });
  for (int key : sequence) keys.press_extended(key).then(look);
  // Eleven steps take the pointer from the first row to the twelfth without scrolling; the one
  // after that scrolls by a single line, giving D02/D13.
  for (int i = 0; i < 11; ++i) keys.press_extended(scan::down);
  keys.then(look).press_extended(scan::down).then(look);
  keys.press_extended(f10);
  run();
  // With 30 documents and 12 rows the last possible first row is 30 - 12 + 1 = 19. PgDn goes from
  // D01 to D13, and the next one would reach D25 but stops at D19. PgUp then goes back 12, to D07.
  const std::vector<std::string> expected{"D01/D01", "D01/D02", "D13/D13", "D19/D19", "D19/D19", "D19/D19",
                                          "D07/D07", "D01/D01", "D01/D01", "D01/D12", "D02/D13"};
  EXPECT_EQ(seen, expected);
  // Up at the first, PgDn twice with fewer than 12 following, PgUp at the first: four tones.
  EXPECT_EQ(screen.tone_count() - tones_before, 4);
}

TEST_F(CasemoveTest, DeselectAndSelectAllKeepTheTotal) {
  two_documents();
  std::vector<std::string> totals;
  auto total = [&] { totals.push_back(row(20).substr(72, 4)); };
  start_with_destination("C:\\NEW").press_extended(shift_f2).then(total);
  keys.press_extended(f3).then(total).press_extended(shift_f3).then(total);
  keys.press_extended(f2).then(total).press_extended(f2).then(total).press_extended(f10);
  run();
  // Each document counts 59 KB, so both make 118. The second F2 adds another 59 because the first
  // one moved the pointer on to the other document.
  const std::vector<std::string> expected{"118 ", "59  ", "0   ", "59  ", "118 "};
  EXPECT_EQ(totals, expected);
}

TEST_F(CasemoveTest, ShiftStripWhileShiftIsHeldAndAfterTheStripKey) {
  two_documents();
  std::string held, released, after_key;
  start_with_destination("");
  // No key is pressed between these steps: the strip has to follow the Shift key's state alone,
  // both when it goes down and when it is released.
  keys.shift_down().then([&] { held = row(25); }).shift_up().idle();
  keys.then([&] { released = row(25); });
  // F12 shows the strip; F12 again hides it (a function key would count as its Shift key).
  keys.press_extended(134).then([&] { after_key = row(25); }).press_extended(134).press_extended(f10);
  run();
  EXPECT_EQ(held, std::string(shift_key_strip_text) + " ");
  EXPECT_EQ(released, std::string(key_strip_text) + " ");
  EXPECT_EQ(after_key, std::string(shift_key_strip_text) + " ");
}

TEST_F(CasemoveTest, HelpScreenAndBack) {
  two_documents();
  std::string help, back;
  start_with_destination("").press_extended(f1).then([&] {
    help = row(2).substr(4, 30) + "|" + row(6).substr(3, 33) + "|" + row(24).substr(9, 26) + "|" + row(25).substr(0, 1);
  });
  // Enter leaves the help screen, and the column heading on row 7 shows that the list has been
  // drawn again.
  keys.press_character(13).then([&] { back = row(7).substr(4, 3); }).press_extended(f10);
  run();
  EXPECT_EQ(help, "Case File Editor Command Keys.|SHIFT F2  = Select all documents.|Press [Enter] to continue.|\xC8");
  EXPECT_EQ(back, "No:");
}

}  // namespace
}  // namespace vbtx
