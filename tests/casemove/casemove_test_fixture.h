#pragma once
// A case on drives of its own for the mover's tests: drive C (the current drive, holding the
// program directory C:\KQ, which is the working directory while a test runs), B and D map to
// folders below a fresh temporary directory.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "casefile/case_file.h"
#include "casemove/casemove.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/record_file.h"
#include "platform/screen.h"

namespace vbtx::testing {

namespace fs = std::filesystem;

// `size` bytes whose contents depend on `seed`.
inline std::string pattern(std::size_t size, int seed) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    s[i] = static_cast<char>((i * 31 + static_cast<std::size_t>(seed) * 7 + i / 251) & 0xFF);
  return s;
}

class CasemoveFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> n{0};
    root = fs::temp_directory_path() / ("vbtx-casemove-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::remove_all(root);
    for (const char* d : {"c/KQ", "b/DEPO", "d"}) fs::create_directories(root / d);
    saved_cwd = fs::current_path();
    fs::current_path(root / "c/KQ");
    options.case_file_name = "SMITH.CAS";
    const fs::path r = root;
    options.dos = DosPath([r](const std::string& name) -> std::optional<std::string> {
      if (name == "VBTX_DRIVE_C") return (r / "c").string();
      if (name == "VBTX_DRIVE_B") return (r / "b").string();
      if (name == "VBTX_DRIVE_D") return (r / "d").string();
      return std::nullopt;
    });
  }
  void TearDown() override {
    fs::current_path(saved_cwd);
    fs::remove_all(root);
  }

  fs::path case_path() const { return root / "c/KQ/SMITH.CAS"; }

  // Adds a document record (witness order decides its place) to SMITH.CAS.
  void add_record(const std::string& drive, const std::string& name, int volume, const std::string& witness) {
    RecordFile file(case_path(), 128);
    if (file.size_bytes() == 0) create_case_file(file, "SMITH V. JONES");
    DocumentRecord::Fields f;
    f.drive = drive;
    f.name = name;
    f.volume = volume;
    f.witness = witness;
    f.date = "03/04/91";
    f.first_page_text = "   1";
    f.last_page_text = "  90";
    f.reporter = "A. REPORTER";
    f.firm = "FIRM";
    f.first_page = 1;
    f.last_page = 90;
    add_document(file, DocumentRecord::make_new(f), "SMITH V. JONES");
  }

  void write_host_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  // The four files of a document in host folder `dir` (relative to the root), .T larger than
  // two copy blocks; `skip` names a kind left out.
  void make_document_files(const std::string& dir, const std::string& id, int volume, char skip = 0) {
    const std::map<char, std::size_t> sizes{{'T', 40000}, {'D', 16384}, {'X', 1680}, {'E', 2048}};
    int seed = 1;
    for (const auto& [kind, size] : sizes) {
      if (kind != skip)
        write_host_file(root / dir / (id + "." + kind + std::to_string(volume)), pattern(size, seed + volume));
      ++seed;
    }
  }
  std::string host_file(const std::string& relative) const { return read_file(root / relative); }
  bool host_exists(const std::string& relative) const { return fs::exists(root / relative); }

  DocumentRecord record(int n) const {
    RecordFile file(case_path(), 128, RecordFile::Mode::input);
    return read_document(file, n);
  }
  std::string case_bytes() const { return read_file(case_path()); }

  CasemoveEnd run() {
    Console console(screen, keys);
    return run_casemove(console, options);
  }

  // Keys that pass the introduction and choose `destination` (typed, then Enter).
  ScriptedKeyboard& start_with_destination(const std::string& destination) {
    keys.press_character(13);
    if (destination.empty())
      keys.press_character(13).type("Y").press_character(13);
    else
      keys.type(destination).press_character(13);
    return keys;
  }
  // A look at the message line at this point of the script.
  ScriptedKeyboard& remember_message(std::string& into) {
    return keys.then([this, &into] { into = message_line(); });
  }
  std::string message_line() const {
    std::string s = screen.text(23, 3, 74);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  std::string row(int r) const { return screen.row_text(r); }

  fs::path root, saved_cwd;
  CasemoveOptions options;
  Screen screen;
  ScriptedKeyboard keys;
};

}  // namespace vbtx::testing
