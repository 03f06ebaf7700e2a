#include "pdf/pdf_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/run_time_error.h"

namespace vbtx::pdf {

namespace fs = std::filesystem;

namespace {
constexpr const char* monospaced_family = "DejaVu Sans Mono";

// The cairo stream callback: writes everything or records the host error, after which cairo
// stops writing and reports CAIRO_STATUS_WRITE_ERROR.
struct Sink {
  int fd = -1;
  int error = 0;
};

cairo_status_t write_to_sink(void* closure, const unsigned char* data, unsigned int length) {
  auto* sink = static_cast<Sink*>(closure);
  if (sink->error != 0) return CAIRO_STATUS_WRITE_ERROR;
  std::size_t done = 0;
  while (done < length) {
    const ssize_t put = ::write(sink->fd, data + done, length - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      sink->error = put < 0 ? errno : ENOSPC;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    done += static_cast<std::size_t>(put);
  }
  return CAIRO_STATUS_SUCCESS;
}

// A unique name beside `target`, so the rename stays on one file system.
fs::path temporary_name(const fs::path& target) {
  static std::random_device seed;
  fs::path t = target;
  t += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(seed() % 1000000) + "~";
  return t;
}
}  // namespace

struct PdfWriter::Cairo {
  Sink sink;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  ~Cairo() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
    if (sink.fd >= 0) ::close(sink.fd);
  }
};

PdfWriter::PdfWriter(fs::path target, PageSize size, std::source_location place)
    : target_(std::move(target)), size_(size), cairo_(std::make_unique<Cairo>()) {
  for (int attempt = 0; attempt < 100 && cairo_->sink.fd < 0; ++attempt) {
    temporary_ = temporary_name(target_);
    cairo_->sink.fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (cairo_->sink.fd < 0 && errno != EEXIST) break;
  }
  if (cairo_->sink.fd < 0) {
    const int e = errno;
    temporary_.clear();
    throw_errno(e, place, "the PDF file " + target_.string() + " cannot be created");
  }
  cairo_->surface = cairo_pdf_surface_create_for_stream(write_to_sink, &cairo_->sink, size_.width, size_.height);
  cairo_->cr = cairo_create(cairo_->surface);
  cairo_set_source_rgb(cairo_->cr, 0, 0, 0);
}

PdfWriter::~PdfWriter() {
  if (!finished_) {
    // The surface is torn down before the file is removed, so nothing is written after.
    cairo_.reset();
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
  }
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

void PdfWriter::fail(int host_errno, std::source_location place) {
  cairo_.reset();
  ::unlink(temporary_.c_str());
  temporary_.clear();
  finished_ = true;
  const int number = host_errno == EFBIG ? err::disk_full : dos_error_for_errno(host_errno);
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
  if (cairo_->sink.error != 0) fail(cairo_->sink.error, place);
  if (status != CAIRO_STATUS_SUCCESS) fail(status == CAIRO_STATUS_NO_MEMORY ? ENOMEM : EIO, place);
  if (::fdatasync(cairo_->sink.fd) != 0 && errno != EINVAL) fail(errno, place);
  const int fd = cairo_->sink.fd;
  cairo_->sink.fd = -1;
  if (::close(fd) != 0) fail(errno, place);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno, place);
  finished_ = true;
  cairo_.reset();
  // The folder is synced so that the rename itself survives a power failure.
  fs::path folder = target_.parent_path();
  if (folder.empty()) folder = ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace vbtx::pdf
