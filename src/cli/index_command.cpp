// `vbtx index ID [--dir DIR]`: the indexing run over a case, as case maintenance's F4 runs it:
// every document not yet in the master case index is merged, in case order.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "casefile/master_index_lock.h"
#include "cli/case_id_rule.h"
#include "cli/command.h"
#include "cli/directory_arguments.h"
#include "indexer/indexer.h"
#include "platform/dos_path.h"

namespace vbtx::cli {
namespace {

namespace fs = std::filesystem;

void print_usage(std::FILE* to) {
  std::fprintf(to,
               "Usage: vbtx index ID [--dir DIR]\n\n"
               "Merges every document of case ID that is not yet in the master case index into it,\n"
               "in case order, and marks it indexed. The run stops at the first document that fails.\n\n"
               "  --dir DIR  the program directory (default: the current directory)\n");
}

int bad_input(const std::string& message) {
  std::fprintf(stderr, "vbtx index: %s\n", message.c_str());
  return 2;
}

int run_index(const std::vector<std::string>& args) {
  DirectoryArguments arguments;
  if (const auto done = take_directory_arguments(args, arguments, print_usage, bad_input)) return *done;
  const std::vector<std::string>& rest = arguments.rest;
  const fs::path& directory = arguments.directory;
  if (rest.size() != 1) {
    print_usage(stderr);
    return 2;
  }
  if (auto refusal = case_id_refusal(rest[0])) return bad_input(*refusal);
  fs::current_path(directory);
  const std::string case_name = upper_case(rest[0]) + ".CAS";
  if (!find_case_blind(".", case_name)) return bad_input("Case file " + upper_case(rest[0]) + " not found.");
  const IndexingRunResult result = index_case(".", rest[0], [](const IndexedDocument& d, bool finished) {
    if (!finished) {
      std::printf("%s\n", d.line.c_str());
      std::fflush(stdout);
    }
  });
  if (result.index_busy) {
    std::fprintf(stderr, "vbtx index: %s\n", master_index_busy_message(rest[0]).c_str());
    return 2;
  }
  if (result.error_code != 0) {
    std::fprintf(stderr, "vbtx index: %s\n", std::string(indexer_error_message(result.error_code)).c_str());
    // A master index that cannot be read is rebuilt from the documents: IDXPURGE empties it
    // and the next indexing run merges every document again.
    if (result.error_code == indexer_error::read_master_case_index ||
        result.error_code == indexer_error::read_old_master_dictionary)
      std::fprintf(stderr,
                   "vbtx index: the master index of case %s is damaged. Run IDXPURGE for case %s, then vbtx index "
                   "%s again.\n",
                   upper_case(rest[0]).c_str(), upper_case(rest[0]).c_str(), upper_case(rest[0]).c_str());
    return 1;
  }
  std::printf("%d documents indexed.\n", result.indexed);
  return 0;
}

const CommandRegistration registration("index", "merge a case's un-indexed documents into its master case index",
                                       run_index);

}  // namespace
}  // namespace vbtx::cli
