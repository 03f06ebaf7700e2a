// FILESCAN [pattern]: writes the listing of the ordinary files matching the pattern ("*.*"
// without one) to standard output. Only the first argument is used; the exit status is 0.

#include <cstdio>
#include <string>

#include "filescan/filescan.h"
#include "platform/program_version.h"

int main(int argc, char** argv) {
  // A pattern is any first argument; only these two words alone are options.
  if (argc == 2 && std::string(argv[1]) == "--version") {
    vbtx::print_program_version("filescan");
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::printf(
        "Usage: filescan [PATTERN]\n\n"
        "Writes the listing of the ordinary files matching the DOS pattern PATTERN (\"*.*\"\n"
        "without one) to standard output: one line per file with its name, size, date and time.\n");
    return 0;
  }
  const std::string pattern = argc > 1 ? argv[1] : "";
  const std::string listing = vbtx::filescan(vbtx::DosPath(), pattern);
  std::fwrite(listing.data(), 1, listing.size(), stdout);
  return 0;
}
