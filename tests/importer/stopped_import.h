#pragma once
// An import stopped at one of its file steps, as a kill would stop it: a child process runs
// the import and ends itself at the step, so that what was written stays for the test to
// look at and for the next import's recovery to finish or clear.

#include <unistd.h>

#include <filesystem>
#include <functional>

#include "importer/volume_files.h"
#include "support/child_process.h"

namespace vbtx::importer {

// Runs `import` with a hook that ends the child process (exit status 3) at its `stop`-th file
// step. The child's exit status: 0 when the import ran to its end (`import` returned true),
// 3 when it was stopped, 4 when it failed (returned false or threw); -1 when the child could
// not be started or ended otherwise.
inline int run_import_stopped_at(int stop, const std::function<bool(const FileFaultHook&)>& import) {
  vbtx::testing::ChildProcess child([&](const std::function<void()>&) {
    int steps = 0;
    const FileFaultHook hook = [&](FileStep, const std::filesystem::path&) {
      if (++steps == stop) ::_exit(3);
    };
    try {
      return import(hook) ? 0 : 4;
    } catch (...) {
      return 4;
    }
  });
  return child.started() ? child.wait() : -1;
}

}  // namespace vbtx::importer
