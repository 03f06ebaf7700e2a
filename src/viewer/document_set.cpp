#include "viewer/document_set.h"

#include <algorithm>

#include "viewer/document_names.h"

namespace vbtx {

Document Document::open(const std::filesystem::path& base, int volume) {
  Document doc;
  DocumentHeader& h = doc.header_;
  h.base_name = base.string();
  h.volume = volume;

  const auto d_path = document_file_path(base, document_file::d, volume);
  try {
    doc.dictionary_ = load_dictionary(d_path);
  } catch (const RunTimeError& e) {
    throw DictionaryLoadFailure(e, d_path.filename().string());
  }

  doc.x_ = XFile(document_file_path(base, document_file::x, volume));
  h.x = doc.x_.read_header();
  h.reporting_firm = h.x.reporting_firm;
  h.witness = h.x.witness;
  h.date = h.x.date;
  h.lines_per_page = h.x.lines_per_page;
  h.first_page = h.x.first_page;
  h.last_page = h.x.last_page;
  h.last_text_record = h.x.last_text_record;

  doc.t_ = TextFile(document_file_path(base, document_file::t, volume), h.last_text_record);
  doc.e_ = AnnotationFile(document_file_path(base, document_file::e, volume));

  h.current_page_index = 1;
  h.current_page_number = h.first_page;
  return doc;
}

PageText Document::read_page(int page_index) const {
  const int index = static_cast<int>(std::clamp<long>(page_index, 1, header_.page_count()));
  return t_.read_page(header_.x.page_table[static_cast<std::size_t>(index - 1)]);
}

namespace {

bool valid_page(const XHeader& header, int page_index) { return page_index >= 1 && page_index <= header.page_count(); }

long page_record(const XHeader& header, int page_index) {
  return header.page_table[static_cast<std::size_t>(page_index - 1)];
}

}  // namespace

bool update_line_flags(const AnnotationFile& annotations, TextFile& text, const XHeader& header, int g) {
  if (g < 1) return false;
  const PageLine at = page_line_of(g, header.lines_per_page);
  if (!valid_page(header, at.page_index)) return false;
  const auto position = text.find_numbered_line(page_record(header, at.page_index), at.line);
  if (!position) return false;
  int flags = 0;
  for (const auto type : {AnnotationType::cross_reference, AnnotationType::issue, AnnotationType::note})
    if (annotations.find_annotation(stored_line(g), type).found()) flags += annotation_line_flag(type);
  text.write_token(*position, encode_token(token_value::numbered_line + at.line, flags));
  return true;
}

bool has_numbered_line(const TextFile& text, const XHeader& header, int g) {
  if (g < 1) return false;
  const PageLine at = page_line_of(g, header.lines_per_page);
  if (!valid_page(header, at.page_index)) return false;
  return text.find_numbered_line(page_record(header, at.page_index), at.line).has_value();
}

AnnotationOutcome add_line_annotation(AnnotationFile& annotations, TextFile& text, const XHeader& header, int g,
                                      AnnotationType type, std::string_view annotation_text) {
  if (type != AnnotationType::marker && !has_numbered_line(text, header, g)) return AnnotationOutcome::refused;
  const auto outcome = annotations.add_annotation(stored_line(g), type, annotation_text);
  if (outcome == AnnotationOutcome::done && type != AnnotationType::marker)
    update_line_flags(annotations, text, header, g);
  return outcome;
}

AnnotationOutcome delete_line_annotation(AnnotationFile& annotations, TextFile& text, const XHeader& header, int g,
                                         AnnotationType type) {
  const auto outcome = annotations.delete_annotation(stored_line(g), type);
  if (outcome == AnnotationOutcome::done && type != AnnotationType::marker)
    update_line_flags(annotations, text, header, g);
  return outcome;
}

AnnotationOutcome set_page_marker(AnnotationFile& annotations, TextFile& text, const XHeader& header, int page_index) {
  if (!valid_page(header, page_index)) return AnnotationOutcome::refused;
  const auto start = text.find_page_start(page_record(header, page_index));
  if (!start || start->next().record > text.last_text_record()) return AnnotationOutcome::refused;
  const int g = global_line(page_index, 1, header.lines_per_page);
  const auto outcome = annotations.add_annotation(stored_line(g), AnnotationType::marker, "");
  if (outcome == AnnotationOutcome::done) text.write_marker_slot(start->next(), true);
  return outcome;
}

AnnotationOutcome clear_page_marker(AnnotationFile& annotations, TextFile& text, const XHeader& header,
                                    int page_index) {
  if (!valid_page(header, page_index)) return AnnotationOutcome::refused;
  const auto start = text.find_page_start(page_record(header, page_index));
  if (!start || start->next().record > text.last_text_record()) return AnnotationOutcome::refused;
  const int g = global_line(page_index, 1, header.lines_per_page);
  const auto outcome = annotations.delete_annotation(stored_line(g), AnnotationType::marker);
  // The slot is cleared even when the entry was missing, so a page never shows a marker that
  // cannot be removed; the caller still sounds the tone for the missing entry.
  text.write_marker_slot(start->next(), false);
  return outcome;
}

}  // namespace vbtx
