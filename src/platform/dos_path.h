#pragma once
// DOS file names on the host. "B:\DIR\SMITH.X2" becomes a host path: each drive letter maps
// to a host directory by the setting VBTX_DRIVE_<letter>; the current drive is C:, which maps
// to "/" unless set. A name without a drive and without a leading backslash is relative to the
// current directory (the program directory). Every component is looked up without regard to
// case; a component that does not exist yet is given in upper case, so new files get DOS names.

#include <filesystem>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

namespace vbtx {

// Reads a setting of the environment; tests put their own in its place.
using SettingReader = std::function<std::optional<std::string>(const std::string&)>;
std::optional<std::string> environment_setting(const std::string& name);

class DosPath {
 public:
  explicit DosPath(SettingReader settings = environment_setting);

  // The host path of a DOS path. A drive that no setting maps (other than C:) is error 71,
  // disk not ready; an empty name is error 64.
  std::filesystem::path host(std::string_view dos_path,
                             std::source_location place = std::source_location::current()) const;

  // The host path of a DOS file name used in `program_directory`: a name with a drive or a
  // leading backslash is mapped as `host` maps it; any other name is taken below
  // `program_directory` instead of the current directory, each part found without regard to
  // case. The one resolver of the suite's files in the program directory and the case's
  // document names.
  std::filesystem::path program_file(const std::filesystem::path& program_directory, std::string_view dos_name,
                                     std::source_location place = std::source_location::current()) const;

  // The host directory a drive letter stands for, or nothing when it is not mapped.
  std::optional<std::filesystem::path> drive_root(char letter) const;

 private:
  std::filesystem::path resolve(std::string_view dos_path, const std::filesystem::path& relative_base,
                                std::source_location place) const;

  SettingReader settings_;
};

// Finds `name` in `dir` without regard to case; an exact match wins. Nothing when absent.
std::optional<std::filesystem::path> find_case_blind(const std::filesystem::path& dir, std::string_view name);

// The host path of a DOS path with the settings of the environment.
std::filesystem::path host_path(std::string_view dos_path,
                                std::source_location place = std::source_location::current());

// True when `name` is a DOS 8.3 file name: 1-8 characters, optionally a dot and 1-3 more,
// none of them a blank, a dot elsewhere or a character DOS does not allow.
bool is_8_3_name(std::string_view name);

// ASCII upper case, the way DOS stores names.
std::string upper_case(std::string_view text);

}  // namespace vbtx
