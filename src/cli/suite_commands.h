#pragma once
// The commands that need the terminal library, the print scheduler or the PDF writer: the
// suite itself, `vbtx keytest` and `vbtx condensed`. They are built into the program
// vbtx-suite; `vbtx` hands them to it (suite_launcher.cpp), so that the commands for scripts
// start without loading those libraries.

namespace vbtx::cli {

inline constexpr const char* suite_summary = "the Verbatrix KQ suite";
inline constexpr const char* keytest_summary = "show what the terminal sends for each key";
inline constexpr const char* condensed_summary = "write a condensed transcript with its word index as a PDF";

// The program that runs them, beside vbtx in the build and under libexec when installed.
inline constexpr const char* suite_program_name = "vbtx-suite";

}  // namespace vbtx::cli
