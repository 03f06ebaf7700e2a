/*
 * Answers whether a standard stream is a terminal by asking isatty; a value outside the
 * enumerators gives false.
 */
#include "platform/standard_streams.h"

#include <unistd.h>

namespace vbtx {

bool is_terminal(StandardStream stream) {
  switch (stream) {
    case StandardStream::input: return ::isatty(STDIN_FILENO) != 0;
    case StandardStream::output: return ::isatty(STDOUT_FILENO) != 0;
    case StandardStream::error: return ::isatty(STDERR_FILENO) != 0;
  }
  return false;
}

}  // namespace vbtx
