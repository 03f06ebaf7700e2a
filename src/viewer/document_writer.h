#pragma once
// Writes a whole document volume held in a DocumentImage as the file set NAME.Xv, NAME.Tv,
// NAME.Dv and an empty annotation file NAME.Ev (records 1, 2 and 128 of an empty "V3.0" file).
//
// The four files are written as temporaries created exclusively beside their targets (never
// through a link), made durable, and renamed into place only when all four are complete; on
// any failure the temporaries are removed and existing files are left as they were. An
// existing NAME.Ev is replaced by the empty one.
//
// What the writer lays down:
// - .T: each page is a page-start token, its marker slot (a filler token, unmarked), and for
//   every line its line-start token (numbered: value 96 + number with flag digit 0;
//   unnumbered: 129) followed by its tokens. A page-start token is always the first page-start
//   token of its record (the rest of a record that already holds one is filled with filler
//   tokens), so a reader that starts at the page-table record finds the right page. After the
//   last page comes one more page-start token and slot, which ends the last page; the
//   page-table entry one past the page count points at it. The last record is padded with
//   fillers and is the last text record.
// - .X: the header (page numbers in the 4-digit fields when they fit, always in the 5-digit
//   fields), the page table, and a chain for every word numbered 431 and above that occurs:
//   the lines where it occurs, in text order, each line once. A word in an unnumbered line
//   counts for the numbered line before it on the page, or the page's first line when none
//   comes before it. Chain records follow record 61 in word order; the records up to the head
//   of the last word are always present.
// - .D: see dictionary.h.
//
// Refusals (DocumentTooLarge, nothing written): more than 500 pages, lines per page outside
// 1-32, a line number outside 1..lines per page, a word number outside 131..(130 + number of
// words) or beyond 6476, a character value outside 1-96, a digit outside 0-9, a text beyond
// 32767 records, a chain area beyond record 32827 (its links are int16 record - 60), a
// dictionary block beyond 64 KB, a first page below 0 or a last page beyond 99999, a volume
// outside 1-99. The message names the limit and what to do about it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "viewer/document_image.h"

namespace vbtx {

class DocumentTooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The bytes of the four files of a volume, for a writer that lays them down itself.
struct DocumentSetBytes {
  std::vector<std::uint8_t> x, t, d, e;
};
// Checks and encodes a volume as write_document_set does, without writing anything.
DocumentSetBytes build_document_set(const DocumentImage& image, int volume);

// Writes NAME.Xv, .Tv, .Dv and .Ev into `directory` (which must exist). The base name is
// written in upper case. Host failures are RunTimeError with the DOS error number. (The
// importer lays a converted volume down itself, from build_document_set, so that a volume
// converted again keeps the user's annotation file in place.)
void write_document_set(const DocumentImage& image, const std::filesystem::path& directory,
                        const std::string& base_name, int volume);

}  // namespace vbtx
