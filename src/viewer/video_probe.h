#pragma once
// The .Z file of a document: its presence means that video material belongs to the document.
// It is never read; the probe opens it for input and closes it again. A missing or unreadable
// file only means that there is no video material.

#include <filesystem>

namespace vbtx {

bool has_video_material(const std::filesystem::path& base, int volume);

}  // namespace vbtx
