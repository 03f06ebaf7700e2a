#pragma once
// An open document: the loading sequence of the viewer without its drawing. Opening a document
// (1) forms the file names from the base name and volume, (2) loads the dictionary, (3) reads
// the .X header, (4) the page table, and (5) opens the .X file for its chains, the .T file and
// the .E file (reading record 2 of the .E file once). The files stay open while the object
// lives.
//
// Errors: a dictionary that cannot be loaded throws DictionaryLoadFailure (the viewer shows
// " Can't load " + the .D file name and abandons the load); a missing .X, .T or .E file is
// error 53; a damaged one is the error its reader names (x_file.h, text_file.h,
// annotation_file.h); a header whose lines per page is not 1-32 is InvalidDocumentHeader.
//
// The annotation storage operations that also write into the text (line flag digits and
// page-marker slots) are here, on the open .E and .T files.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/run_time_error.h"
#include "viewer/annotation_file.h"
#include "viewer/dictionary.h"
#include "viewer/text_file.h"
#include "viewer/x_file.h"

namespace vbtx {

// The document header in memory.
struct DocumentHeader {
  std::string base_name;  // host path of the base name as given to open_document
  int volume = 0;
  std::string reporting_firm;
  std::string witness;
  std::string date;
  int lines_per_page = 0;
  long first_page = 0;
  long last_page = 0;
  XHeader x;  // everything the .X header holds, the page table included
  int last_text_record = 0;
  int current_page_index = 1;
  long current_page_number = 0;

  long page_count() const { return last_page - first_page + 1; }
};

class DictionaryLoadFailure : public RunTimeError {
 public:
  DictionaryLoadFailure(const RunTimeError& cause, std::string file_name)
      : RunTimeError(cause.number(), std::source_location::current(), cause.detail()),
        file_name_(std::move(file_name)) {}
  // The .D file name as the message shows it (e.g. "SMITH.D2").
  const std::string& file_name() const { return file_name_; }

 private:
  std::string file_name_;
};

class Document {
 public:
  // Opens the document whose base name has the host path `base` (e.g. /cases/SMITH) and
  // volume `volume`.
  static Document open(const std::filesystem::path& base, int volume);

  const DocumentHeader& header() const { return header_; }
  DocumentHeader& header() { return header_; }
  const Dictionary& dictionary() const { return dictionary_; }
  const XFile& x_file() const { return x_; }
  XFile& x_file() { return x_; }
  const TextFile& text_file() const { return t_; }
  TextFile& text_file() { return t_; }
  const AnnotationFile& annotation_file() const { return e_; }
  AnnotationFile& annotation_file() { return e_; }

  // Reads page index `page_index`, clamped into 1..page count.
  PageText read_page(int page_index) const;
  // The occurrence chain of a word (x_file.h).
  OccurrenceList read_occurrences(int word_number) const { return x_.read_occurrences(word_number); }

  // The cross-references, issues and notes whose line is not a numbered line of the document
  // (found when it was opened): the viewer cannot show them on a line, so it reports them.
  const std::vector<AnnotationEntry>& unplaced_annotations() const { return unplaced_; }

 private:
  DocumentHeader header_;
  Dictionary dictionary_;
  XFile x_;
  TextFile t_;
  AnnotationFile e_;
  std::vector<AnnotationEntry> unplaced_;
};

// The flag digit of numbered line G: the sum of 1 (cross-reference), 2 (issue) and 4 (note)
// for the kinds `annotations` holds for the line. Writes it into the line-start token of the
// line in the .T file; false when the page has no numbered line of that number (nothing
// written).
bool update_line_flags(const AnnotationFile& annotations, TextFile& text, const XHeader& header, int g);

// Whether the document has numbered line G: a page of the page table whose text holds the
// start token of that line. An empty page, or a line after the last one of a short page, is
// no line of the document.
bool has_numbered_line(const TextFile& text, const XHeader& header, int g);

// Annotation operations on a line with their effect on the text. An add of a cross-reference,
// issue or note sets the line's flag digit first (durably) and then links the entry in; a
// delete unlinks the entry and then writes the flag digit again. `g` is the line's G. An add
// for a line the document does not have is refused before anything is written: no flag could
// show it.
AnnotationOutcome add_line_annotation(AnnotationFile& annotations, TextFile& text, const XHeader& header, int g,
                                      AnnotationType type, std::string_view annotation_text);
AnnotationOutcome delete_line_annotation(AnnotationFile& annotations, TextFile& text, const XHeader& header, int g,
                                         AnnotationType type);

// Opening a document brings the flags in line with the entries: a line that has an entry of
// a type but not its flag (left by a crash or by an older program) gets the flag. Returns the
// entries whose line is not a numbered line of the document.
std::vector<AnnotationEntry> reconcile_line_flags(const AnnotationFile& annotations, TextFile& text,
                                                  const XHeader& header);

// Page markers: setting writes "!!" into the page's marker slot and adds the "M " entry of the
// page's first line; clearing deletes the entry and writes a space into the slot's first byte.
// Refused when the .E file refuses (see AnnotationOutcome) or the page has no page-start
// token; a page index outside 1..page count is refused as well.
AnnotationOutcome set_page_marker(AnnotationFile& annotations, TextFile& text, const XHeader& header, int page_index);
AnnotationOutcome clear_page_marker(AnnotationFile& annotations, TextFile& text, const XHeader& header, int page_index);

}  // namespace vbtx
