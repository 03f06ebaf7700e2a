#pragma once
// A PDF file of pages of monospaced text, lines and rectangles: the printed form of the
// reports and of the condensed transcripts.
//
// The writer draws through cairo's PDF surface. Cairo is a well-kept Debian library that
// takes Unicode text as UTF-8, embeds (and subsets) the fonts it draws with, so that a PDF
// shows the same on every reader and printer, and draws lines and rectangles through the
// same calls, which the frames of the condensed transcripts need. The faces are DejaVu Sans
// Mono and DejaVu Sans Mono Bold (the Debian package fonts-dejavu-core), found through
// fontconfig.
//
// Coordinates are in points (1/72 inch) from the top left corner of the page, y downwards;
// a text run is placed by the left end of its baseline. Text is code page 437 bytes, each
// drawn as its Unicode glyph (the box lines and the accented letters of the transcripts).
//
// The file is written to a temporary file beside the target, created exclusively, and
// renamed over the target only when `finish` has written all of it, so a reader never sees
// half a PDF. Any write failure (a full disk, a file size limit) removes the temporary
// file, leaves an earlier file of the target's name as it was, and throws the RunTimeError
// of the failure (61, disk full, for a full disk) with a message naming the file. A writer
// that is destroyed without `finish` removes its temporary file.

#include <filesystem>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>

namespace vbtx::pdf {

// A page size in points.
struct PageSize {
  double width = 0;
  double height = 0;
};
inline constexpr PageSize us_letter{612, 792};
inline constexpr PageSize us_legal{612, 1008};
inline constexpr PageSize a4{595.276, 841.89};

enum class Face { regular, bold };

class PdfWriter {
 public:
  // Starts the file `target` with its first page. Throws the RunTimeError of the failure
  // when the temporary file cannot be created.
  explicit PdfWriter(std::filesystem::path target, PageSize size = us_letter,
                     std::source_location place = std::source_location::current());
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  PageSize page_size() const { return size_; }
  // The number of the page being drawn, from 1.
  int page_number() const { return page_number_; }

  // The title of the document (code page 437), shown by PDF readers.
  void set_title(std::string_view title);

  // Draws `text` (code page 437) with its baseline starting at (x, y), `size` points high.
  void text(double x, double y, std::string_view text, double size, Face face = Face::regular);
  // The advance width of `text` in points at `size`.
  double text_width(std::string_view text, double size, Face face = Face::regular) const;
  // The advance width of one character of the monospaced faces at `size`, in points.
  double character_width(double size) const;

  // A straight line and the outline of a rectangle, `width` points wide, in black.
  void line(double x1, double y1, double x2, double y2, double width = 0.5);
  void rectangle(double x, double y, double w, double h, double width = 0.5);

  // Ends the page and starts the next one. A page on which nothing is drawn before
  // `finish` is not added to the file; a blank page between two others is kept.
  void new_page();
  // Ends the last page, writes the file out, makes it durable and renames it over the
  // target. Throws the RunTimeError of a failure after removing the temporary file.
  void finish(std::source_location place = std::source_location::current());

 private:
  struct Cairo;
  void select(double size, Face face) const;
  [[noreturn]] void fail(int number, std::source_location place);

  std::filesystem::path target_;
  PageSize size_;
  int page_number_ = 1;
  bool finished_ = false;
  std::unique_ptr<Cairo> cairo_;
};

}  // namespace vbtx::pdf
