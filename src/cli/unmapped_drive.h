#pragma once
// A DOS path on a drive that no VBTX_DRIVE_<letter> maps is the user's to mend: the commands
// say which drive it is and which setting sets it up, and treat it as bad input.

#include <cctype>
#include <optional>
#include <string>

#include "platform/run_time_error.h"

namespace vbtx::cli {

// "drive B: is not set up: set VBTX_DRIVE_B to the folder it stands for." for the error of a
// DOS path on an unmapped drive (disk not ready, with the drive as its detail); nothing for
// any other error.
inline std::optional<std::string> unmapped_drive_message(const RunTimeError& e) {
  const std::string& drive = e.detail();
  if (e.number() != err::disk_not_ready || drive.size() != 2 || drive[1] != ':' ||
      !std::isalpha(static_cast<unsigned char>(drive[0])))
    return std::nullopt;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
  return "drive " + std::string(1, letter) + ": is not set up: set VBTX_DRIVE_" + std::string(1, letter) +
         " to the folder it stands for.";
}

}  // namespace vbtx::cli
