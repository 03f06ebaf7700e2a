// `vbtx search ID 'EXPRESSION' [--select 1,2,5] [--no-index] [--format text|tsv|json] [--dir DIR]`:
// searches the selected documents of a case as the keyword list does and lists the hits, one
// per line of a document. Exit status as grep's: 0 with hits, 1 without, 2 on an error.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/case_id_rule.h"
#include "cli/command.h"
#include "platform/cp437.h"
#include "platform/run_time_error.h"
#include "viewer/dictionary.h"
#include "viewer/document_names.h"
#include "viewer/search.h"
#include "viewer/search_expression.h"
#include "viewer/search_scope.h"
#include "viewer/text_file.h"
#include "viewer/x_file.h"

namespace vbtx::cli {
namespace {

// The stream is the caller's choice: --help sends the text to standard output with status 0, while
// a wrong number of arguments sends it to standard error with status 2, so that a script reading
// the hits never gets the usage text among them.
void print_usage(std::FILE* to) {
  std::fprintf(to,
               "Usage: vbtx search ID EXPRESSION [--select 1,2,5] [--no-index] [--format FORMAT] [--dir DIR]\n\n"
               "Searches the documents of case ID for EXPRESSION, as a keyword of the keyword list,\n"
               "and prints one line per hit (a line of a document is one hit): document number,\n"
               "witness, volume and page:line; then the number of hits, with \"+\" when the list\n"
               "was cut at 5000 hits.\n\n"
               "  --select LIST    search only these documents (case numbers), in this order;\n"
               "                   by default every document of the case, in case order\n"
               "  --no-index       do not use the master case index to skip documents\n"
               "  --format FORMAT  text (the default), tsv (document, witness, volume, page, line\n"
               "                   and the line's text, separated by tabs, one hit a line) or json\n"
               "                   (an object with the hits, their count and the cut mark)\n"
               "  --dir DIR        the program directory (default: the current directory)\n\n"
               "Exit status: 0 when there are hits, 1 when there are none, 2 on an error.\n");
}

// Returns the error status so that a check can refuse its input in one statement, `return
// bad_input(...)`.
int bad_input(const std::string& message) {
  std::fprintf(stderr, "vbtx search: %s\n", message.c_str());
  return 2;
}

// "1,2,5" -> {1, 2, 5}; nothing when the list is not a list of positive numbers.
std::optional<std::vector<int>> parse_numbers(const std::string& text) {
  std::vector<int> numbers;
  std::size_t from = 0;
  // The test is <= and not <, so that one more round runs when `from` stands just past the last
  // character. For "1," that round finds an empty part and the list is refused; an empty text is
  // refused in the same way.
  while (from <= text.size()) {
    std::size_t comma = text.find(',', from);
    if (comma == std::string::npos) comma = text.size();
    std::string part = text.substr(from, comma - from);
    // At most five digits and nothing else keeps std::stoi from throwing and its result within an
    // int; signs and blanks are refused too.
    if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    numbers.push_back(std::stoi(part));
    from = comma + 1;
  }
  return numbers;
}

// Page numbering of a document: what the search read, or else the .X header (a search in
// annotations only does not read it); nothing when it cannot be read.
std::optional<DocumentPages> pages_of(const SearchDocument& d, const SearchReport& report, std::size_t position) {
  // The report may have no entry for this position, or one whose lines_per_page is still 0; both
  // send the function to the header on disk.
  if (position < report.pages.size() && report.pages[position].lines_per_page > 0) return report.pages[position];
  try {
    const XHeader h = ReadOnlyXFile(document_file_path(d.base, document_file::x, d.volume)).read_header();
    return DocumentPages{h.lines_per_page, h.first_page};
  } catch (const RunTimeError&) {
    return std::nullopt;
  }
}

// The texts of the lines of one document, read only for the formats that list them: every
// token followed by one blank, as the text screen shows a line. Empty texts when the document
// cannot be read.
class LineTexts {
 public:
  // Holds the texts of one document at a time. Hits that come grouped by document load each
  // document once; going back to an earlier document would read its files again.
  std::string text_of(const SearchDocument& d, int g) {
    if (key_ != d.key) load(d);
    auto it = texts_.find(g);
    return it == texts_.end() ? std::string() : it->second;
  }

 private:
  void load(const SearchDocument& d) {
    // The key is set before the files are opened, so a document that cannot be read is tried once
    // and not again for each of its hits. Lines read before an error stay in the map.
    key_ = d.key;
    texts_.clear();
    try {
      const XHeader h = ReadOnlyXFile(document_file_path(d.base, document_file::x, d.volume)).read_header();
      const Dictionary dictionary = load_dictionary(document_file_path(d.base, document_file::d, d.volume));
      const TextFile text =
          TextFile::open_for_reading(document_file_path(d.base, document_file::t, d.volume), h.last_text_record);
      for (long index = 1; index <= h.page_count(); ++index) {
        const PageText page = text.read_page(h.page_table[static_cast<std::size_t>(index - 1)]);
        for (const DisplayLine& line : page.lines) {
          // Hits are looked up by global line number, which is built from a line's own number, so
          // the other lines are left out.
          if (line.start != LineStart::numbered) continue;
          std::string out;
          for (const Token& t : line.tokens) {
            if (!out.empty()) out += ' ';
            // Values 1 to 96 stand for single characters and the others for dictionary words; the
            // token's digit is applied in both cases.
            out += t.value >= 1 && t.value <= 96 ? apply_token_digit(std::string(1, token_character(t.value)), t.digit)
                                                 : dictionary.print_word(t.value, t.digit);
          }
          // The key is made from the position of the page in the document, counted from 1, and not
          // from its printed number. It has to agree with the number line_of_stored gives in
          // print_hits, or the text is not found.
          texts_[global_line(static_cast<int>(index), line.number, h.lines_per_page)] = std::move(out);
        }
      }
    } catch (const RunTimeError&) {
    }
  }
  int key_ = 0;
  std::map<int, std::string> texts_;
};

// A text for a field of a tab-separated line: tabs and other control characters as blanks.
std::string tsv_field(std::string text) {
  // The cast matters where char is signed: without it the bytes from 128 up would be negative and
  // be blanked as control characters. Blanking comes before the conversion because here one byte
  // is still one character.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return cp437_to_utf8(text);
}

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c == 127) {
      // A backslash, the u, four hexadecimal digits and the closing zero take 7 of the 8 bytes.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else if (c >= 128) {
      // Texts are code page 437 bytes: the JSON carries their glyphs as Unicode escapes, so
      // that the output is valid whatever the text holds.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(cp437_glyph(c)));
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Prints the hits in `format`; returns the exit status (0 with hits, 1 without).
int print_hits(const std::string& format, const KeywordEntry& entry, const SearchScope& scope,
               const SearchReport& report) {
  LineTexts texts;
  // Remembers the numbering by document, including the empty answer, so that an unreadable header
  // is not opened again for each hit.
  std::map<int, std::optional<DocumentPages>> pages;
  const bool json = format == "json";
  if (json) std::printf("{\"hits\": [");
  bool first = true;
  for (const Hit& hit : entry.hit_list) {
    // Document keys count from 1 in the order of scope.documents: key 3 is the element at index 2.
    const std::size_t position = static_cast<std::size_t>(hit.document_key - 1);
    const auto& d = scope.documents[position];
    auto it = pages.find(hit.document_key);
    if (it == pages.end()) it = pages.emplace(hit.document_key, pages_of(d, report, position)).first;
    const auto& numbering = it->second;
    const int g = line_of_stored(hit.line);
    long page = 0;
    int line = g;
    // With a known numbering the global line becomes a printed page and a line on it: page_index 3
    // in a document whose first page is 5 gives 3 + 5 - 1 = page 7. Otherwise page stays 0 and
    // line keeps the global number, which the text format shows as "line N" and the other two
    // formats give as page 0.
    if (numbering && g >= 1) {
      const PageLine pl = page_line_of(g, numbering->lines_per_page);
      page = numbering->first_page + pl.page_index - 1;
      line = pl.line;
    }
    if (format == "text") {
      // The witness is padded in code page 437, one byte a column, then given as UTF-8.
      char row[96];
      if (page > 0)
        std::snprintf(row, sizeof row, "%4d  %-18s  %2d  %5ld:%2d", d.number, d.witness.c_str(), d.volume, page, line);
      else
        std::snprintf(row, sizeof row, "%4d  %-18s  %2d  line %d", d.number, d.witness.c_str(), d.volume, g);
      std::printf("%s\n", cp437_to_utf8(row).c_str());
    } else if (format == "tsv") {
      std::printf("%d\t%s\t%d\t%ld\t%d\t%s\n", d.number, tsv_field(d.witness).c_str(), d.volume, page, line,
                  tsv_field(texts.text_of(d, g)).c_str());
    } else {
      // The separator goes before each hit but the first, so no comma is left hanging after the
      // last one.
      std::printf(
          "%s\n  {\"document\": %d, \"witness\": %s, \"volume\": %d, \"page\": %ld, \"line\": %d, \"text\": %s}",
          first ? "" : ",", d.number, json_string(d.witness).c_str(), d.volume, page, line,
          json_string(texts.text_of(d, g)).c_str());
    }
    first = false;
  }
  if (format == "text") std::printf("%d%s hits\n", entry.hit_count(), entry.cut_mark ? "+" : "");
  if (json)
    std::printf("%s], \"hit_count\": %d, \"cut\": %s}\n", first ? "" : "\n", entry.hit_count(),
                entry.cut_mark ? "true" : "false");
  // The status follows the hits alone and is the same for all three formats.
  return entry.hit_list.empty() ? 1 : 0;
}

// Checks the arguments before any file of the case is read, then builds the scope, searches,
// reports unreadable documents and prints. A refused argument ends the run at once with status 2.
int run_search(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  std::optional<std::vector<int>> selection;
  bool use_index = true;
  std::string format = "text";
  std::filesystem::path directory = ".";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      print_usage(stdout);
      return 0;
    } else if (a == "--no-index") {
      use_index = false;
    } else if (a == "--select" || a == "--dir" || a == "--format") {
      if (i + 1 >= args.size()) return bad_input(a + " needs a value");
      // Takes the next argument as the value whatever it looks like, so `--dir --no-index` names a
      // directory called "--no-index".
      const std::string& value = args[++i];
      if (a == "--dir") {
        directory = value;
      } else if (a == "--format") {
        if (value != "text" && value != "tsv" && value != "json") return bad_input("--format takes text, tsv or json");
        format = value;
      } else {
        selection = parse_numbers(value);
        if (!selection) return bad_input("--select takes document numbers separated by commas, like 1,2,5");
        // Only a copy is sorted to bring duplicates side by side; the selection itself keeps the
        // order given, which is the order of the search.
        auto sorted = *selection;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
          return bad_input("--select names a document twice");
      }
    } else if (a.size() > 2 && a.rfind("--", 0) == 0) {
      // Only arguments longer than two characters that start with "--" get here. A lone "--" or a
      // word such as "-x" counts as positional.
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
  const SearchExpression parsed = parse_search_expression(expression);
  if (parsed.terms.empty()) return bad_input("the expression \"" + expression + "\" has no word to search for");
  if (auto word = only_common_words(parsed)) return bad_input(common_word_message(*word));
  std::error_code ec;
  if (!std::filesystem::is_directory(directory, ec)) return bad_input("no directory " + directory.string());

  SearchScope scope;
  try {
    // An empty list stands for no --select, and so for every document of the case.
    scope = case_search_scope(directory, case_id, selection.value_or(std::vector<int>{}));
  } catch (const NoSuchDocument& e) {
    return bad_input(e.what());
  } catch (const RunTimeError& e) {
    if (e.number() == err::file_not_found)
      return bad_input("there is no case " + case_id + " in " + directory.string());
    // Any other run-time error is left to the caller of the command.
    throw;
  }
  // With both master names emptied, the search has no index by which to skip documents.
  if (!use_index) {
    scope.master_dictionary.clear();
    scope.master_index.clear();
  }

  KeywordEntry entry;
  entry.text = expression;
  // The hits and the cut mark arrive in `entry`, while the report brings the page numbering and
  // the keys of the documents that failed.
  SearchReport report = search_keyword(entry, scope);
  // These messages go to standard error, which keeps tsv and json output parseable, and they leave
  // the exit status as it is.
  for (int key : report.failed_documents) {
    const auto& d = scope.documents[static_cast<std::size_t>(key - 1)];
    std::fprintf(stderr, "vbtx search: document %d (%s, volume %d) could not be read; searched on without it\n",
                 d.number, cp437_to_utf8(d.witness).c_str(), d.volume);
  }

  const int status = print_hits(format, entry, scope, report);
  // Output is buffered, so a full disk may show only at this flush. It must come after print_hits
  // and before the status is returned, since a failed write replaces 0 or 1 with 2.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "vbtx search: the results could not be written: %s\n", std::strerror(errno));
    return 2;
  }
  return status;
}

const CommandRegistration registration("search", "search the documents of a case for a keyword", run_search);

}  // namespace
}  // namespace vbtx::cli
