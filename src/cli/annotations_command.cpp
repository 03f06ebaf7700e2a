// `vbtx annotations ID [--kind LIST] [--format csv|tsv|json] [--dir DIR]`: lists the
// annotations of a case's documents for other programs (spreadsheets, litigation databases).

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "casefile/case_file.h"
#include "cli/command.h"
#include "cli/output_check.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/record_file.h"
#include "platform/run_time_error.h"
#include "viewer/annotation_file.h"
#include "viewer/document_names.h"
#include "viewer/note_text.h"
#include "viewer/search_scope.h"
#include "viewer/x_file.h"

namespace vbtx::cli {
namespace {

namespace fs = std::filesystem;

// Prints the annotations of a case's documents as one CSV, TSV or JSON table. The command checks
// its arguments before it opens the case file, then walks the documents by number, gathers the
// entries of the wanted kinds, sorts them by line and turns each into a Row. Text becomes UTF-8 on
// its way into a Row, and quoting or escaping waits until write_rows knows the format. The table
// goes to standard output in one go after the last document, while messages go to standard error,
// so redirected output holds only the table. A document whose annotation file fails is left out
// and raises the exit status to 2, but the others are still listed.
void print_usage(std::FILE* to) {
  std::fprintf(to,
               "Usage: vbtx annotations ID [--kind LIST] [--format csv|tsv|json] [--dir DIR]\n\n"
               "Lists the annotations of the documents of case ID, document by document in case order\n"
               "and line by line: document number, document name, witness, volume, page, line, kind\n"
               "and text. Notes keep their line breaks.\n\n"
               "  --kind LIST    only these kinds, separated by commas: xref, issue, note, marker\n"
               "  --format F     csv (the default, with a heading row), tsv (tabs; a line break, tab\n"
               "                 or backslash in a text written as \\n, \\t, \\\\) or json (an array)\n"
               "  --dir DIR      the program directory (default: the current directory)\n\n"
               "Exit status: 0 when annotations were listed, 1 when there were none, 2 on error.\n");
}

// Returns the exit status for errors, so that a caller can report and leave in one return
// statement.
int bad_input(const std::string& message) {
  std::fprintf(stderr, "vbtx annotations: %s\n", message.c_str());
  return 2;
}

// These words are also the ones --kind accepts, so a new kind has to be added here and in the
// option loop. They are printed without quoting or escaping in all three formats and so must stay
// free of commas, tabs and quotes.
const char* kind_name(AnnotationType type) {
  switch (type) {
    case AnnotationType::cross_reference: return "xref";
    case AnnotationType::issue: return "issue";
    case AnnotationType::note: return "note";
    case AnnotationType::marker: return "marker";
  }
  return "";
}

// One line of the table, holding plain text; write_rows does the escaping.
struct Row {
  int document = 0;
  std::string name, witness;
  int volume = 0;
  std::optional<long> page;  // nothing when the document header cannot be read
  int line = 0;              // the line of the page, or the line of the document without a page
  AnnotationType kind = AnnotationType::note;
  std::string text;  // UTF-8, line breaks as "\n"
};

// The text of an entry as a reader expects it: a note without the soft breaks of its storage
// and with its hard breaks as "\n"; every text in UTF-8.
std::string readable_text(const AnnotationEntry& entry) {
  // Only notes go through the soft break removal; the text of the other kinds is taken as stored.
  std::string text = entry.type == AnnotationType::note ? remove_soft_breaks(entry.text) : entry.text;
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR LF pair gives one break, and the extra step skips its LF. A lone CR or LF counts as a
    // break too, so "a\r\nb\rc" becomes "a\nb\nc".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out.push_back('\n');
      ++i;
    } else if (text[i] == '\r' || text[i] == '\n') {
      out.push_back('\n');
    } else {
      out.push_back(text[i]);
    }
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  // The code page's graphic symbols for control codes are not wanted here: each line is
  // converted on its own and the breaks stay line breaks.
  std::string utf8;
  std::size_t from = 0;
  // The test is <= so that an empty text still makes one pass and the last line, which has no
  // break behind it, is converted. For "ab\ncd" the passes start at 0 and 3; from is then 6, past
  // the size of 5, and the loop ends.
  while (from <= out.size()) {
    std::size_t end = out.find('\n', from);
    if (end == std::string::npos) end = out.size();
    if (from > 0) utf8.push_back('\n');
    utf8 += cp437_to_utf8(std::string_view(out).substr(from, end - from));
    from = end + 1;
  }
  return utf8;
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: 5" pipe becomes "5"" pipe". Breaks stay as they are within the quotes, so one row may
// span several lines of output.
std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  return out + "\"";
}

// Keeps each row on one physical line. The backslash is escaped as well, so that a reader can tell
// a real line break from a backslash followed by an n in the text.
std::string tsv_field(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\\')
      out += "\\\\";
    else if (c == '\r')
      out += "\\r";
    else
      out.push_back(c);
  }
  return out;
}

std::string json_string(const std::string& text) {
  std::string out = "\"";
  // The loop variable is unsigned because the bytes of UTF-8 characters from 0x80 up would be
  // negative in a signed char, pass the < 0x20 test and be written as escapes.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  return out + "\"";
}

// Strips padding of spaces and null characters from the end only. The parameter is a copy, so the
// caller's string keeps its length, and a field of nothing but padding comes back empty.
std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

// Any format other than "json" or "csv" is written as TSV, so the caller must have checked the
// name. A missing page is null in JSON and an empty field in the other two.
void write_rows(std::FILE* out, const std::vector<Row>& rows, const std::string& format) {
  const auto page_text = [](const Row& r) { return r.page ? std::to_string(*r.page) : std::string(); };
  if (format == "json") {
    std::fputs("[", out);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Row& r = rows[i];
      // The comma is written before each object but the first, which leaves none after the last.
      // The temporary strings behind the c_str() calls live until the fprintf statement ends.
      std::fprintf(out,
                   "%s\n  {\"document\": %d, \"name\": %s, \"witness\": %s, \"volume\": %d, \"page\": %s, "
                   "\"line\": %d, \"kind\": \"%s\", \"text\": %s}",
                   i ? "," : "", r.document, json_string(r.name).c_str(), json_string(r.witness).c_str(), r.volume,
                   r.page ? std::to_string(*r.page).c_str() : "null", r.line, kind_name(r.kind),
                   json_string(r.text).c_str());
    }
    // Without rows this closes the bracket at once, so the output is still a complete array: [].
    std::fputs(rows.empty() ? "]\n" : "\n]\n", out);
    return;
  }
  const bool csv = format == "csv";
  const auto field = [csv](const std::string& s) { return csv ? csv_field(s) : tsv_field(s); };
  const char* sep = csv ? "," : "\t";
  const char* end = csv ? "\r\n" : "\n";
  // The heading is written even when there are no rows.
  std::fprintf(out, "document%sname%switness%svolume%spage%sline%skind%stext%s", sep, sep, sep, sep, sep, sep, sep,
               end);
  for (const Row& r : rows)
    std::fprintf(out, "%d%s%s%s%s%s%d%s%s%s%d%s%s%s%s%s", r.document, sep, field(r.name).c_str(), sep,
                 field(r.witness).c_str(), sep, r.volume, sep, page_text(r).c_str(), sep, r.line, sep,
                 kind_name(r.kind), sep, field(r.text).c_str(), end);
}

// Returns the exit status. Only failures of a document's own files are caught here; an exception
// from opening or reading the case file passes to the caller.
int run_annotations(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  std::set<AnnotationType> kinds;
  std::string format = "csv";
  fs::path directory = ".";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      print_usage(stdout);
      return 0;
    }
    if (a == "--kind" || a == "--format" || a == "--dir") {
      if (i + 1 >= args.size()) return bad_input(a + " needs a value");
      // The next argument is taken as the value whatever it looks like, even when it begins with
      // "-".
      const std::string& value = args[++i];
      if (a == "--dir") {
        directory = value;
      } else if (a == "--format") {
        if (value != "csv" && value != "tsv" && value != "json") return bad_input("--format is csv, tsv or json");
        format = value;
      } else {
        std::size_t from = 0;
        // Because of the <=, an empty list or a comma at the end yields an empty part, which is
        // refused below. For "note,issue" the parts start at 0 and 5. A kind named twice counts
        // once, since kinds is a set.
        while (from <= value.size()) {
          std::size_t comma = value.find(',', from);
          if (comma == std::string::npos) comma = value.size();
          const std::string part = value.substr(from, comma - from);
          from = comma + 1;
          if (part == "xref")
            kinds.insert(AnnotationType::cross_reference);
          else if (part == "issue")
            kinds.insert(AnnotationType::issue);
          else if (part == "note")
            kinds.insert(AnnotationType::note);
          else if (part == "marker")
            kinds.insert(AnnotationType::marker);
          else
            return bad_input("--kind takes xref, issue, note and marker, separated by commas");
        }
      }
    } else if (!a.empty() && a[0] == '-') {
      return bad_input("unknown option " + a + " (vbtx annotations --help)");
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 1) {
    print_usage(stderr);
    return 2;
  }
  if (kinds.empty())
    kinds = {AnnotationType::cross_reference, AnnotationType::issue, AnnotationType::note, AnnotationType::marker};
  const std::string& case_id = positional[0];
  // The period is tested separately because a name with an extension can be a valid 8.3 name but
  // not a case ID. The check comes before the ID is made into a file name.
  if (!is_8_3_name(case_id) || case_id.find('.') != std::string::npos)
    return bad_input("\"" + case_id + "\" is not a case ID (1-8 characters, no spaces, periods or \":\")");
  std::error_code ec;
  // The overload with an error code reports a path that cannot be examined as "not a directory"
  // instead of throwing.
  if (!fs::is_directory(directory, ec)) return bad_input("no directory " + directory.string());
  const std::string file_name = upper_case(case_id) + case_file_extension;
  const auto found = find_case_blind(directory, file_name);
  if (!found) return bad_input("there is no case " + upper_case(case_id) + " in " + directory.string());

  RecordFile cases(*found, case_layout::record_length, RecordFile::Mode::input);
  const CaseHeader header = read_case_header(cases);
  std::vector<Row> rows;
  int status = 0;
  // Document numbers start at 1 and include the count itself.
  for (int n = 1; n <= header.document_count(); ++n) {
    const DocumentRecord record = read_document(cases, n);
    const fs::path base = document_base_path(directory, record.base_name());
    const int volume = record.volume();
    std::optional<XHeader> x;
    std::vector<AnnotationEntry> entries;
    // An unreadable .X header costs only the page numbers: x stays empty, the annotations are
    // still listed, and the exit status does not change.
    try {
      x = XFile(document_file_path(base, document_file::x, volume)).read_header();
    } catch (const RunTimeError&) {
    }
    // Entries reach rows only after this block, so when a read fails midway the ones already
    // gathered for this document are dropped and no partial list appears.
    try {
      const fs::path e_path = document_file_path(base, document_file::e, volume);
      AnnotationFile file(e_path);
      // A file without the tag is damaged or foreign: what its chains seem to hold is no
      // listing of the document's annotations.
      if (!file.has_format_tag()) {
        std::fprintf(stderr,
                     "vbtx annotations: document %d (%s, volume %d): %s is not an annotation file (it lacks the "
                     "\"%s\" tag)\n",
                     n, record.base_name().c_str(), volume, e_path.filename().c_str(), annotation_file::format_tag);
        status = 2;
        continue;
      }
      for (AnnotationType type : kinds)
        for (AnnotationEntry& e : file.list_annotations(type)) entries.push_back(std::move(e));
    } catch (const RunTimeError& e) {
      std::fprintf(stderr, "vbtx annotations: document %d (%s, volume %d): the annotation file could not be read: %s\n",
                   n, record.base_name().c_str(), volume, e.what());
      status = 2;
      continue;
    }
    // The entries arrive grouped by kind; this puts them in line order, with the kind deciding
    // between entries on the same line. The sort is stable, so several of one kind on a line keep
    // the order in which the file listed them.
    std::stable_sort(entries.begin(), entries.end(), [](const AnnotationEntry& a, const AnnotationEntry& b) {
      if (a.stored_line != b.stored_line) return a.stored_line < b.stored_line;
      return annotation_line_order(a.type) < annotation_line_order(b.type);
    });
    for (const AnnotationEntry& e : entries) {
      Row row;
      row.document = n;
      row.name = cp437_to_utf8(record.base_name());
      row.witness = cp437_to_utf8(trimmed(record.witness()));
      row.volume = volume;
      const int g = line_of_stored(e.stored_line);
      // Page and line are worked out only with a header, a positive page length and a line number
      // of at least 1. Otherwise the page stays empty and the line counts through the whole
      // document.
      if (x && x->lines_per_page > 0 && g >= 1) {
        const PageLine pl = page_line_of(g, x->lines_per_page);
        // The page index counts from 1, hence the - 1: with a first page of 5, index 1 is page 5
        // and index 3 is page 7.
        row.page = x->first_page + pl.page_index - 1;
        row.line = pl.line;
      } else {
        row.line = g;
      }
      row.kind = e.type;
      row.text = readable_text(e);
      rows.push_back(std::move(row));
    }
  }
  write_rows(stdout, rows, format);
  // The output check comes first, so a listing that could not be written returns 2 whatever was
  // found. A failed document comes next, also with 2 even if other rows were listed; 1 is left for
  // a run without errors that found nothing.
  if (!standard_output_written("vbtx annotations")) return 2;
  if (status != 0) return status;
  return rows.empty() ? 1 : 0;
}

// Nothing else here calls run_annotations; it is reached through the pointer handed over in this
// object, which is built at program start.
const CommandRegistration registration{"annotations", "list the annotations of a case (CSV, TSV or JSON)",
                                       run_annotations};

}  // namespace
}  // namespace vbtx::cli
