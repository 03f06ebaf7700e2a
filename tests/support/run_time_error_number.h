#pragma once
// The number of the run-time error a call raises, or 0 when it raises none.

#include <functional>

#include "platform/run_time_error.h"

namespace vbtx::testing {

inline int error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const RunTimeError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace vbtx::testing
