#pragma once
// The line flags and page markers of a converted volume, rebuilt from the entries of the
// annotation file that a volume converted again keeps.

#include <cstdint>
#include <vector>

#include "viewer/annotation_file.h"
#include "viewer/document_image.h"

namespace vbtx::importer {

// An annotation whose line (or, for a marker, whose page) the new text does not have. The
// entry stays in the annotation file; the user is told where it was.
struct LostAnnotation {
  AnnotationType type = AnnotationType::note;
  long page = 0;  // printed page number the entry's key names
  int line = 0;   // line on that page
};

// Sets the flag digit of every numbered line's start token in the .T bytes `text` to the sum
// of the flags of the cross-reference, issue and note entries of that line, and writes "!!"
// into the marker slot of every page with a marker entry. Returns the entries that have no
// line or page to go to.
std::vector<LostAnnotation> apply_annotation_flags(std::vector<std::uint8_t>& text, const DocumentImage& image,
                                                   const std::vector<AnnotationEntry>& entries);

// Every live entry of an annotation file, of all four types.
std::vector<AnnotationEntry> all_annotations(const AnnotationFile& file);

}  // namespace vbtx::importer
