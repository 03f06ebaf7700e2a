// `vbtx export NAME VOL [--with-annotations] [--form-feeds] [--dir DIR]`: prints a document's
// text as pages and lines.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/volume_argument.h"
#include "importer/document_export.h"
#include "platform/cp437.h"
#include "platform/run_time_error.h"
#include "viewer/annotation_file.h"
#include "viewer/document_names.h"
#include "viewer/note_text.h"
#include "viewer/x_file.h"

namespace vbtx::cli {
namespace {

void print_usage(std::FILE* to) {
  std::fprintf(to,
               "Usage: vbtx export NAME VOL [--with-annotations] [--form-feeds] [--dir DIR]\n\n"
               "Prints the text of document NAME volume VOL (the files NAME.XVOL, .TVOL, .DVOL and\n"
               ".EVOL in DIR, default the current directory): the document information, then every\n"
               "page as a \"Page N\" line followed by its numbered lines (number in two columns) and\n"
               "unnumbered lines (indented five blanks).\n\n"
               "  --with-annotations  each line's annotations under it, marked as the viewer marks\n"
               "                      them: [X] cross-reference, [I] issue, [N] note, [M] page marker\n"
               "  --form-feeds        end every page with a form feed instead of a blank line\n"
               "  --dir DIR           the directory of the document (default: the current directory)\n");
}

int bad_input(const std::string& message) {
  std::fprintf(stderr, "vbtx export: %s\n", message.c_str());
  return 2;
}

// The annotations of line G, as the viewer shows them under the line (in UTF-8).
void write_line_annotations(std::ostream& out, const AnnotationFile& annotations, int g) {
  // The line number g goes through stored_line first, because the annotations are looked up by
  // that form of it.
  for (const AnnotationEntry& e : annotations.line_annotations(stored_line(g))) {
    // There is no default case: an entry of another type would print nothing.
    switch (e.type) {
      case AnnotationType::cross_reference: out << "     [X] " << cp437_to_utf8(e.text) << "\n"; break;
      case AnnotationType::issue: out << "     [I] " << cp437_to_utf8(e.text) << "\n"; break;
      case AnnotationType::marker: out << "     [M] " << cp437_to_utf8(e.text) << "\n"; break;
      case AnnotationType::note: {
        // A note can span several display lines. The first carries the mark, five blanks and "[N]
        // ", and the later ones start with nine blanks, so all the text begins in the same column.
        // A note without display lines prints nothing.
        const std::vector<std::string> lines = note_display_lines(e.text);
        for (std::size_t k = 0; k < lines.size(); ++k)
          out << (k == 0 ? "     [N] " : "         ") << cp437_to_utf8(lines[k]) << "\n";
        break;
      }
    }
  }
}

// Parses and checks the arguments, then streams the document to standard output; messages go to
// standard error, so redirected text stays free of them.
int run_export(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  std::filesystem::path directory = ".";
  bool with_annotations = false;
  importer::ExportOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      print_usage(stdout);
      return 0;
    }
    if (a == "--with-annotations") {
      with_annotations = true;
    } else if (a == "--form-feeds") {
      options.form_feeds = true;
    } else if (a == "--dir") {
      // The value is the next argument as it stands, even one that begins with "-".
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
  const std::optional<int> volume = parse_volume_argument(positional[1]);
  if (!volume) return bad_input("the volume must be a number from 1 to 99");
  try {
    const std::filesystem::path base = directory / positional[0];
    // Declared outside the if block because the callback below keeps a reference to it and runs
    // later, inside export_document.
    std::optional<AnnotationFile> annotations;
    if (with_annotations) {
      // Constructed before the export starts, so a RunTimeError raised here is reported before any
      // text has been printed.
      annotations.emplace(document_file_path(base, document_file::e, *volume));
      // Hooks the annotations into the export: the callback writes to the stream it is handed,
      // which puts them directly after the numbered line they belong to.
      options.after_numbered_line = [&](std::ostream& out, int g) { write_line_annotations(out, *annotations, g); };
    }
    auto counts = importer::export_document(base, *volume, std::cout, options);
    // Forces buffered text out so that a failed write, on a full disk for example, shows in the
    // stream state tested next. Without the flush the command could return 0 for text that was
    // never written.
    std::cout.flush();
    if (!std::cout) {
      std::fprintf(stderr, "vbtx export: the output could not be written\n");
      return 2;
    }
    // Damaged lines give a warning but no failure: the status is still 0.
    if (counts.damaged_lines > 0)
      std::fprintf(stderr, "vbtx export: %d lines of the text could not be read to their end\n", counts.damaged_lines);
  } catch (const RunTimeError& e) {
    // Pages printed before the error go out first, so on a shared terminal the message follows
    // them.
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
