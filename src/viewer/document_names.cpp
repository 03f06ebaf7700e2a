/*
 * Forms the names of a document's files from a base name, a kind letter and a volume number, finds
 * a file in its directory without regard to case, and opens it, falling back to reading only where
 * necessary.
 */
#include "viewer/document_names.h"

#include "platform/byte_order.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/run_time_error.h"

namespace vbtx {

std::string document_file_name(std::string_view base_name, char kind, int volume) {
  std::string name(base_name);
  name += '.';
  name += kind;
  // The sign is dropped: base "NAME", kind 'T' and volume -2 give "NAME.T2".
  name += std::to_string(volume < 0 ? -volume : volume);
  return name;
}

std::string document_base_name(std::string_view drive_field, std::string_view name_field) {
  // Without a blank, find gives npos and substr takes the whole field.
  const auto blank = name_field.find(' ');
  std::string name(name_field.substr(0, blank));
  if (drive_field.size() >= 2 && drive_field[1] == ':') return std::string(drive_field.substr(0, 2)) + name;
  return name;
}

int document_volume(std::string_view volume_field) {
  const long v = text_value(volume_field);
  return v < 0 ? static_cast<int>(-v) : static_cast<int>(v);
}

std::filesystem::path document_file_path(const std::filesystem::path& base, char kind, int volume) {
  const std::filesystem::path dir = base.has_parent_path() ? base.parent_path() : std::filesystem::path(".");
  const std::string name = document_file_name(base.filename().string(), kind, volume);
  // The spelling found on disk wins; otherwise only the file name is put in upper case and the
  // directory stays as given.
  if (auto found = find_case_blind(dir, name)) return *found;
  const std::filesystem::path upper = upper_case(name);
  return base.has_parent_path() ? base.parent_path() / upper : upper;
}

RecordFile open_document_file(const std::filesystem::path& path, std::size_t record_length,
                              std::source_location place) {
  if (!file_exists(path)) throw RunTimeError(err::file_not_found, place, path.string());
  try {
    return RecordFile(path, record_length, RecordFile::Mode::random, place);
  } catch (const RunTimeError& e) {
    // A write-protected file, or one reached through a symbolic link (which is never written
    // through), is opened for reading only.
    std::error_code ec;
    // If the link test itself fails it returns false, so the first error is passed on.
    if (e.number() != err::permission_denied && !std::filesystem::is_symlink(path, ec)) throw;
    return RecordFile(path, record_length, RecordFile::Mode::input, place);
  }
}

}  // namespace vbtx
