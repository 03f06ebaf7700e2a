#include "casemove/document_list.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/disk.h"
#include "platform/run_time_error.h"
#include "viewer/document_names.h"

namespace vbtx {

namespace fs = std::filesystem;

namespace {

bool has_drive(std::string_view text) {
  return text.size() >= 2 && text[1] == ':' &&
         ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// The host path of a DOS name, or nothing when the name cannot be mapped (an unknown drive).
std::optional<fs::path> host_of(const DosPath& dos, std::string_view dos_name) {
  try {
    return dos.host(dos_name);
  } catch (const RunTimeError&) {
    return std::nullopt;
  }
}

// The length of a regular file, or nothing when there is none.
std::optional<std::uint64_t> file_length(const fs::path& path) {
  if (const auto file = regular_file(path)) return file->length;
  return std::nullopt;
}

}  // namespace

CurrentDirectory current_directory(const DosPath& dos) {
  CurrentDirectory current;
  std::error_code ec;
  const fs::path cwd = fs::weakly_canonical(fs::current_path(ec), ec);
  const auto root_setting = dos.drive_root('C');
  if (ec || !root_setting) {
    current.path = ".\\";
    return current;
  }
  const fs::path root = fs::weakly_canonical(*root_setting, ec);
  if (ec) {
    current.path = ".\\";
    return current;
  }
  // The working directory must lie at or below the root, component by component.
  auto r = root.begin(), c = cwd.begin();
  for (; r != root.end() && c != cwd.end(); ++r, ++c) {
    if (r->empty()) continue;  // a trailing separator of the root
    if (*r != *c) break;
  }
  while (r != root.end() && r->empty()) ++r;
  if (r != root.end()) {
    current.path = ".\\";
    return current;
  }
  std::string path = "\\";
  for (; c != cwd.end(); ++c) {
    if (c->empty()) continue;
    path += upper_case(c->string());
    path += '\\';
  }
  current.path = path;
  return current;
}

DocumentEntry make_document_entry(const DocumentRecord& record, const CurrentDirectory& current) {
  DocumentEntry entry;
  const std::string drive_field = record.drive();
  const std::string name_field = record.name();
  entry.record_base = document_base_name(drive_field, name_field);
  entry.volume = record.volume();
  entry.volume_digits = record.volume_digits();

  // The name as the suite uses it: up to its first blank.
  std::string name = name_field.substr(0, name_field.find(' '));
  const auto cut = name.find_last_of("\\:");
  entry.id = cut == std::string::npos ? name : name.substr(cut + 1);
  std::string path = cut == std::string::npos ? std::string() : name.substr(0, cut + 1);

  bool drive_given = false;
  if (drive_field.size() >= 2 && drive_field[1] == ':') {
    entry.drive_letter = upper(drive_field[0]);
    drive_given = true;
  } else if (has_drive(path)) {
    // No drive field, but the name carries one: the files are on that drive.
    entry.drive_letter = upper(path[0]);
    path.erase(0, 2);
    drive_given = true;
  } else {
    entry.drive_letter = current.drive;
  }
  // No path: the current directory for a name without a drive; with a drive, the drive's
  // root, which is where the drive's host folder holds the files.
  if (path.empty()) path = drive_given ? std::string("\\") : current.path;
  if (path.back() != '\\') path += '\\';
  entry.path = path;
  return entry;
}

std::string record_file_name(const DocumentEntry& entry, char kind) {
  return entry.record_base + "." + kind + entry.volume_digits;
}

std::string source_path_text(const DocumentEntry& entry, char kind) {
  return std::string(1, entry.drive_letter) + ":" + entry.path + entry.id + "." + kind + entry.volume_digits;
}

std::string destination_path_text(std::string_view destination, const DocumentEntry& entry, char kind) {
  return std::string(destination) + entry.id + "." + kind + entry.volume_digits;
}

void measure_document_files(DocumentEntry& entry, const DosPath& dos) {
  entry.size = 0;
  entry.files_missing = false;
  for (char kind : counted_file_kinds) {
    std::optional<std::uint64_t> length;
    if (auto host = host_of(dos, record_file_name(entry, kind))) length = file_length(*host);
    if (length)
      entry.size += *length;
    else
      entry.files_missing = true;
  }
}

std::vector<char> moved_file_kinds(const DocumentEntry& entry, const DosPath& dos) {
  std::vector<char> kinds(std::begin(counted_file_kinds), std::end(counted_file_kinds));
  if (auto host = host_of(dos, record_file_name(entry, 'Z')); host && file_length(*host)) kinds.push_back('Z');
  return kinds;
}

long total_selected_kilobytes(const std::vector<DocumentEntry>& entries) {
  long total = 0;
  for (const auto& e : entries)
    if (e.selected) total += e.kilobytes();
  return total;
}

std::string moved_name_field(std::string_view destination, const DocumentEntry& entry) {
  const auto colon = destination.find(':');
  const std::string_view path = colon == std::string_view::npos ? destination : destination.substr(colon + 1);
  return std::string(path) + entry.id;
}

std::string moved_drive_field(std::string_view destination) {
  if (has_drive(destination)) return std::string(1, upper(destination[0])) + ":";
  return "  ";
}

void rewrite_moved_record(DocumentRecord& record, std::string_view destination, const DocumentEntry& entry) {
  record.set_drive("  ");
  record.set_name("");
  record.set_drive(moved_drive_field(destination));
  record.set_name(moved_name_field(destination, entry));
}

}  // namespace vbtx
