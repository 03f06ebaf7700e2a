// The include rules of the source tree (docs/architecture.md, "Layers"):
//
// - Only the platform layer (src/platform) includes the headers of the operating system, and
//   only its curses backend (src/platform/curses) includes curses.
// - The platform layer includes nothing of the suite above it.
// - A library folder never includes a program folder. The program folders are every app/
//   folder, cli/ and the folders that hold one program of the suite and nothing else.
// - The folders' include graph has no cycle: no folder includes a folder that includes it
//   back, directly or through others. An app/ folder counts as a folder of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path source_root = fs::path(VBTX_SOURCE_DIR) / "src";

// The folders that hold one program of the suite and no library.
const std::set<std::string> program_only_folders = {"cli",     "startup",     "reportmenu",
                                                    "summary", "autosummary", "kwindex"};

bool is_program_folder(const std::string& folder) {
  if (program_only_folders.count(folder) != 0) return true;
  return folder == "app" || (folder.size() > 4 && folder.compare(folder.size() - 4, 4, "/app") == 0) ||
         folder.find("/app/") != std::string::npos;
}

bool is_platform_folder(const std::string& folder) { return folder == "platform" || folder.rfind("platform/", 0) == 0; }

struct Include {
  std::string file;  // the including file, relative to src/
  int line = 0;
  std::string target;   // what is included, as written
  bool system = false;  // <...>
};

std::string folder_of(const std::string& relative_path) {
  const std::size_t slash = relative_path.rfind('/');
  return slash == std::string::npos ? std::string() : relative_path.substr(0, slash);
}

std::vector<Include> all_includes() {
  static const std::regex include_line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> includes;
  for (const auto& entry : fs::recursive_directory_iterator(source_root)) {
    if (!entry.is_regular_file()) continue;
    const std::string extension = entry.path().extension().string();
    if (extension != ".h" && extension != ".cpp" && extension != ".in") continue;
    const std::string file = fs::relative(entry.path(), source_root).generic_string();
    std::ifstream in(entry.path());
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
      ++number;
      std::smatch m;
      if (std::regex_search(text, m, include_line)) includes.push_back({file, number, m[2].str(), m[1].str() == "<"});
    }
  }
  return includes;
}

std::string place(const Include& include) { return "src/" + include.file + ":" + std::to_string(include.line); }

TEST(IncludeRules, OnlyThePlatformLayerIncludesOperatingSystemHeaders) {
  static const std::regex system_header(
      R"(^(unistd\.h|fcntl\.h|spawn\.h|termios\.h|poll\.h|dirent\.h|signal\.h|sys/.*|linux/.*))");
  static const std::regex curses_header(R"(^(n?curses\.h|ncursesw/.*|term\.h))");
  std::vector<std::string> faults;
  for (const Include& include : all_includes()) {
    if (!include.system) continue;
    const std::string folder = folder_of(include.file);
    if (std::regex_match(include.target, system_header) && !is_platform_folder(folder))
      faults.push_back(place(include) + " <" + include.target + ">");
    if (std::regex_match(include.target, curses_header) && folder != "platform/curses")
      faults.push_back(place(include) + " <" + include.target + ">");
  }
  EXPECT_TRUE(faults.empty()) << "operating-system headers outside src/platform:\n" << ::testing::PrintToString(faults);
}

TEST(IncludeRules, ThePlatformLayerIncludesNothingAboveIt) {
  std::vector<std::string> faults;
  for (const Include& include : all_includes()) {
    if (include.system || !is_platform_folder(folder_of(include.file))) continue;
    if (!is_platform_folder(folder_of(include.target)))
      faults.push_back(place(include) + " \"" + include.target + "\"");
  }
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST(IncludeRules, LibrariesNeverIncludeProgramCode) {
  std::vector<std::string> faults;
  for (const Include& include : all_includes()) {
    if (include.system) continue;
    const std::string from = folder_of(include.file);
    const std::string to = folder_of(include.target);
    if (!is_program_folder(from) && is_program_folder(to))
      faults.push_back(place(include) + " \"" + include.target + "\"");
  }
  EXPECT_TRUE(faults.empty()) << "a library includes a program:\n" << ::testing::PrintToString(faults);
}

TEST(IncludeRules, NoFolderIncludesAFolderThatIncludesItBack) {
  // Edges between folders, each with one include that makes it.
  std::map<std::string, std::map<std::string, std::string>> edges;
  for (const Include& include : all_includes()) {
    if (include.system) continue;
    const std::string from = folder_of(include.file);
    const std::string to = folder_of(include.target);
    if (to.empty() || from == to) continue;
    edges[from].emplace(to, place(include) + " \"" + include.target + "\"");
  }
  // Depth-first search; a folder met again while it is on the path closes a cycle.
  std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
  std::vector<std::string> path;
  std::vector<std::string> cycle;
  std::function<bool(const std::string&)> visit = [&](const std::string& folder) {
    state[folder] = 1;
    path.push_back(folder);
    for (const auto& [next, where] : edges[folder]) {
      if (state[next] == 1) {
        auto start = std::find(path.begin(), path.end(), next);
        for (auto it = start; it != path.end(); ++it) {
          const auto& step = std::next(it) == path.end() ? next : *std::next(it);
          cycle.push_back(*it + " -> " + step + " (" + edges[*it][step] + ")");
        }
        return true;
      }
      if (state[next] == 0 && visit(next)) return true;
    }
    path.pop_back();
    state[folder] = 2;
    return false;
  };
  std::vector<std::string> folders;
  for (const auto& [folder, targets] : edges) folders.push_back(folder);
  for (const std::string& folder : folders) {
    if (state[folder] == 0 && visit(folder)) break;
  }
  EXPECT_TRUE(cycle.empty()) << "folders that include each other:\n" << ::testing::PrintToString(cycle);
}

}  // namespace
