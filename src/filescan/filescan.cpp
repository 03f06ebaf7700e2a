#include "filescan/filescan.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <system_error>

#include "platform/disk.h"
#include "platform/files.h"
#include "platform/run_time_error.h"

namespace vbtx {

namespace fs = std::filesystem;

std::uint16_t pack_dos_date(int year, int month, int day) {
  if (year < 1980) return static_cast<std::uint16_t>((1 << 5) | 1);
  if (year > 2107) return static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31);
  return static_cast<std::uint16_t>(((year - 1980) << 9) | ((month & 0x0F) << 5) | (day & 0x1F));
}

std::uint16_t pack_dos_time(int hour, int minute, int second) {
  return static_cast<std::uint16_t>(((hour & 0x1F) << 11) | ((minute & 0x3F) << 5) | ((second / 2) & 0x1F));
}

namespace {

// A name or pattern split into its name part and extension part, in upper case.
struct NameParts {
  std::string stem, ext;
};

NameParts split_name(std::string_view name) {
  const auto dot = name.find('.');
  if (dot == std::string_view::npos) return {upper_case(name), {}};
  return {upper_case(name.substr(0, dot)), upper_case(name.substr(dot + 1))};
}

// One part matched as the directory search does: the part is padded with blanks to its
// width, "*" turns the rest of the pattern part into "?", and "?" matches any character,
// blank padding included.
bool part_matches(const std::string& pattern, const std::string& part, std::size_t width) {
  std::string p(width, ' ');
  for (std::size_t i = 0; i < width && i < pattern.size(); ++i) {
    if (pattern[i] == '*') {
      std::fill(p.begin() + static_cast<std::ptrdiff_t>(i), p.end(), '?');
      break;
    }
    p[i] = pattern[i];
  }
  std::string n = part.substr(0, std::min(part.size(), width));
  n.resize(width, ' ');
  for (std::size_t i = 0; i < width; ++i) {
    if (p[i] != '?' && p[i] != n[i]) return false;
  }
  return true;
}

// The last `width` characters of `text` after `fill` has been put in front of it.
std::string right_field(const std::string& fill, const std::string& text, std::size_t width) {
  const std::string s = fill + text;
  return s.substr(s.size() - std::min(s.size(), width));
}

std::string padded(const std::string& text, std::size_t width) {
  std::string s = text;
  if (s.size() < width) s.append(std::min<std::size_t>(width - s.size(), 8), ' ');
  return s;
}

}  // namespace

bool dos_pattern_matches(std::string_view pattern, std::string_view name) {
  const NameParts p = split_name(pattern);
  const NameParts n = split_name(name);
  return part_matches(p.stem, n.stem, 8) && part_matches(p.ext, n.ext, 3);
}

std::vector<FileEntry> find_files(const DosPath& paths, std::string_view pattern) {
  std::string path_pattern(pattern.empty() ? std::string_view("*.*") : pattern);
  const auto cut = path_pattern.find_last_of("\\/:");
  const std::string directory = cut == std::string::npos ? std::string() : path_pattern.substr(0, cut + 1);
  const std::string wildcard = cut == std::string::npos ? path_pattern : path_pattern.substr(cut + 1);
  if (wildcard.empty()) return {};

  fs::path dir;
  try {
    dir = directory.empty() ? fs::path(".") : paths.host(directory);
  } catch (const RunTimeError&) {
    return {};  // a drive that is not mapped lists nothing
  }

  // Keyed by the DOS name; a host name already in upper case wins over other spellings.
  std::map<std::string, FileEntry> found;
  std::map<std::string, bool> exact;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string host_name = it->path().filename().string();
    if (host_name.empty() || host_name[0] == '.') continue;
    if (!is_8_3_name(host_name)) continue;
    const std::string name = upper_case(host_name);
    if (!dos_pattern_matches(wildcard, name)) continue;
    const std::optional<RegularFile> file = regular_file(it->path());
    if (!file) continue;
    const bool is_exact = host_name == name;
    if (found.count(name) != 0 && (exact[name] || !is_exact)) continue;
    std::tm local{};
    const std::time_t mtime = file->modified;
    localtime_r(&mtime, &local);
    FileEntry entry;
    entry.name = name;
    entry.size = file->length;
    entry.wr_date = pack_dos_date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    entry.wr_time = pack_dos_time(local.tm_hour, local.tm_min, local.tm_sec);
    found[name] = entry;
    exact[name] = is_exact;
  }
  // std::map orders its keys by std::string's comparison, which is byte by byte as unsigned
  // values with a shorter name first: "AB" < "AB-C.X" < "AB.X", as the listing needs.
  std::vector<FileEntry> entries;
  entries.reserve(found.size());
  for (auto& [name, entry] : found) entries.push_back(std::move(entry));
  return entries;
}

std::string format_listing_entry(const FileEntry& entry) {
  const auto dot = entry.name.find('.');
  const std::string base = dot == std::string::npos ? entry.name : entry.name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : entry.name.substr(dot + 1);

  const int day = entry.wr_date & 0x1F;
  const int month = (entry.wr_date >> 5) & 0x0F;
  const int year = ((entry.wr_date >> 9) & 0x7F) + 80;
  const int minute = (entry.wr_time >> 5) & 0x3F;
  const int stored_hour = (entry.wr_time >> 11) & 0x1F;
  const int hour = stored_hour > 12 ? stored_hour - 12 : stored_hour;

  std::string line;
  line += padded(base, 9);
  line += padded(ext, 4);
  line += right_field(std::string(15, ' '), std::to_string(entry.size), 9);
  line += ' ';
  line += right_field("00", std::to_string(month), 2);
  line += '-';
  line += right_field("00", std::to_string(day), 2);
  line += '-';
  line += right_field("00", std::to_string(year), 2);
  line += "  ";
  line += right_field("  ", std::to_string(hour), 2);
  line += ':';
  line += right_field("00", std::to_string(minute), 2);
  line += stored_hour < 12 ? 'a' : 'p';
  return line;
}

std::string format_listing(const std::vector<FileEntry>& entries) {
  const std::string frame = std::string(listing_frame_width, ' ') + "\r\n";
  std::string out;
  for (int i = 0; i < listing_header_lines; ++i) out += frame;
  for (const auto& e : entries) out += format_listing_entry(e) + "\r\n";
  out += frame;
  return out;
}

std::string filescan(const DosPath& paths, std::string_view pattern) {
  return format_listing(find_files(paths, pattern));
}

void write_bx_list(const DosPath& paths, std::string_view pattern, const fs::path& listing) {
  replace_file(listing, filescan(paths, pattern));
}

}  // namespace vbtx
