// `vbtx export NAME VOL [--dir DIR]`: prints a document's text as pages and lines.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "importer/document_export.h"
#include "platform/run_time_error.h"

namespace vbtx::cli {
namespace {

void print_usage(std::FILE* to) {
  std::fprintf(to,
               "Usage: vbtx export NAME VOL [--dir DIR]\n\n"
               "Prints the text of document NAME volume VOL (the files NAME.XVOL, .TVOL, .DVOL and\n"
               ".EVOL in DIR, default the current directory): the document information, then every\n"
               "page as a \"Page N\" line followed by its numbered lines (number in two columns) and\n"
               "unnumbered lines (indented five blanks).\n");
}

int bad_input(const std::string& message) {
  std::fprintf(stderr, "vbtx export: %s\n", message.c_str());
  return 2;
}

int run_export(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  std::filesystem::path directory = ".";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      print_usage(stdout);
      return 0;
    }
    if (a == "--dir") {
      if (i + 1 >= args.size()) return bad_input("--dir needs a value");
      directory = args[++i];
    } else if (!a.empty() && a[0] == '-') {
      return bad_input("unknown option " + a + " (vbtx export --help)");
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) {
    print_usage(stderr);
    return 2;
  }
  const std::string& volume_text = positional[1];
  if (volume_text.empty() || volume_text.size() > 2 || volume_text.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(volume_text) < 1)
    return bad_input("the volume must be a number from 1 to 99");
  try {
    auto counts = importer::export_document(directory / positional[0], std::stoi(volume_text), std::cout);
    std::cout.flush();
    if (counts.damaged_lines > 0)
      std::fprintf(stderr, "vbtx export: %d lines of the text could not be read to their end\n", counts.damaged_lines);
  } catch (const RunTimeError& e) {
    std::cout.flush();
    std::fprintf(stderr, "vbtx export: %s: %s%s%s\n", positional[0].c_str(), dos_error_text(e.number()).c_str(),
                 e.detail().empty() ? "" : " - ", e.detail().c_str());
    return 1;
  }
  return 0;
}

const CommandRegistration registration{"export", "print a document's text as pages and lines", run_export};

}  // namespace
}  // namespace vbtx::cli
