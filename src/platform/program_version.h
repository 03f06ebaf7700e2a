#pragma once
// The version of the suite, one for every program; the build sets it from the project's
// version.

#include <cstdio>

#ifndef VBTX_VERSION
#define VBTX_VERSION "unknown"
#endif

namespace vbtx {

inline constexpr const char* program_version = VBTX_VERSION;

// The `--version` text of a program: "vbtx (Verbatrix KQ) 1.0.0", as Debian tools print it.
inline void print_program_version(const char* program) {
  std::printf("%s (Verbatrix KQ) %s\n", program, program_version);
}

}  // namespace vbtx
