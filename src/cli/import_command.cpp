// `vbtx import FILE --name NAME --volume N [...]`: converts a plain-text transcript into the
// document file set NAME.Xv, .Tv, .Dv and an empty .Ev.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "importer/volume_import.h"
#include "platform/run_time_error.h"

namespace vbtx::cli {
namespace {

void print_usage(std::FILE* to) {
  std::fprintf(to,
               "Usage: vbtx import FILE --name NAME --volume N [--witness W] [--date MM/DD/YY]\n"
               "                   [--reporter R] [--firm F] [--case-name C] [--first-page P] [--out DIR]\n\n"
               "Converts the plain-text transcript FILE (ASCII or UTF-8, pages separated by form feeds\n"
               "or page-number lines, line numbers 1-32 at the start of the lines) into the document\n"
               "NAME.XN, NAME.TN, NAME.DN and an empty annotation file NAME.EN in DIR.\n\n"
               "  --name NAME       document name, 1-8 letters, digits, \"-\" or \"_\"\n"
               "  --volume N        volume number, 1-99\n"
               "  --witness W       witness name (18 characters)\n"
               "  --date MM/DD/YY   transcript date\n"
               "  --reporter R      court reporter (18 characters)\n"
               "  --firm F          reporting firm (26 characters)\n"
               "  --case-name C     case name (26 characters)\n"
               "  --first-page P    number of the first page; the transcript's own page numbers\n"
               "                    move by the same amount (default: the transcript's, or 1)\n"
               "  --out DIR         output folder (default: the current directory)\n"
               "  --replace         convert again a volume that exists already; its annotation\n"
               "                    file (the user's notes, issues, cross-references, marks) is kept\n\n"
               "What was repaired in a faulty transcript (misread line numbers, time stamps,\n"
               "typographic characters) is listed on standard error with page and line.\n"
               "Words 131-430 of the dictionary are the common words that are never indexed\n"
               "(docs/common-words.md). A transcript of more than 500 pages, of pages with more than\n"
               "32 lines or of too many different words is refused: split it into volumes.\n");
}

int bad_input(const std::string& message) {
  std::fprintf(stderr, "vbtx import: %s\n", message.c_str());
  return 2;
}

bool valid_date(const std::string& d) {
  if (d.size() != 8 || d[2] != '/' || d[5] != '/') return false;
  for (int i : {0, 1, 3, 4, 6, 7})
    if (d[i] < '0' || d[i] > '9') return false;
  int month = (d[0] - '0') * 10 + (d[1] - '0');
  int day = (d[3] - '0') * 10 + (d[4] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

std::optional<int> number_argument(const std::string& text, int low, int high) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  int n = std::stoi(text);
  if (n < low || n > high) return std::nullopt;
  return n;
}

int run_import(const std::vector<std::string>& args) {
  std::optional<std::string> file, name, volume_text, first_page_text;
  std::filesystem::path out = ".";
  importer::ImportOptions options;
  struct TextOption {
    const char* flag;
    std::string* value;
    std::size_t width;
  };
  const TextOption text_options[] = {{"--witness", &options.witness, 18},     {"--date", &options.date, 8},
                                     {"--reporter", &options.reporter, 18},   {"--firm", &options.firm, 26},
                                     {"--case-name", &options.case_name, 26}};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      print_usage(stdout);
      return 0;
    }
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    bool taken = false;
    for (const TextOption& t : text_options) {
      if (a != t.flag) continue;
      auto v = value();
      if (!v) return bad_input(std::string(t.flag) + " needs a value");
      if (v->size() > t.width)
        return bad_input(std::string(t.flag) + " \"" + *v + "\" is longer than " + std::to_string(t.width) +
                         " characters");
      *t.value = *v;
      taken = true;
    }
    if (taken) continue;
    if (a == "--replace") {
      options.replace = true;
    } else if (a == "--name" || a == "--volume" || a == "--first-page" || a == "--out") {
      auto v = value();
      if (!v) return bad_input(a + " needs a value");
      if (a == "--name") name = *v;
      else if (a == "--volume") volume_text = *v;
      else if (a == "--first-page") first_page_text = *v;
      else out = *v;
    } else if (!a.empty() && a[0] == '-') {
      return bad_input("unknown option " + a + " (vbtx import --help)");
    } else if (file) {
      return bad_input("only one transcript file can be imported at a time");
    } else {
      file = a;
    }
  }
  if (!file || !name || !volume_text) {
    print_usage(stderr);
    return 2;
  }
  if (std::string why = importer::check_base_name(*name); !why.empty()) return bad_input("--name: " + why);
  auto volume = number_argument(*volume_text, 1, 99);
  if (!volume) return bad_input("--volume must be a number from 1 to 99");
  if (!options.date.empty() && !valid_date(options.date)) return bad_input("--date must be MM/DD/YY");
  if (first_page_text) {
    auto p = number_argument(*first_page_text, 1, 99999);
    if (!p) return bad_input("--first-page must be a number from 1 to 99999");
    options.first_page = *p;
  }
  if (!std::filesystem::is_regular_file(*file)) return bad_input("cannot read the transcript \"" + *file + "\"");

  importer::ImportSummary summary;
  try {
    summary = importer::import_transcript_file(*file, out, *name, *volume, options);
  } catch (const importer::TranscriptRefused& e) {
    return bad_input(std::string("the transcript is refused: ") + e.what() + " Nothing was written.");
  } catch (const RunTimeError& e) {
    std::fprintf(stderr, "vbtx import: %s (%s). Nothing was written.\n", dos_error_text(e.number()).c_str(),
                 e.detail().c_str());
    return 1;
  }
  for (const auto& r : summary.repairs) std::fprintf(stderr, "vbtx import: %s\n", importer::describe(r).c_str());
  std::printf("%s volume %d: pages %d to %d, %d lines per page, %d numbered lines, %d indexed words",
              summary.base_name.c_str(), summary.volume, summary.first_page, summary.last_page,
              summary.lines_per_page, summary.numbered_lines, summary.words);
  if (!summary.repairs.empty()) std::printf(", %zu repairs (listed above)", summary.repairs.size());
  std::printf("\n");
  if (summary.annotations_kept) std::printf("The annotations of the earlier conversion are kept.\n");
  for (const auto& f : summary.files) std::printf("  %s\n", f.string().c_str());
  return 0;
}

const CommandRegistration registration{"import", "convert a plain-text transcript into a document", run_import};

}  // namespace
}  // namespace vbtx::cli
