// FILESCAN [pattern]: writes the listing of the ordinary files matching the pattern ("*.*"
// without one) to standard output. Only the first argument is used; the exit status is 0.

#include <cstdio>
#include <string>

#include "filescan/filescan.h"

int main(int argc, char** argv) {
  const std::string pattern = argc > 1 ? argv[1] : "";
  const std::string listing = vbtx::filescan(vbtx::DosPath(), pattern);
  std::fwrite(listing.data(), 1, listing.size(), stdout);
  return 0;
}
