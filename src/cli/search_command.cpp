// `vbtx search ID 'EXPRESSION' [--select 1,2,5] [--no-index] [--dir DIR]`: searches the
// selected documents of a case as the keyword list does and lists the hits.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/case_id_rule.h"
#include "cli/command.h"
#include "platform/run_time_error.h"
#include "viewer/document_names.h"
#include "viewer/search.h"
#include "viewer/search_expression.h"
#include "viewer/search_scope.h"
#include "viewer/x_file.h"

namespace vbtx::cli {
namespace {

void print_usage(std::FILE* to) {
  std::fprintf(to,
               "Usage: vbtx search ID EXPRESSION [--select 1,2,5] [--no-index] [--dir DIR]\n\n"
               "Searches the documents of case ID for EXPRESSION, as a keyword of the keyword list,\n"
               "and prints one line per hit: document number, witness, volume and page:line; then\n"
               "the number of hits, with \"+\" when the list was cut at 5000 hits.\n\n"
               "  --select LIST  search only these documents (case numbers), in this order;\n"
               "                 by default every document of the case, in case order\n"
               "  --no-index     do not use the master case index to skip documents\n"
               "  --dir DIR      the program directory (default: the current directory)\n");
}

int bad_input(const std::string& message) {
  std::fprintf(stderr, "vbtx search: %s\n", message.c_str());
  return 2;
}

// "1,2,5" -> {1, 2, 5}; nothing when the list is not a list of positive numbers.
std::optional<std::vector<int>> parse_numbers(const std::string& text) {
  std::vector<int> numbers;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t comma = text.find(',', from);
    if (comma == std::string::npos) comma = text.size();
    std::string part = text.substr(from, comma - from);
    if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    numbers.push_back(std::stoi(part));
    from = comma + 1;
  }
  return numbers;
}

int run_search(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  std::optional<std::vector<int>> selection;
  bool use_index = true;
  std::filesystem::path directory = ".";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      print_usage(stdout);
      return 0;
    } else if (a == "--no-index") {
      use_index = false;
    } else if (a == "--select" || a == "--dir") {
      if (i + 1 >= args.size()) return bad_input(a + " needs a value");
      const std::string& value = args[++i];
      if (a == "--dir") {
        directory = value;
      } else {
        selection = parse_numbers(value);
        if (!selection) return bad_input("--select takes document numbers separated by commas, like 1,2,5");
        auto sorted = *selection;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
          return bad_input("--select names a document twice");
      }
    } else if (a.size() > 2 && a.rfind("--", 0) == 0) {
      return bad_input("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) {
    print_usage(stderr);
    return 2;
  }
  const std::string& case_id = positional[0];
  const std::string& expression = positional[1];
  if (case_id.empty() || case_id.size() > 8) return bad_input("a case ID has 1 to 8 characters");
  if (auto refusal = case_id_refusal(case_id)) return bad_input(*refusal);
  if (parse_search_expression(expression).terms.empty())
    return bad_input("the expression \"" + expression + "\" has no word to search for");
  std::error_code ec;
  if (!std::filesystem::is_directory(directory, ec)) return bad_input("no directory " + directory.string());

  SearchScope scope;
  try {
    scope = case_search_scope(directory, case_id, selection.value_or(std::vector<int>{}));
  } catch (const NoSuchDocument& e) {
    return bad_input(e.what());
  } catch (const RunTimeError& e) {
    if (e.number() == err::file_not_found) return bad_input("there is no case " + case_id + " in " + directory.string());
    throw;
  }
  if (!use_index) {
    scope.master_dictionary.clear();
    scope.master_index.clear();
  }

  KeywordEntry entry;
  entry.text = expression;
  SearchReport report = search_keyword(entry, scope);
  for (int key : report.failed_documents) {
    const auto& d = scope.documents[static_cast<std::size_t>(key - 1)];
    std::fprintf(stderr, "vbtx search: document %d (%s, volume %d) could not be read; searched on without it\n",
                 d.number, d.witness.c_str(), d.volume);
  }

  // Page and line as the text screen shows them, from each document's header.
  std::map<int, std::optional<XHeader>> headers;
  for (const Hit& hit : entry.hit_list) {
    const auto& d = scope.documents[static_cast<std::size_t>(hit.document_key - 1)];
    auto it = headers.find(hit.document_key);
    if (it == headers.end()) {
      std::optional<XHeader> read;
      try {
        read = XFile(document_file_path(d.base, document_file::x, d.volume)).read_header();
      } catch (const RunTimeError&) {
      }
      it = headers.emplace(hit.document_key, std::move(read)).first;
    }
    const auto& header = it->second;
    const int g = line_of_stored(hit.line);
    if (header && g >= 1) {
      PageLine pl = page_line_of(g, header->lines_per_page);
      std::printf("%4d  %-18s  %2d  %5ld:%2d\n", d.number, d.witness.c_str(), d.volume,
                  header->first_page + pl.page_index - 1, pl.line);
    } else {
      std::printf("%4d  %-18s  %2d  line %d\n", d.number, d.witness.c_str(), d.volume, g);
    }
  }
  std::printf("%d%s hits\n", entry.hit_count(), entry.cut_mark ? "+" : "");
  return 0;
}

const CommandRegistration registration("search", "search the documents of a case for a keyword", run_search);

}  // namespace
}  // namespace vbtx::cli
