#include "viewer/document_set.h"

#include <algorithm>
#include <optional>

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
  doc.unplaced_ = reconcile_line_flags(doc.e_, doc.t_, h.x);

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

namespace {

// The flag digit the entries of `annotations` give line G, with `also` added.
int line_flags(const AnnotationFile& annotations, int g, int also = 0) {
  int flags = also;
  for (const auto type : {AnnotationType::cross_reference, AnnotationType::issue, AnnotationType::note})
    if (annotations.find_annotation(stored_line(g), type).found()) flags |= annotation_line_flag(type);
  return flags;
}

std::optional<TokenPosition> numbered_line_position(const TextFile& text, const XHeader& header, int g) {
  if (g < 1) return std::nullopt;
  const PageLine at = page_line_of(g, header.lines_per_page);
  if (!valid_page(header, at.page_index)) return std::nullopt;
  return text.find_numbered_line(page_record(header, at.page_index), at.line);
}

// Writes the flag digit of line G and makes it durable.
bool write_line_flags(TextFile& text, const XHeader& header, int g, int flags) {
  const auto position = numbered_line_position(text, header, g);
  if (!position) return false;
  const PageLine at = page_line_of(g, header.lines_per_page);
  text.write_token(*position, encode_token(token_value::numbered_line + at.line, flags));
  text.file().flush();
  return true;
}

}  // namespace

bool update_line_flags(const AnnotationFile& annotations, TextFile& text, const XHeader& header, int g) {
  return write_line_flags(text, header, g, line_flags(annotations, g));
}

bool has_numbered_line(const TextFile& text, const XHeader& header, int g) {
  return numbered_line_position(text, header, g).has_value();
}

AnnotationOutcome add_line_annotation(AnnotationFile& annotations, TextFile& text, const XHeader& header, int g,
                                      AnnotationType type, std::string_view annotation_text) {
  // The entries and the line's flag digit change together, under the annotation file's lock.
  const AnnotationFile::UpdateHold hold(annotations);
  if (type == AnnotationType::marker) return annotations.add_annotation(stored_line(g), type, annotation_text);
  if (!has_numbered_line(text, header, g) || !annotations.can_add(stored_line(g), type))
    return AnnotationOutcome::refused;
  // The line's flag is set, durably, before the entry is linked in: a crash between the two
  // leaves a flag without its entry, which shows nothing, never an entry the viewer hides.
  write_line_flags(text, header, g, line_flags(annotations, g, annotation_line_flag(type)));
  AnnotationOutcome outcome = AnnotationOutcome::refused;
  try {
    outcome = annotations.add_annotation(stored_line(g), type, annotation_text);
  } catch (const RunTimeError&) {
    // The entry was not added: the flag goes back to what the entries say.
    try {
      update_line_flags(annotations, text, header, g);
    } catch (const RunTimeError&) {
    }
    throw;
  }
  if (outcome != AnnotationOutcome::done) update_line_flags(annotations, text, header, g);
  return outcome;
}

std::vector<AnnotationEntry> reconcile_line_flags(const AnnotationFile& annotations, TextFile& text,
                                                  const XHeader& header) {
  std::vector<AnnotationEntry> unplaced;
  for (const auto type : {AnnotationType::cross_reference, AnnotationType::issue, AnnotationType::note}) {
    std::vector<AnnotationEntry> entries;
    try {
      entries = annotations.list_annotations(type);
    } catch (const RunTimeError&) {
      // A damaged chain is reported by the reader that meets it, where the user asked for it.
      continue;
    }
    for (auto& entry : entries) {
      const int g = entry.stored_line + 32000;
      std::optional<TokenPosition> position;
      Token token;
      try {
        position = numbered_line_position(text, header, g);
        if (position) token = decode_token(text.token_at(*position));
      } catch (const RunTimeError&) {
        continue;  // a damaged page is reported when it is shown
      }
      if (!position) {
        unplaced.push_back(std::move(entry));
        continue;
      }
      const int flag = annotation_line_flag(type);
      if ((token.digit & flag) != 0) continue;
      // A write-protected document keeps its flags; the entry is still listed and searched.
      try {
        write_line_flags(text, header, g, token.digit | flag);
      } catch (const RunTimeError&) {
      }
    }
  }
  return unplaced;
}

AnnotationOutcome delete_line_annotation(AnnotationFile& annotations, TextFile& text, const XHeader& header, int g,
                                         AnnotationType type) {
  // The entries and the line's flag digit change together, under the annotation file's lock.
  const AnnotationFile::UpdateHold hold(annotations);
  const auto outcome = annotations.delete_annotation(stored_line(g), type);
  // The flag is written again even when the entry was missing (a delete stopped after its
  // unlink leaves a flag without an entry), so doing the delete again mends the line; the
  // caller still sounds the tone for the missing entry.
  if (type != AnnotationType::marker) update_line_flags(annotations, text, header, g);
  return outcome;
}

AnnotationOutcome set_page_marker(AnnotationFile& annotations, TextFile& text, const XHeader& header, int page_index) {
  // The entries and the line's flag digit change together, under the annotation file's lock.
  const AnnotationFile::UpdateHold hold(annotations);
  if (!valid_page(header, page_index)) return AnnotationOutcome::refused;
  const auto start = text.find_page_start(page_record(header, page_index));
  if (!start || start->next().record > text.last_text_record()) return AnnotationOutcome::refused;
  const int g = global_line(page_index, 1, header.lines_per_page);
  if (!annotations.can_add(stored_line(g), AnnotationType::marker)) return AnnotationOutcome::refused;
  // The slot first, as a line flag: a crash before the entry leaves a marker the page shows
  // and that clearing removes.
  text.write_marker_slot(start->next(), true);
  text.file().flush();
  const auto outcome = annotations.add_annotation(stored_line(g), AnnotationType::marker, "");
  if (outcome != AnnotationOutcome::done) {
    text.write_marker_slot(start->next(), false);
    text.file().flush();
  }
  return outcome;
}

AnnotationOutcome clear_page_marker(AnnotationFile& annotations, TextFile& text, const XHeader& header,
                                    int page_index) {
  // The entries and the line's flag digit change together, under the annotation file's lock.
  const AnnotationFile::UpdateHold hold(annotations);
  if (!valid_page(header, page_index)) return AnnotationOutcome::refused;
  const auto start = text.find_page_start(page_record(header, page_index));
  if (!start || start->next().record > text.last_text_record()) return AnnotationOutcome::refused;
  const int g = global_line(page_index, 1, header.lines_per_page);
  const auto outcome = annotations.delete_annotation(stored_line(g), AnnotationType::marker);
  // The slot is cleared even when the entry was missing, so a page never shows a marker that
  // cannot be removed; the caller still sounds the tone for the missing entry.
  text.write_marker_slot(start->next(), false);
  text.file().flush();
  return outcome;
}

}  // namespace vbtx
