#pragma once
// Standard output of a command is checked before the command reports success: a write that
// failed (a full disk, a closed pipe, /dev/full) is an error with a message, never exit 0.

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vbtx::cli {

// Flushes standard output; true when everything written so far reached it. Otherwise a
// message naming `program` and the reason goes to standard error.
inline bool standard_output_written(const char* program) {
  errno = 0;
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
  if (!failed) return true;
  const int error = errno;
  std::fprintf(stderr, "%s: the output could not be written: %s\n", program,
               error ? std::strerror(error) : "write error");
  return false;
}

}  // namespace vbtx::cli
