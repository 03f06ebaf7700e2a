#include "viewer/video_probe.h"

#include <fcntl.h>
#include <unistd.h>

#include "viewer/document_names.h"

namespace vbtx {

bool has_video_material(const std::filesystem::path& base, int volume) {
  const auto path = document_file_path(base, document_file::z, volume);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace vbtx
