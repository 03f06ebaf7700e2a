// `vbtx case new|add|list`: establishes a case, adds documents to it and lists them, as case
// maintenance does, in the program directory (the current directory, or --dir DIR).

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "casefile/case_file.h"
#include "casesetup/case_setup.h"
#include "cli/case_id_rule.h"
#include "cli/command.h"
#include "cli/directory_arguments.h"
#include "cli/volume_argument.h"
#include "importer/transliteration.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/record_file.h"

namespace vbtx::cli {
namespace {

namespace fs = std::filesystem;

void print_usage(std::FILE* to) {
  std::fprintf(to,
               "Usage: vbtx case new ID \"TITLE\" [--dir DIR]\n"
               "       vbtx case add ID DOCUMENT-ID VOLUME [--dir DIR]\n"
               "       vbtx case add ID --all DIRECTORY [--dir DIR]\n"
               "       vbtx case list ID [--dir DIR]\n\n"
               "  new   establishes case ID (1-8 characters, no spaces, periods or \":\") with its\n"
               "        case file, an empty master case index and the case record of VBTX.CTL\n"
               "  add   adds the document set DOCUMENT-ID.X<VOLUME> to case ID (an optional drive and\n"
               "        path may precede the ID: 18 characters at most without the drive); with\n"
               "        --all, every document set in DIRECTORY, in name order\n"
               "  list  the case's document listing; \"*\" marks documents not yet indexed\n\n"
               "  --dir DIR  the program directory (default: the current directory)\n");
}

int bad_input(const std::string& message) {
  std::fprintf(stderr, "vbtx case: %s\n", message.c_str());
  return 2;
}

int case_new(const fs::path& directory, const std::vector<std::string>& args) {
  if (args.size() != 2) return bad_input("`case new` takes an ID and a title. `vbtx case --help` tells more.");
  // The title is stored in code page 437, as the screens show and take it.
  const EstablishResult r = establish_case(directory, args[0], importer::cp437_field_text(args[1]));
  if (r.outcome != EstablishOutcome::created) return bad_input(r.message);
  std::printf("%s\n", r.message.c_str());
  return 0;
}

// The DOS form of a host directory for a document name: relative to the program directory
// when it lies inside it, otherwise under the drive whose directory holds it. Nothing when no
// drive holds it.
std::optional<std::string> dos_directory(const fs::path& program_directory, const fs::path& host_directory) {
  std::error_code ec;
  const fs::path dir = fs::weakly_canonical(fs::absolute(host_directory), ec);
  const fs::path program = fs::weakly_canonical(fs::absolute(program_directory), ec);
  auto below = [](const fs::path& root, const fs::path& p) -> std::optional<std::string> {
    const fs::path rel = p.lexically_relative(root);
    if (rel.empty()) return std::nullopt;
    std::string out;
    for (const auto& part : rel) {
      const std::string s = part.string();
      if (s == "..") return std::nullopt;
      if (s == ".") continue;
      out += s + "\\";
    }
    return out;
  };
  if (auto r = below(program, dir)) return *r;
  const DosPath paths;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    auto root = paths.drive_root(letter);
    if (!root) continue;
    const fs::path root_path = fs::weakly_canonical(fs::absolute(*root), ec);
    if (auto r = below(root_path, dir)) {
      const std::string prefix = letter == 'C' ? "\\" : std::string(1, letter) + ":\\";
      return prefix + *r;
    }
  }
  return std::nullopt;
}

int case_add_all(const fs::path& directory, const std::string& case_id, const fs::path& documents) {
  std::error_code ec;
  if (!fs::is_directory(documents, ec)) return bad_input(documents.string() + " is not a directory.");
  const auto prefix = dos_directory(directory, documents);
  if (!prefix) return bad_input(documents.string() + " lies on no drive the suite can name (VBTX_DRIVE_<letter>).");
  // Every file NAME.X<volume> in name order.
  std::vector<std::pair<std::string, int>> sets;
  for (const auto& entry : fs::directory_iterator(documents, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const std::string file = entry.path().filename().string();
    const auto dot = file.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 2 > file.size()) continue;
    if (std::toupper(static_cast<unsigned char>(file[dot + 1])) != 'X') continue;
    const auto volume = parse_volume_argument(file.substr(dot + 2));
    if (!volume) continue;
    sets.push_back({file.substr(0, dot), *volume});
  }
  std::sort(sets.begin(), sets.end(), [](const auto& a, const auto& b) {
    const std::string ua = upper_case(a.first), ub = upper_case(b.first);
    return ua != ub ? ua < ub : a.second < b.second;
  });
  if (sets.empty()) return bad_input("No document sets (NAME.X1 ... NAME.X99) in " + documents.string() + ".");
  // All of them in one change of the case file.
  std::vector<std::pair<std::string, int>> documents_to_add;
  for (const auto& [name, volume] : sets) documents_to_add.push_back({*prefix + name, volume});
  const std::vector<AddResult> results = add_documents_to_case(directory, case_id, documents_to_add);
  int status = 0;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const AddResult& r = results[i];
    if (r.outcome == AddOutcome::no_case) return bad_input(r.message);
    std::printf("%s vol %d: %s\n", upper_case(documents_to_add[i].first).c_str(), documents_to_add[i].second,
                r.message.c_str());
    if (r.outcome != AddOutcome::added && r.outcome != AddOutcome::duplicate) status = 2;
  }
  return status;
}

int case_add(const fs::path& directory, const std::vector<std::string>& args) {
  if (args.size() == 3 && args[1] == "--all") return case_add_all(directory, args[0], args[2]);
  if (args.size() != 3)
    return bad_input("`case add` takes an ID, a document ID and a volume. `vbtx case --help` tells more.");
  const auto volume = parse_volume_argument(args[2]);
  if (!volume) return bad_input("VOL # is a numeric value from 1-99.");
  const AddResult r = add_document_to_case(directory, args[0], args[1], *volume);
  // The screen's "File not found" says which file it looked for, as the other commands do.
  if (r.outcome == AddOutcome::file_not_found)
    return bad_input(r.message + " - " + upper_case(args[1]) + ".X" + std::to_string(*volume));
  if (r.outcome != AddOutcome::added) return bad_input(r.message);
  std::printf("%s\n", r.message.c_str());
  return 0;
}

int case_list(const fs::path& directory, const std::vector<std::string>& args) {
  if (args.size() != 1) return bad_input("`case list` takes an ID.");
  const auto path = find_case_blind(directory, upper_case(args[0]) + case_file_extension);
  if (!path) return bad_input("Case file " + upper_case(args[0]) + " not found.");
  RecordFile file(*path, case_layout::record_length, RecordFile::Mode::input);
  const CaseHeader header = read_case_header(file);
  // The stored texts are code page 437, as the screens show them; the terminal takes UTF-8.
  std::printf("    %s\n%s\n", cp437_to_utf8(header.case_title()).c_str(), document_listing_header);
  for (const auto& line : document_listing(file)) std::printf(" %s\n", cp437_to_utf8(line).c_str());
  return 0;
}

int run_case(const std::vector<std::string>& args) {
  DirectoryArguments arguments;
  if (const auto done = take_directory_arguments(args, arguments, print_usage, bad_input)) return *done;
  std::vector<std::string>& rest = arguments.rest;
  const fs::path& directory = arguments.directory;
  if (rest.empty()) {
    print_usage(stderr);
    return 2;
  }
  // The directory of --all is named from where the command was started.
  if (rest.size() == 4 && rest[0] == "add" && rest[2] == "--all") rest[3] = fs::absolute(rest[3]).string();
  // The suite resolves document names against the current directory: run in the program
  // directory, as the suite does.
  fs::current_path(directory);
  const std::string sub = rest[0];
  rest.erase(rest.begin());
  // `case new` refuses an ID with the establishment's own messages.
  if (sub != "new" && !rest.empty())
    if (auto refusal = case_id_refusal(rest[0])) return bad_input(*refusal);
  if (sub == "new") return case_new(".", rest);
  if (sub == "add") return case_add(".", rest);
  if (sub == "list") return case_list(".", rest);
  return bad_input("unknown subcommand \"" + sub + "\". `vbtx case --help` lists them.");
}

const CommandRegistration registration("case", "establish a case, add documents to it, list its documents", run_case);

}  // namespace
}  // namespace vbtx::cli
