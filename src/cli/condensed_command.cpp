// `vbtx condensed NAME VOL --pdf FILE [--per-sheet 4|2|1] [--index|--no-index] [--annotations]
// [--title TEXT] [--dir DIR]`: writes the condensed transcript of a document as a PDF.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/suite_commands.h"
#include "cli/volume_argument.h"
#include "condensed/condensed_transcript.h"
#include "platform/cp437.h"
#include "platform/run_time_error.h"
#include "viewer/document_set.h"

namespace vbtx::cli {
namespace {

void print_usage(std::FILE* to) {
  std::fprintf(to,
               "Usage: vbtx condensed NAME VOL --pdf FILE [--per-sheet 4|2|1] [--index|--no-index]\n"
               "                      [--annotations] [--title TEXT] [--dir DIR]\n\n"
               "Writes the condensed transcript of document NAME volume VOL as the PDF file FILE:\n"
               "four transcript pages on each sheet (or two, or one), each framed with its page number\n"
               "above it and its line numbers at its left, the case title and the witness at the head\n"
               "of every sheet and \"Page X of Y\" at its foot; then the word index, every indexed word\n"
               "of the volume with the page:line of each occurrence.\n\n"
               "  --per-sheet N   transcript pages on one sheet: 4 (the default), 2 or 1\n"
               "  --no-index      leave the word index out (--index, the default, puts it in)\n"
               "  --annotations   mark annotated lines in the margin ([X] cross-reference, [I] issue,\n"
               "                  [N] note) and list every annotation in page order at the end\n"
               "  --title TEXT    the title at the head of every sheet (default: the case name)\n"
               "  --dir DIR       the directory of the document (default: the current directory)\n");
}

int bad_input(const std::string& message) {
  std::fprintf(stderr, "vbtx condensed: %s\n", message.c_str());
  return 2;
}

// Reads all arguments before touching a file, so bad input costs no work and leaves no output.
// Options may stand before, between or after NAME and VOL, and a repeated option takes its last
// value.
int run_condensed(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  std::filesystem::path directory = ".";
  std::optional<std::filesystem::path> pdf_file;
  CondensedOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Acts as soon as the loop reaches it: a bad option further left is reported first, one
    // further right is not looked at.
    if (a == "--help" || a == "-h") {
      print_usage(stdout);
      return 0;
    }
    if (a == "--index") {
      options.word_index = true;
    } else if (a == "--no-index") {
      options.word_index = false;
    } else if (a == "--annotations") {
      options.annotations = true;
    } else if (a == "--pdf" || a == "--per-sheet" || a == "--title" || a == "--dir") {
      if (i + 1 >= args.size()) return bad_input(a + " needs a value");
      // The increment steps over the value, so the loop does not take it for a positional
      // argument. The value is accepted whatever it looks like: `--title --index` makes "--index"
      // the title and leaves the index setting alone.
      const std::string& value = args[++i];
      if (a == "--pdf") {
        if (value.empty()) return bad_input("--pdf needs a file name");
        pdf_file = value;
      } else if (a == "--per-sheet") {
        // Compares text, not numbers, so "04" is refused and std::stoi below gets a single digit
        // it cannot fail on.
        if (value != "1" && value != "2" && value != "4") return bad_input("--per-sheet is 4, 2 or 1");
        options.pages_per_sheet = std::stoi(value);
      } else if (a == "--title") {
        options.title = utf8_to_cp437(value);
      } else {
        directory = value;
      }
    } else if (!a.empty() && a[0] == '-') {
      // A lone "-" ends here too, while an empty argument falls through to the positional ones.
      return bad_input("unknown option " + a + " (vbtx condensed --help)");
    } else {
      positional.push_back(a);
    }
  }
  // --pdf is written like an option but is required, so its absence is treated like a missing NAME
  // or VOL.
  if (positional.size() != 2 || !pdf_file) {
    print_usage(stderr);
    return 2;
  }
  const std::optional<int> volume = parse_volume_argument(positional[1]);
  if (!volume) return bad_input("the volume must be a number from 1 to 99");
  try {
    // When NAME is an absolute path, the path operator / drops the directory, and --dir has no
    // effect.
    const Document document = Document::open(directory / positional[0], *volume);
    const CondensedResult r = write_condensed_transcript(document, *pdf_file, options);
    // The temporary string with the annotation count lives until the end of this whole call, so
    // its c_str() is still valid while fprintf reads it.
    std::fprintf(stderr, "%s: %d sheets (%d transcript pages, %d words in the index%s)\n", pdf_file->string().c_str(),
                 r.sheets, r.pages, r.index_words,
                 options.annotations ? (", " + std::to_string(r.annotations) + " annotations").c_str() : "");
  } catch (const RunTimeError& e) {
    // The " - " separator appears just when the error carries a detail.
    std::fprintf(stderr, "vbtx condensed: %s: %s%s%s\n", positional[0].c_str(), dos_error_text(e.number()).c_str(),
                 e.detail().empty() ? "" : " - ", e.detail().c_str());
    return 1;
  }
  return 0;
}

// Nothing refers to this object by name; constructing it adds the command to the registry, so the
// file must be linked in for `vbtx condensed` to exist.
const CommandRegistration registration{"condensed", condensed_summary, run_condensed};

}  // namespace
}  // namespace vbtx::cli
