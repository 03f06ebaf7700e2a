// `vbtx-samples DIR`: writes the transcripts of the sample case into DIR (the files that
// samples/ holds), one text file per volume.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "importer/sample_case.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: vbtx-samples DIR\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  for (const auto& v : vbtx::importer::sample_volumes()) {
    std::ofstream out(dir / v.file_name, std::ios::binary);
    out << vbtx::importer::generate_transcript(v.plan);
    if (!out) {
      std::fprintf(stderr, "vbtx-samples: cannot write %s\n", (dir / v.file_name).string().c_str());
      return 1;
    }
    std::printf("%s\n", (dir / v.file_name).string().c_str());
  }
  return 0;
}
