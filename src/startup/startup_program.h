#pragma once
// VBTX-KQ, the program the user starts: it records the scratch segment in the control file,
// works out the normal text colours, shows the title screen and chains to the selection menu
// with the markers the selection menu requires.

#include <string>
#include <string_view>

#include "selection/program.h"

namespace vbtx {

// The scratch segment of this platform. There is no segmented memory here, but the control
// file and the hand-over block still carry the number, so it is a fixed paragraph address:
// every start writes the same value.
inline constexpr int startup_scratch_segment = 0x3A00;

class StartupProgram final : public Program {
 public:
  std::string_view name() const override { return program_name::startup; }
  // Shows the title screen, waits for a key and chains to VBTX008 with start_marker 12 and
  // report_type 248 and every other field of the block zero or empty. A run-time error shows
  // its line on row 24, closes every file and returns to the operating system.
  Chain run(Session& session) override;
};

// The error line of the start-up program for a run-time error, without the two spaces that
// follow it on the screen.
std::string startup_error_line(int number, int place);

}  // namespace vbtx
