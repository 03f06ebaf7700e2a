// `vbtx demo DIR`: makes DIR a ready installation on the sample case.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/command.h"
#include "importer/demo_installation.h"
#include "platform/run_time_error.h"

namespace vbtx::cli {
namespace {

void print_usage(std::FILE* to) {
  std::fprintf(to,
               "Usage: vbtx demo DIR\n\n"
               "Makes DIR (created when missing) a ready installation on the sample case: a signed\n"
               "VBTX.CTL with the default colours, the sample transcripts imported as documents, the\n"
               "case file with its empty master index, and the sample case as the current case.\n"
               "Start the suite in DIR afterwards. DIR must not hold an installation already.\n");
}

int run_demo(const std::vector<std::string>& args) {
  // Help counts just as the sole argument; `vbtx demo DIR --help` has two and gets the usage on
  // standard error with status 2.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    print_usage(stdout);
    return 0;
  }
  // Refusing a leading "-" keeps a mistyped option from becoming the name of a new folder.
  if (args.size() != 1 || (!args[0].empty() && args[0][0] == '-')) {
    print_usage(stderr);
    return 2;
  }
  try {
    // Both failures are told apart by exception type: DemoRefused ends with status 2, as bad input
    // does, and RunTimeError with status 1, a failed run.
    auto demo = importer::make_demo_installation(args[0]);
    std::printf("Demo installation in %s: case %s, \"%s\"\n", demo.directory.string().c_str(), demo.case_id.c_str(),
                demo.case_title.c_str());
    for (const auto& d : demo.documents) std::printf("  %s\n", d.c_str());
  } catch (const importer::DemoRefused& e) {
    std::fprintf(stderr, "vbtx demo: %s\n", e.what());
    return 2;
  } catch (const RunTimeError& e) {
    // The detail, when there is one, follows the error text after " - ".
    std::fprintf(stderr, "vbtx demo: %s%s%s\n", dos_error_text(e.number()).c_str(), e.detail().empty() ? "" : " - ",
                 e.detail().c_str());
    return 1;
  }
  return 0;
}

const CommandRegistration registration{"demo", "make a folder a ready installation on the sample case", run_demo};

}  // namespace
}  // namespace vbtx::cli
