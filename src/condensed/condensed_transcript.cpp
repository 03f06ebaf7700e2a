/*
 * Draws a transcript as a PDF with one, two or four of its pages framed on a sheet, followed on
 * request by a word index and a list of annotations. Everything is first turned into plain rows
 * and lines in memory; from these come one text size for all frames and the number of sheets, and
 * only then is anything drawn, because each foot names the total. The layout counts characters and
 * multiplies by one advance width, so it relies on a font of fixed pitch. Vertical positions grow
 * downwards from the top of the sheet.
 */
#include "condensed/condensed_transcript.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "condensed/word_index.h"
#include "importer/document_export.h"
#include "viewer/annotation_file.h"
#include "viewer/document_set.h"
#include "viewer/note_text.h"
#include "viewer/x_file.h"

namespace vbtx {

namespace {

// Sheet geometry in points.
constexpr double margin = 36;
constexpr double head_height = 26;  // title line and rule
constexpr double foot_height = 20;
constexpr double gap = 12;           // between the frames of a sheet
constexpr double label_height = 11;  // the page number above a frame
constexpr double padding = 4;        // inside a frame
// A factor on the text size: appendix lines of 8.5 points stand 8.5 * 1.18 = 10.03 points apart.
constexpr double line_spacing = 1.18;
constexpr double largest_text = 11;
constexpr double index_text = 7.5;
constexpr int index_columns = 4;
constexpr double appendix_text = 8.5;

struct Row {
  std::string text;   // the line number in two columns, a blank and the text
  std::string marks;  // the annotation mark of the margin, "[XI]", or empty
};

// `number` is the printed page number. It can differ from the position in the vector by more than
// the first page's number, because empty pages are left out.
struct TranscriptPage {
  long number = 0;
  std::vector<Row> rows;
};

struct Line {
  std::string text;
  bool bold = false;
};

// Annotation kinds of the lines of the document, and the appendix entries.
struct LineAnnotations {
  std::map<int, std::string> kinds;  // G -> "XIN" letters in that order
  struct Entry {
    int g = 0;
    AnnotationType type = AnnotationType::note;
    std::string text;
  };
  // Holds the markers too, which `kinds` leaves out: a marker is listed in the appendix but puts
  // no letter in the margin.
  std::vector<Entry> entries;
};

char kind_letter(AnnotationType type) {
  switch (type) {
    case AnnotationType::cross_reference: return 'X';
    case AnnotationType::issue: return 'I';
    case AnnotationType::note: return 'N';
    case AnnotationType::marker: return 'M';
  }
  return '?';
}

// Collects the annotations in one pass over the four types, then puts both results into the order
// in which they are printed.
LineAnnotations read_line_annotations(const Document& document) {
  LineAnnotations result;
  const AnnotationFile& file = document.annotation_file();
  for (AnnotationType type :
       {AnnotationType::cross_reference, AnnotationType::issue, AnnotationType::note, AnnotationType::marker}) {
    for (const AnnotationEntry& e : file.list_annotations(type)) {
      const int g = line_of_stored(e.stored_line);
      result.entries.push_back({g, type, e.text});
      if (type != AnnotationType::marker) result.kinds[g].push_back(kind_letter(type));
    }
  }
  // A letter was added for each annotation, so a line with two cross-references and a note has
  // "XXN" here; it is cut down to "XN".
  for (auto& [g, letters] : result.kinds) {
    std::string ordered;
    for (char c : {'X', 'I', 'N'})
      if (letters.find(c) != std::string::npos) ordered.push_back(c);
    letters = ordered;
  }
  // The sort is stable, so annotations of the same type on the same line keep the order in which
  // the file lists them.
  std::stable_sort(result.entries.begin(), result.entries.end(), [](const auto& a, const auto& b) {
    return a.g != b.g ? a.g < b.g : annotation_line_order(a.type) < annotation_line_order(b.type);
  });
  return result;
}

// A null `annotations` leaves all marks empty, and then no margin is reserved for them.
std::vector<TranscriptPage> read_pages(const Document& document, const LineAnnotations* annotations) {
  const DocumentHeader& header = document.header();
  std::vector<TranscriptPage> pages;
  for (long index = 1; index <= header.page_count(); ++index) {
    const PageText text = document.read_page(static_cast<int>(index));
    // An empty page takes no frame but still uses up its number: with a first page of 1 and an
    // empty second page, the frames read 1, 3 and so on.
    if (text.lines.empty()) continue;
    TranscriptPage page;
    page.number = header.first_page + index - 1;
    // The same variable is passed for each line of a page, and the next page starts again from 0.
    int quotes = 0;
    for (const DisplayLine& line : text.lines) {
      Row row;
      std::string body = importer::transcript_line_text(line, document.dictionary(), quotes);
      if (line.start == LineStart::numbered) {
        char number[8];
        std::snprintf(number, sizeof number, "%2d ", line.number);
        row.text = number + body;
        if (annotations) {
          // Uses the position of the page including the empty ones, as the global line numbers of
          // the annotations do; an index into `pages` would shift the marks.
          const int g = global_line(static_cast<int>(index), line.number, header.lines_per_page);
          if (auto it = annotations->kinds.find(g); it != annotations->kinds.end() && !it->second.empty())
            row.marks = "[" + it->second + "]";
        }
      } else {
        // Three blanks match the width of the number field above.
        row.text = "   " + body;
      }
      page.rows.push_back(std::move(row));
    }
    pages.push_back(std::move(page));
  }
  return pages;
}

// Text cut into pieces of at most `width` characters, at blanks where there are any.
std::vector<std::string> wrap(const std::string& text, std::size_t width) {
  // The width must be at least 1, or the loop would cut off nothing and never end; the caller here
  // passes 10 or more.
  std::vector<std::string> out;
  std::string rest = text;
  while (rest.size() > width) {
    // A blank at position `width` itself counts, as the piece before it is then exactly full. With
    // width 5, "to be or not" gives "to be", "or" and "not".
    std::size_t cut = rest.rfind(' ', width);
    if (cut == std::string::npos || cut == 0) cut = width;
    out.push_back(rest.substr(0, cut));
    rest = rest.substr(cut);
    while (!rest.empty() && rest.front() == ' ') rest.erase(rest.begin());
  }
  // The remainder is added even when it is empty, so an empty text still yields one piece and its
  // annotation keeps a line.
  out.push_back(rest);
  return out;
}

std::string reference_text(const PrintedLine& p) { return std::to_string(p.page) + ":" + std::to_string(p.line); }

// The lines of the word index: the word in bold with its count, then its references wrapped
// into the column, indented by two blanks.
std::vector<Line> index_lines(const std::vector<WordIndexEntry>& entries, std::size_t column_chars) {
  std::vector<Line> lines;
  for (const WordIndexEntry& e : entries) {
    lines.push_back({e.word + " (" + std::to_string(e.lines.size()) + ")", true});
    std::string refs;
    for (std::size_t i = 0; i < e.lines.size(); ++i) {
      const std::string r = reference_text(e.lines[i]) + (i + 1 < e.lines.size() ? "," : "");
      // Counts the indent of two, the references so far, a blank and the new one. In a column of
      // 20, "12:3, 14:10," followed by "101:12," would need 2 + 12 + 1 + 7 = 22, so a new line
      // starts. A reference too long for the column still goes on a line of its own.
      if (!refs.empty() && 2 + refs.size() + 1 + r.size() > column_chars) {
        lines.push_back({"  " + refs, false});
        refs.clear();
      }
      refs += refs.empty() ? r : " " + r;
    }
    if (!refs.empty()) lines.push_back({"  " + refs, false});
  }
  return lines;
}

// Gives each annotation a head of page:line and kind, with its text wrapped beside it. The place
// is padded to 9 characters, so "12:7" gets five blanks and, with "[X] ", a head of 13; further
// lines are indented by the same amount.
std::vector<Line> appendix_lines(const LineAnnotations& annotations, const DocumentHeader& header, std::size_t width) {
  std::vector<Line> lines;
  for (const auto& e : annotations.entries) {
    const PageLine pl = page_line_of(e.g, header.lines_per_page);
    const std::string place = std::to_string(header.first_page + pl.page_index - 1) + ":" + std::to_string(pl.line);
    const std::string head =
        place + std::string(place.size() < 9 ? 9 - place.size() : 1, ' ') + "[" + kind_letter(e.type) + "] ";
    std::vector<std::string> text_lines =
        e.type == AnnotationType::note ? note_display_lines(e.text) : std::vector<std::string>{e.text};
    // A note without any display lines still gets one, so that its head is printed.
    if (text_lines.empty()) text_lines.push_back("");
    bool first = true;
    for (const std::string& t : text_lines) {
      // The text gets what the head leaves of the width, but no less than 10 characters, even if
      // that runs past the margin.
      for (const std::string& piece : wrap(t, width > head.size() + 10 ? width - head.size() : 10)) {
        lines.push_back({(first ? head : std::string(head.size(), ' ')) + piece, false});
        first = false;
      }
    }
  }
  return lines;
}

// Draws the head and foot that all sheets share. It keeps a reference to the writer, which must
// outlive it, and needs the total number of sheets when it is made.
class SheetPainter {
 public:
  SheetPainter(pdf::PdfWriter& pdf, std::string title, std::string witness, int total)
      : pdf_(pdf), title_(std::move(title)), witness_(std::move(witness)), total_(total) {}

  // Head and foot of sheet `number`.
  void frame_sheet(int number) {
    const pdf::PageSize size = pdf_.page_size();
    pdf_.text(margin, margin + 11, title_, 10, pdf::Face::bold);
    // Measured at the size used for drawing below; the two must change together or the witness no
    // longer ends at the right margin.
    const double w = pdf_.text_width(witness_, 10);
    pdf_.text(size.width - margin - w, margin + 11, witness_, 10);
    pdf_.line(margin, margin + 16, size.width - margin, margin + 16, 0.6);
    const std::string foot = "Page " + std::to_string(number) + " of " + std::to_string(total_);
    const double fw = pdf_.text_width(foot, 8);
    pdf_.text((size.width - fw) / 2, size.height - margin + 8, foot, 8);
  }

  double top() const { return margin + head_height; }
  double bottom() const { return pdf_.page_size().height - margin - foot_height; }
  double left() const { return margin; }
  double right() const { return pdf_.page_size().width - margin; }

 private:
  pdf::PdfWriter& pdf_;
  std::string title_, witness_;
  int total_;
};

// Rounds up: 9 pages at 4 a sheet make (9 + 3) / 4 = 3 sheets. A divisor of 0 or less gives 0.
int ceil_div(int a, int b) { return b <= 0 ? 0 : (a + b - 1) / b; }

}  // namespace

CondensedResult write_condensed_transcript(const Document& document, const std::filesystem::path& pdf_file,
                                           const CondensedOptions& options) {
  const DocumentHeader& header = document.header();
  // Any value other than 1 or 2 is taken as 4. Two pages stand one above the other, and four in
  // two columns of two.
  const int per_sheet = options.pages_per_sheet == 1 || options.pages_per_sheet == 2 ? options.pages_per_sheet : 4;
  const int columns = per_sheet == 4 ? 2 : 1;
  const int rows_per_sheet = per_sheet == 1 ? 1 : 2;

  LineAnnotations annotations;
  if (options.annotations) annotations = read_line_annotations(document);
  const std::vector<TranscriptPage> pages = read_pages(document, options.annotations ? &annotations : nullptr);
  const std::vector<WordIndexEntry> words =
      options.word_index ? document_word_index(document) : std::vector<WordIndexEntry>{};

  pdf::PdfWriter pdf(pdf_file, options.sheet);
  const double em = pdf.character_width(1.0);  // advance of one character per point of size
  const pdf::PageSize sheet = pdf.page_size();
  const double area_top = margin + head_height, area_bottom = sheet.height - margin - foot_height;
  const double area_width = sheet.width - 2 * margin;
  // On a sheet of 612 by 792 points with four pages, the area is 540 wide, so a cell is (540 - 12)
  // / 2 = 264 wide and (736 - 62 - 12) / 2 = 331 high, of which the frame takes 320.
  const double cell_width = (area_width - (columns - 1) * gap) / columns;
  const double cell_height = (area_bottom - area_top - (rows_per_sheet - 1) * gap) / rows_per_sheet;
  const double frame_height = cell_height - label_height;

  // The text size: the longest row must fit the frame's width, the fullest page its height.
  std::size_t longest = 20, fullest = static_cast<std::size_t>(std::max(header.lines_per_page, 1));
  std::size_t mark_width = 0;
  for (const TranscriptPage& p : pages) {
    fullest = std::max(fullest, p.rows.size());
    for (const Row& r : p.rows) {
      longest = std::max(longest, r.text.size());
      mark_width = std::max(mark_width, r.marks.size());
    }
  }
  // One blank separates the widest mark from the text: "[XN]" reserves 5 characters in all frames,
  // marked or not, so that the rows line up.
  const std::size_t margin_chars = mark_width ? mark_width + 1 : 0;
  const double by_width = (cell_width - 2 * padding) / (em * static_cast<double>(longest + margin_chars));
  const double by_height = (frame_height - 2 * padding) / (line_spacing * static_cast<double>(fullest));
  // The tighter limit decides for the whole document. In a frame of 264 by 320 with an advance of
  // 0.6, 64 characters allow 256 / 38.4 = 6.67 points and 25 rows allow 312 / 29.5 = 10.58, so the
  // text is set at 6.67.
  const double text_size = std::min({by_width, by_height, largest_text});
  // The lines are spread over the height of the frame, as far as twice the text size apart.
  const double step =
      std::min((frame_height - 2 * padding - text_size * 0.3) / static_cast<double>(fullest), 2 * text_size);

  // Word index and appendix, laid out in lines before anything is drawn so that every foot
  // can say how many sheets there are.
  const double index_column_width = (area_width - (index_columns - 1) * gap) / index_columns;
  const auto index_column_chars = static_cast<std::size_t>(index_column_width / (em * index_text));
  const std::vector<Line> index = index_lines(words, index_column_chars);
  const double index_step = index_text * line_spacing;
  // The 18 points are the room of the heading and must match the offset at which the index is
  // drawn below, or the last rows run into the foot. At least one row keeps the division by rows
  // from meeting a zero.
  const int index_rows = std::max(1, static_cast<int>((area_bottom - area_top - 18) / index_step));
  const int index_sheets = words.empty() ? 0 : ceil_div(static_cast<int>(index.size()), index_rows * index_columns);

  const auto appendix_chars = static_cast<std::size_t>(area_width / (em * appendix_text));
  const std::vector<Line> appendix =
      options.annotations ? appendix_lines(annotations, header, appendix_chars) : std::vector<Line>{};
  const double appendix_step = appendix_text * line_spacing;
  const int appendix_rows = std::max(1, static_cast<int>((area_bottom - area_top - 18) / appendix_step));
  // Asking for annotations always gives at least one sheet, which says when there are none; an
  // index without words gets no sheet.
  const int appendix_sheets =
      options.annotations ? std::max(1, ceil_div(static_cast<int>(appendix.size()), appendix_rows)) : 0;

  CondensedResult result;
  result.pages = static_cast<int>(pages.size());
  // A document without pages still gets one sheet with only head and foot.
  result.transcript_sheets = std::max(1, ceil_div(result.pages, per_sheet));
  result.index_sheets = index_sheets;
  result.appendix_sheets = appendix_sheets;
  // Must equal the number of times start_sheet runs below, as each foot prints it as the total.
  result.sheets = result.transcript_sheets + index_sheets + appendix_sheets;
  result.index_words = static_cast<int>(words.size());
  result.annotations = static_cast<int>(annotations.entries.size());

  const std::string title = options.title.empty() ? header.x.case_name : options.title;
  std::string witness = header.x.witness;
  if (header.volume > 0) witness += "  Vol. " + std::to_string(header.volume);
  if (!header.x.date.empty()) witness += "  " + header.x.date;
  SheetPainter painter(pdf, title, witness, result.sheets);

  int sheet_number = 0;
  // The first sheet is drawn on the page the writer already has; only later ones ask for a new
  // page.
  auto start_sheet = [&] {
    if (sheet_number > 0) pdf.new_page();
    painter.frame_sheet(++sheet_number);
  };

  // Transcript sheets.
  for (int s = 0; s < result.transcript_sheets; ++s) {
    start_sheet();
    for (int k = 0; k < per_sheet; ++k) {
      const std::size_t p = static_cast<std::size_t>(s * per_sheet + k);
      // The last sheet may have fewer pages than places; the rest stays blank.
      if (p >= pages.size()) break;
      const TranscriptPage& page = pages[p];
      // Fills from left to right and then downwards: with two columns, k = 2 is the left place of
      // the second row.
      const int column = k % columns, row = k / columns;
      const double x = margin + column * (cell_width + gap);
      const double y = area_top + row * (cell_height + gap);
      pdf.text(x, y + label_height - 3, "Page " + std::to_string(page.number), 8, pdf::Face::bold);
      pdf.rectangle(x, y + label_height, cell_width, frame_height, 0.6);
      const double text_x = x + padding + em * text_size * static_cast<double>(margin_chars);
      // Text is placed by its baseline, so the first row lies one text size below the padding.
      double baseline = y + label_height + padding + text_size;
      for (const Row& r : page.rows) {
        if (!r.marks.empty()) pdf.text(x + padding, baseline, r.marks, text_size, pdf::Face::bold);
        pdf.text(text_x, baseline, r.text, text_size);
        baseline += step;
      }
    }
  }

  // The word index, in columns filled from top to bottom.
  std::size_t next = 0;
  for (int s = 0; s < index_sheets; ++s) {
    start_sheet();
    pdf.text(margin, area_top + 10, "WORD INDEX", 10, pdf::Face::bold);
    // `next` runs on through columns and sheets, so each column starts at the line where the last
    // one stopped.
    for (int c = 0; c < index_columns && next < index.size(); ++c) {
      const double x = margin + c * (index_column_width + gap);
      double baseline = area_top + 18 + index_text;
      for (int r = 0; r < index_rows && next < index.size(); ++r, ++next) {
        const Line& l = index[next];
        pdf.text(x, baseline, l.text, index_text, l.bold ? pdf::Face::bold : pdf::Face::regular);
        baseline += index_step;
      }
    }
  }

  // The annotations, in page order.
  next = 0;
  for (int s = 0; s < appendix_sheets; ++s) {
    start_sheet();
    pdf.text(margin, area_top + 10, "ANNOTATIONS", 10, pdf::Face::bold);
    double baseline = area_top + 18 + appendix_text;
    if (appendix.empty()) pdf.text(margin, baseline, "No annotations.", appendix_text);
    for (int r = 0; r < appendix_rows && next < appendix.size(); ++r, ++next) {
      pdf.text(margin, baseline, appendix[next].text, appendix_text);
      baseline += appendix_step;
    }
  }

  // Comes after the last drawing call, when all sheets counted in the result are complete.
  pdf.finish();
  return result;
}

}  // namespace vbtx
