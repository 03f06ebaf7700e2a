/*
 * Turns DOS names into host paths. DosPath::host and program_file differ only in the base they
 * give for a name without a drive or leading slash; both end in resolve, which picks the base,
 * splits the rest into components and matches them against the folders on the host. Drive settings
 * are asked for again at each lookup through the SettingReader, so no mapping is cached here.
 */
#include "platform/dos_path.h"

#include <cctype>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/run_time_error.h"

namespace vbtx {

namespace fs = std::filesystem;

std::optional<std::string> environment_setting(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  // A variable set to nothing counts as unset, so an empty VBTX_DRIVE_C still leaves C: at /.
  if (v == nullptr || *v == '\0') return std::nullopt;
  return std::string(v);
}

std::string upper_case(std::string_view text) {
  std::string s(text);
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

DosPath::DosPath(SettingReader settings) : settings_(std::move(settings)) {}

std::optional<fs::path> DosPath::drive_root(char letter) const {
  const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (up < 'A' || up > 'Z') return std::nullopt;
  if (auto v = settings_(std::string("VBTX_DRIVE_") + up)) return fs::path(*v);
  if (up == 'C') return fs::path("/");
  return std::nullopt;
}

std::optional<fs::path> find_case_blind(const fs::path& dir, std::string_view name) {
  std::error_code ec;
  const fs::path exact = dir / std::string(name);
  // symlink_status does not follow links, so a link whose target is gone still counts as present.
  if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec) return exact;
  const std::string wanted = upper_case(name);
  // When several names differ only in case, the first one the directory yields is taken, and that
  // order is unspecified.
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    if (upper_case(candidate) == wanted) return dir / candidate;
  }
  return std::nullopt;
}

fs::path DosPath::host(std::string_view dos_path, std::source_location place) const {
  return resolve(dos_path, fs::path("."), place);
}

fs::path DosPath::program_file(const fs::path& program_directory, std::string_view dos_name,
                               std::source_location place) const {
  return resolve(dos_name, program_directory.empty() ? fs::path(".") : program_directory, place);
}

fs::path DosPath::resolve(std::string_view dos_path, const fs::path& relative_base, std::source_location place) const {
  std::string text(dos_path);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty()) throw RunTimeError(err::bad_file_name, place);
  fs::path base;
  std::size_t pos = 0;
  // A drive name starts at the mapped root: B:X and B:\X give the same path, because the empty
  // component before the backslash is dropped.
  if (text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0]))) {
    auto root = drive_root(text[0]);
    if (!root) throw RunTimeError(err::disk_not_ready, place, std::string(1, text[0]) + ":");
    base = *root;
    pos = 2;
  } else if (text[0] == '\\' || text[0] == '/') {
    base = *drive_root('C');
  } else {
    base = relative_base;
  }
  std::vector<std::string> parts;
  std::string part;
  for (; pos <= text.size(); ++pos) {
    // One step past the end reads as a backslash, so the last component is stored by the same
    // branch as the others.
    const char c = pos < text.size() ? text[pos] : '\\';
    if (c == '\\' || c == '/') {
      if (part == "..") {
        // A .. with nothing before it is dropped: A\..\..\B leaves only B, below the base.
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.push_back(part);
      }
      part.clear();
    } else {
      if (c == '\0') throw RunTimeError(err::bad_file_name, place);
      part += c;
    }
  }
  fs::path result = base;
  // Below a missing component nothing can exist, so the lookups stop there: with only Docs on the
  // host, docs\new\a.txt becomes Docs/NEW/A.TXT.
  bool exists_so_far = true;
  for (const auto& p : parts) {
    if (exists_so_far) {
      if (auto found = find_case_blind(result, p)) {
        result = *found;
        continue;
      }
      exists_so_far = false;
    }
    result /= upper_case(p);
  }
  if (result == fs::path(".")) return result;
  const std::string s = result.string();
  if (s.rfind("./", 0) == 0) return fs::path(s.substr(2));
  return result;
}

fs::path host_path(std::string_view dos_path, std::source_location place) {
  static const DosPath paths;
  return paths.host(dos_path, place);
}

bool is_8_3_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Splitting at the first dot leaves later dots in the extension: A.B.C has the extension B.C,
  // which passes the length test and is then refused by the character test.
  const auto dot = name.find('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (stem.empty() || stem.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  auto allowed = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 32 || u >= 127) return false;
    return std::string_view("\"*+,./:;<=>?[\\]|").find(c) == std::string_view::npos;
  };
  for (char c : stem)
    if (!allowed(c)) return false;
  for (char c : ext)
    if (!allowed(c)) return false;
  return true;
}

}  // namespace vbtx
