// The durable writing of a volume alone, for the whole-process import benchmark: writes files
// of the given sizes into a folder as an import of a new volume writes its four files (each
// to a temporary whose writing to the disk starts at once, then each made durable, then all
// but the last renamed into place, the folder synced, the last renamed and the folder synced
// again), so that the import's own cost shows beside it.
//
//   volume_write_floor DIR SIZE...

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/run_time_error.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: volume_write_floor DIR SIZE...\n");
    return 2;
  }
  const std::filesystem::path directory = argv[1];
  try {
    std::vector<vbtx::NewFile> files;
    for (int i = 2; i < argc; ++i) {
      const std::vector<std::uint8_t> bytes(std::strtoul(argv[i], nullptr, 10), 0x20);
      files.emplace_back(directory / ("FLOOR." + std::to_string(i - 1)));
      files.back().write(bytes);
      files.back().start_writeback();
    }
    for (vbtx::NewFile& f : files) f.make_durable();
    for (std::size_t i = 0; i + 1 < files.size(); ++i) files[i].put_in_place();
    vbtx::sync_folder(directory);
    files.back().put_in_place();
    vbtx::sync_folder(directory);
  } catch (const vbtx::RunTimeError& e) {
    std::fprintf(stderr, "volume_write_floor: %s\n", e.what());
    return 1;
  }
  return 0;
}
