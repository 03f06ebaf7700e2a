#pragma once
// The arguments every case command shares: `--help` (its usage on standard output) and
// `--dir DIR` (the program directory, which must be a directory); the rest are the command's.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace vbtx::cli {

struct DirectoryArguments {
  std::vector<std::string> rest;          // the other arguments, in order
  std::filesystem::path directory = ".";  // the program directory
};

// Splits `args`. Returns the exit status when the command has nothing more to do: 0 after
// printing its usage for --help, or what `bad_input` returns for a --dir without a directory.
inline std::optional<int> take_directory_arguments(const std::vector<std::string>& args, DirectoryArguments& out,
                                                   const std::function<void(std::FILE*)>& print_usage,
                                                   const std::function<int(const std::string&)>& bad_input) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      print_usage(stdout);
      return 0;
    }
    if (args[i] == "--dir") {
      if (i + 1 >= args.size()) return bad_input("--dir needs a directory.");
      out.directory = args[++i];
      std::error_code ec;
      if (!std::filesystem::is_directory(out.directory, ec))
        return bad_input(out.directory.string() + " is not a directory.");
      continue;
    }
    out.rest.push_back(args[i]);
  }
  return std::nullopt;
}

}  // namespace vbtx::cli
