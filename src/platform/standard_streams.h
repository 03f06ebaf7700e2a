#pragma once
// Facts about the standard input, output and error of this process.

namespace vbtx {

enum class StandardStream { input, output, error };

// Whether the stream is connected to a terminal (not a pipe or a file).
bool is_terminal(StandardStream stream);

}  // namespace vbtx
