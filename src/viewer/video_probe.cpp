/*
 * Builds the path of a volume's document file and reports whether it can be read.
 */
#include "viewer/video_probe.h"

#include "platform/disk.h"
#include "viewer/document_names.h"

namespace vbtx {

bool has_video_material(const std::filesystem::path& base, int volume) {
  const auto path = document_file_path(base, document_file::z, volume);
  return file_readable(path);
}

}  // namespace vbtx
