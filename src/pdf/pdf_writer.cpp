#include "pdf/pdf_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <optional>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/run_time_error.h"

namespace vbtx::pdf {

namespace fs = std::filesystem;

namespace {
constexpr const char* monospaced_family = "DejaVu Sans Mono";

// The file cairo writes into: the temporary of a NewFile, and the first write failure, after
// which cairo is told of an error and stops writing.
struct Sink {
  NewFile file;
  std::optional<int> error;  // the run-time error number of the failure
};

cairo_status_t write_to_sink(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<Sink*>(closure);
  if (sink->error) return CAIRO_STATUS_WRITE_ERROR;
  try {
    sink->file.write(std::span<const std::uint8_t>(data, length));
  } catch (const RunTimeError& e) {
    // No exception may pass through cairo: the failure is kept for finish.
    sink->error = e.number();
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}
}  // namespace

struct PdfWriter::Cairo {
  Sink sink;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  ~Cairo() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }
};

PdfWriter::PdfWriter(fs::path target, PageSize size, std::source_location place)
    : target_(std::move(target)), size_(size), cairo_(std::make_unique<Cairo>()) {
  try {
    cairo_->sink.file = NewFile(target_, place);
  } catch (const RunTimeError& e) {
    throw RunTimeError(e.number(), place, "the PDF file " + target_.string() + " cannot be created");
  }
  cairo_->surface = cairo_pdf_surface_create_for_stream(write_to_sink, &cairo_->sink, size_.width, size_.height);
  cairo_->cr = cairo_create(cairo_->surface);
  cairo_set_source_rgb(cairo_->cr, 0, 0, 0);
}

PdfWriter::~PdfWriter() {
  // Without finish the surface is torn down first, so that nothing is written after, and the
  // NewFile then removes its temporary.
  if (!finished_) cairo_.reset();
}

void PdfWriter::select(double size, Face face) const {
  cairo_select_font_face(cairo_->cr, monospaced_family, CAIRO_FONT_SLANT_NORMAL,
                         face == Face::bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cairo_->cr, size);
}

void PdfWriter::set_title(std::string_view title) {
  cairo_pdf_surface_set_metadata(cairo_->surface, CAIRO_PDF_METADATA_TITLE, cp437_to_utf8(title).c_str());
}

void PdfWriter::text(double x, double y, std::string_view text, double size, Face face) {
  if (text.empty()) return;
  select(size, face);
  const std::string utf8 = cp437_to_utf8(text);
  cairo_move_to(cairo_->cr, x, y);
  cairo_show_text(cairo_->cr, utf8.c_str());
}

double PdfWriter::text_width(std::string_view text, double size, Face face) const {
  if (text.empty()) return 0;
  select(size, face);
  const std::string utf8 = cp437_to_utf8(text);
  cairo_text_extents_t extents;
  cairo_text_extents(cairo_->cr, utf8.c_str(), &extents);
  return extents.x_advance;
}

double PdfWriter::character_width(double size) const { return text_width("M", size, Face::regular); }

void PdfWriter::line(double x1, double y1, double x2, double y2, double width) {
  cairo_set_line_width(cairo_->cr, width);
  cairo_move_to(cairo_->cr, x1, y1);
  cairo_line_to(cairo_->cr, x2, y2);
  cairo_stroke(cairo_->cr);
}

void PdfWriter::rectangle(double x, double y, double w, double h, double width) {
  cairo_set_line_width(cairo_->cr, width);
  cairo_rectangle(cairo_->cr, x, y, w, h);
  cairo_stroke(cairo_->cr);
}

void PdfWriter::new_page() {
  cairo_show_page(cairo_->cr);
  ++page_number_;
}

void PdfWriter::fail(int number, std::source_location place) {
  cairo_.reset();  // removes the temporary file
  finished_ = true;
  // The file's name comes first, so that a message line of 80 columns shows what matters.
  std::string detail = target_.filename().string() + " not written";
  if (number == err::disk_full) detail += ": the disk is full";
  detail += "; the partial file was removed (in " + target_.parent_path().string() + ")";
  throw RunTimeError(number, place, detail);
}

void PdfWriter::finish(std::source_location place) {
  if (finished_) return;
  cairo_destroy(cairo_->cr);
  cairo_->cr = nullptr;
  cairo_surface_finish(cairo_->surface);
  const cairo_status_t status = cairo_surface_status(cairo_->surface);
  if (cairo_->sink.error) fail(*cairo_->sink.error, place);
  if (status != CAIRO_STATUS_SUCCESS)
    fail(status == CAIRO_STATUS_NO_MEMORY ? err::out_of_memory : err::device_io_error, place);
  // Durable, renamed over the target and the folder synced, so that the rename itself
  // survives a power failure.
  try {
    cairo_->sink.file.commit(place);
  } catch (const RunTimeError& e) {
    fail(e.number(), place);
  }
  finished_ = true;
  cairo_.reset();
}

}  // namespace vbtx::pdf
