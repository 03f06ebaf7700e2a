/*
 * Decides whether a typed letter is a boot drive and raises the FILES and BUFFERS settings in a
 * drive's CONFIG.SYS. The root found by boot_drive_for, where there is one, is what
 * update_config_sys takes. That function reads the file, has rewrite_config_sys work on the lines
 * in memory, and writes the whole result back.
 */
#include "setup/app/config_sys.h"

#include <cctype>

#include "platform/byte_order.h"
#include "platform/files.h"
#include "platform/run_time_error.h"

namespace vbtx {

namespace {

std::string upper_letters(const std::string& line) {
  std::string s = line;
  // Converts a to z alone, so bytes above 127 keep their values whatever the locale.
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The number after the first "=" of a line, as VAL reads it; 0 without an "=".
long setting_value(const std::string& line) {
  const auto eq = line.find('=');
  // The 0 is below both minimums, so a FILE or BUFFER line without "=" gets replaced.
  if (eq == std::string::npos) return 0;
  return text_value(std::string_view(line).substr(eq + 1));
}

bool drive_holds_command_com(char letter, const DosPath& dos) {
  auto root = dos.drive_root(letter);
  if (!root) return false;
  std::error_code ec;
  // The error_code form makes a folder that cannot be examined count as a plain no instead of
  // throwing.
  if (!std::filesystem::is_directory(*root, ec)) return false;
  auto found = find_case_blind(*root, "COMMAND.COM");
  return found && std::filesystem::is_regular_file(*found, ec);
}

std::optional<char> boot_drive_setting(const SettingReader& settings) {
  auto v = settings("VBTX_BOOT_DRIVE");
  // The first character alone counts, so "c:" gives C; an empty value or one starting with a digit
  // is treated as not set.
  if (!v || v->empty() || !std::isalpha(static_cast<unsigned char>((*v)[0]))) return std::nullopt;
  return static_cast<char>(std::toupper(static_cast<unsigned char>((*v)[0])));
}

}  // namespace

ConfigSysRewrite rewrite_config_sys(const std::vector<std::string>& lines) {
  ConfigSysRewrite out;
  bool saw_files = false;
  bool saw_buffers = false;
  for (const auto& original : lines) {
    std::string line = upper_letters(original);
    if (line.starts_with("FILE")) {
      saw_files = true;
      // "files=8" becomes "FILES=20" and sets changed, while "files=40" is merely put in upper
      // case and leaves changed as it was.
      if (setting_value(line) < config_files_minimum) {
        line = "FILES=20";
        out.changed = true;
      }
    } else if (line.starts_with("BUFFER")) {
      saw_buffers = true;
      if (setting_value(line) < config_buffers_minimum) {
        line = "BUFFERS=30";
        out.changed = true;
      }
    }
    out.lines.push_back(std::move(line));
  }
  if (!saw_buffers) {
    out.lines.push_back("BUFFERS=30");
    out.changed = true;
  }
  if (!saw_files) {
    out.lines.push_back("FILES=20");
    out.changed = true;
  }
  return out;
}

bool has_boot_drive(const DosPath& dos, const SettingReader& settings) {
  return boot_drive_setting(settings) || drive_holds_command_com('C', dos) || drive_holds_command_com('A', dos);
}

std::optional<BootDrive> boot_drive_for(char typed, const DosPath& dos, const SettingReader& settings) {
  if (!std::isalpha(static_cast<unsigned char>(typed))) return std::nullopt;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(typed)));
  const auto setting = boot_drive_setting(settings);
  if ((setting && *setting == letter) || drive_holds_command_com(letter, dos)) {
    auto root = dos.drive_root(letter);
    if (!root) return std::nullopt;  // named by the setting but not mapped: not ready
    return BootDrive{letter, *root};
  }
  // Reached when C itself did not qualify. C is accepted without a root only if no drive can
  // answer: with COMMAND.COM on A:, typing C is refused.
  if (letter == 'C' && !has_boot_drive(dos, settings)) return BootDrive{'C', std::nullopt};
  return std::nullopt;
}

bool update_config_sys(const std::filesystem::path& root) {
  ConfigSysRewrite result;
  if (auto existing = find_case_blind(root, "CONFIG.SYS"); existing && std::filesystem::is_regular_file(*existing)) {
    result = rewrite_config_sys(read_text_lines(*existing));
    std::string text;
    for (const auto& line : result.lines) text += line + "\r\n";
    // Written even when changed is false, since the lines may still differ in letter case or line
    // endings.
    replace_file(*existing, text);
  } else {
    replace_file(root / "CONFIG.SYS", "FILES=20\r\nBUFFERS=30\r\n");
    // No rewrite ran on this path, so the flag is set by hand to report the new file as a change.
    result.changed = true;
  }
  return result.changed;
}

}  // namespace vbtx
