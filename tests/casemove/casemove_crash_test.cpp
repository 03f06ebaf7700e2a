// CASEMOVE through an error, a kill and a power cut at every change it makes
// (support/crash_sweep.h): after each fault every document's record names files that are
// whole, and running CASEMOVE again with the same keys finishes the move as a clean run does.
// Moving a document to the folder it is already in changes nothing and deletes nothing.

#include <gtest/gtest.h>

#include <string>

#include "casemove/casemove.h"
#include "casemove_test_fixture.h"
#include "platform/keyboard.h"
#include "support/crash_sweep.h"

namespace vbtx {
namespace {

namespace fs = std::filesystem;

constexpr int f9 = scan::f1 + 8, f10 = scan::f10, shift_f2 = scan::shift_f1 + 1;

class CasemoveCrashTest : public testing::CasemoveFixture {
 protected:
  // JONES 1 and WHITE 3 on B:\DEPO\, SMITH 2 in the program directory; C:\NEW\ is empty.
  void fresh_case() {
    // The program directory is the working directory: it is emptied, not removed.
    for (const char* d : {"c/KQ", "b/DEPO", "c/NEW"}) {
      fs::create_directories(root / d);
      for (const auto& e : fs::directory_iterator(root / d)) fs::remove_all(e.path());
    }
    add_record("B:", "\\DEPO\\JONES", 1, "JONES");
    add_record("  ", "SMITH", 2, "SMITH");
    add_record("B:", "\\DEPO\\WHITE", 3, "WHITE");
    make_document_files("b/DEPO", "JONES", 1);
    make_document_files("c/KQ", "SMITH", 2);
    make_document_files("b/DEPO", "WHITE", 3);
  }
  // Every document is selected and moved to C:\NEW\; then the program is left.
  CasemoveEnd move_all() {
    keys = ScriptedKeyboard();
    screen = Screen();
    start_with_destination("C:\\NEW").press_extended(shift_f2).press_extended(f9).press_extended(f10);
    return run();
  }
  // The files the record of document n names, in the order T D X E, each as the fixture
  // made it; empty when one is missing or different.
  std::string files_named_by(int n, const std::string& id, int volume) {
    const DocumentRecord r = record(n);
    std::string all;
    int seed = 1;
    for (char k : {'D', 'E', 'T', 'X'}) {
      const fs::path path = options.dos.host(r.document_file(k));
      const std::map<char, std::size_t> sizes{{'T', 40000}, {'D', 16384}, {'X', 1680}, {'E', 2048}};
      if (!fs::exists(path) || read_file(path) != testing::pattern(sizes.at(k), seed + volume))
        return id + "." + k + " is not whole at " + path.string() + "; ";
      ++seed;
    }
    return all;
  }
};

TEST_F(CasemoveCrashTest, AMoveStoppedAnywhereIsFinishedByARun) {
  testing::CrashSweep sweep;
  sweep.prepare = [&] { fresh_case(); };
  sweep.operation = [&] { move_all(); };
  sweep.check_state = [&]() -> std::string {
    return files_named_by(1, "JONES", 1) + files_named_by(2, "SMITH", 2) + files_named_by(3, "WHITE", 3);
  };
  sweep.rerun_and_check = [&]() -> std::string {
    if (move_all() != CasemoveEnd::exited) return "the re-run did not end normally; ";
    std::string p = files_named_by(1, "JONES", 1) + files_named_by(2, "SMITH", 2) + files_named_by(3, "WHITE", 3);
    for (int n : {1, 2, 3})
      if (record(n).drive() != "C:" || record(n).name().rfind("\\NEW\\", 0) != 0) p += "a record is not on C:\\NEW\\; ";
    for (const auto& e : fs::directory_iterator(root / "c/NEW"))
      if (e.path().filename().string().ends_with(".TMP~")) fs::remove(e.path());
    return p;
  };
  const auto count = testing::run_crash_sweep("CASEMOVE of 3 documents", sweep);
  EXPECT_GT(count.calls, 15);
  EXPECT_EQ(count.needed_more, 0);
}

TEST_F(CasemoveCrashTest, MovingADocumentWhereItIsKeepsItsFiles) {
  fresh_case();
  ASSERT_EQ(move_all(), CasemoveEnd::exited);
  ASSERT_EQ(files_named_by(1, "JONES", 1), "");
  ASSERT_EQ(move_all(), CasemoveEnd::exited);
  EXPECT_EQ(files_named_by(1, "JONES", 1), "");
  EXPECT_EQ(files_named_by(2, "SMITH", 2), "");
}

}  // namespace
}  // namespace vbtx
