#pragma once
// The boot drive and its CONFIG.SYS, which the set-up utility checks so that the operating
// system allows enough open files (FILES=20) and buffers (BUFFERS=30) for the suite.
//
// On this platform a drive is the boot drive when the host folder it maps to holds
// COMMAND.COM (found without regard to case), or when the setting VBTX_BOOT_DRIVE names its
// letter. An installation where neither is the case has no boot drive at all: then the
// current drive C: answers the question and CONFIG.SYS is left alone, because a host
// without a DOS boot drive has no CONFIG.SYS to keep right.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_path.h"

namespace vbtx {

inline constexpr int config_files_minimum = 20;
inline constexpr int config_buffers_minimum = 30;

// The lines of a CONFIG.SYS rewritten by the set-up rules: every line in upper case (a-z);
// a line beginning with "FILE" whose number after its first "=" is below 20 becomes
// "FILES=20", one beginning with "BUFFER" below 30 "BUFFERS=30"; "BUFFERS=30" and then
// "FILES=20" are appended when no line began with "BUFFER" or "FILE". `changed` is set when
// a line was replaced or appended.
struct ConfigSysRewrite {
  std::vector<std::string> lines;
  bool changed = false;
};
ConfigSysRewrite rewrite_config_sys(const std::vector<std::string>& lines);

// What the boot drive question found for a typed key.
struct BootDrive {
  char letter = 'C';
  // The host folder of the drive's root directory, or nothing when the installation has no
  // boot drive (CONFIG.SYS is then left alone).
  std::optional<std::filesystem::path> root;
};

// Whether the typed character names a boot drive, and which. Nothing when it does not.
std::optional<BootDrive> boot_drive_for(char typed, const DosPath& dos, const SettingReader& settings);

// Whether any drive of the installation can answer as the boot drive (VBTX_BOOT_DRIVE set,
// or C: holding COMMAND.COM, or A: holding it).
bool has_boot_drive(const DosPath& dos, const SettingReader& settings);

// Brings the CONFIG.SYS of a root folder up to the minimums: rewrites an existing file
// through a temporary file and a rename (lines ending in CR LF), or creates one holding
// "FILES=20" and "BUFFERS=30". Returns true when the configuration changed.
bool update_config_sys(const std::filesystem::path& root);

}  // namespace vbtx
