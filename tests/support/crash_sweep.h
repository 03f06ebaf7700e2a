#pragma once
// A sweep of one operation through every change it makes to files, with the fault-injecting
// file layer (platform/file_faults.h): the operation is counted once on a fresh fixture, then
// run again on a fresh fixture for each call K and each of three faults at K:
//  - error: the call fails with ENOSPC or EIO and the operation goes on with its own handling;
//  - kill:  the program stops at the call (nothing later reaches the disk);
//  - power: the program stops at the call and what was not durable is lost.
// After each fault the sweep checks the state (every file reads, nothing confirmed before the
// operation is lost, and whatever else the operation promises), then runs the operation again
// without faults as a user would and checks that it finishes with the result of a clean run.
// A point whose state or re-run check fails "needed more than a re-run"; the sweep counts them
// and prints one line per operation.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_faults.h"

namespace vbtx::testing {

struct CrashSweep {
  // Builds the fixture the operation starts from (outside any injection).
  std::function<void()> prepare;
  // The operation under test. It may end with an exception of any kind when a fault hits it.
  std::function<void()> operation;
  // After a fault: empty when the state is sound, otherwise what is wrong.
  std::function<std::string()> check_state;
  // Runs the operation again (or what the messages tell the user to run) and checks its
  // result against a clean run: empty when it matches, otherwise what differs.
  std::function<std::string()> rerun_and_check;
};

struct SweepCount {
  long calls = 0;        // the changing calls of a clean run
  long points = 0;       // faults injected
  long needed_more = 0;  // points whose state or re-run was not sound
  std::vector<std::string> failures;
};

inline SweepCount run_crash_sweep(const std::string& name, const CrashSweep& sweep) {
  SweepCount count;
  sweep.prepare();
  {
    auto counting = FaultInjection::count_calls();
    sweep.operation();
    count.calls = counting.calls();
  }
  enum class Fault { error, kill, power };
  for (long k = 1; k <= count.calls; ++k) {
    for (const Fault fault : {Fault::error, Fault::kill, Fault::power}) {
      {
        auto quiet = FaultInjection::count_calls();
        sweep.prepare();
      }
      {
        auto injection =
            fault == Fault::error ? FaultInjection::fail_at(k, k % 2 ? ENOSPC : EIO) : FaultInjection::crash_at(k);
        try {
          sweep.operation();
        } catch (const InjectedCrash&) {
        } catch (...) {
          // An error the operation reported; the state checks below decide whether it was sound.
        }
        if (fault == Fault::power) injection.lose_unsynced_data();
      }
      ++count.points;
      const char* what = fault == Fault::error ? "error" : fault == Fault::kill ? "kill" : "power cut";
      std::string problem;
      try {
        // Counted without a fault, so that the host's syncs are skipped as in the operation.
        auto quiet = FaultInjection::count_calls();
        problem = sweep.check_state();
        if (problem.empty()) problem = sweep.rerun_and_check();
      } catch (const std::exception& e) {
        problem = std::string("threw: ") + e.what();
      }
      if (!problem.empty()) {
        ++count.needed_more;
        if (count.failures.size() < 12)
          count.failures.push_back(std::string(what) + " at call " + std::to_string(k) + ": " + problem);
      }
    }
  }
  std::printf("[ sweep    ] %s: %ld changing calls, %ld injected points, %ld needed more than a re-run\n", name.c_str(),
              count.calls, count.points, count.needed_more);
  for (const auto& f : count.failures) std::printf("[ sweep    ]   %s\n", f.c_str());
  return count;
}

}  // namespace vbtx::testing
