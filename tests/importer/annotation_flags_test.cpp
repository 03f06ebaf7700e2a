// The line flags and page markers that the entries of a kept annotation file set in the new
// text of a volume converted again, and the entries whose line or page the text lacks.

#include "importer/annotation_flags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "importer/annotated_volume.h"
#include "viewer/document_writer.h"

namespace vbtx::importer {
namespace {

using testing::stored;

// Three pages of four lines, printed as pages 10 to 12: page 1 has lines 1, 2, an unnumbered
// line, 3 and 4; page 2 has lines 1, 2, 2 again and 4; page 3 has no lines.
DocumentImage three_pages() {
  DocumentImage image;
  image.lines_per_page = 4;
  image.first_page = 10;
  for (int v = 131; v <= 431; ++v) image.words.push_back("w" + std::to_string(v));
  const ImageToken word{431, 0};
  image.pages.resize(3);
  for (int line : {1, 2, 0, 3, 4}) image.pages[0].add_line(line != 0, line, {word, ImageToken{'.' - 31, 0}});
  for (int line : {1, 2, 2, 4}) image.pages[1].add_line(true, line, {word});
  return image;
}

AnnotationEntry entry(AnnotationType type, int global_line) {
  AnnotationEntry e;
  e.type = type;
  e.stored_line = static_cast<std::int16_t>(global_line - 32000);
  return e;
}

struct Lost {
  AnnotationType type;
  long page;
  int line;
  bool operator==(const Lost&) const = default;
};

TEST(AnnotationFlags, EntriesSetTheirLinesAndPagesAndTheRestAreReportedInOrder) {
  using enum AnnotationType;
  const DocumentImage image = three_pages();
  struct Case {
    const char* name;
    std::vector<AnnotationEntry> entries;
    std::vector<std::string> flags_and_markers;  // page index:line=digit, page index:M
    std::vector<Lost> lost;
  };
  const std::vector<Case> cases = {
      {"nothing kept", {}, {}, {}},
      {"the kinds of a line add up",
       {entry(note, 2), entry(cross_reference, 2), entry(issue, 3)},
       {"1:2=5", "1:3=2"},
       {}},
      {"every kind on one line", {entry(issue, 1), entry(note, 1), entry(cross_reference, 1)}, {"1:1=7"}, {}},
      {"the same kind twice", {entry(note, 4), entry(note, 4)}, {"1:4=4"}, {}},
      {"a line number twice on a page: its first line", {entry(issue, 6)}, {"2:2=2"}, {}},
      {"markers of a page with lines and of one without", {entry(marker, 5), entry(marker, 12)}, {"2:M", "3:M"}, {}},
      {"a marker's page is the page of its line", {entry(marker, 8)}, {"2:M"}, {}},
      {"lines and pages the text lacks",
       {entry(cross_reference, 50), entry(note, 7), entry(marker, 13), entry(issue, 7), entry(note, 0), entry(note, 2),
        entry(issue, -5)},
       {"1:2=4"},
       // The entries without a line first, in their order; then the lines that are gone,
       // in line order, the entries of one line in their order.
       {{marker, 13, 1}, {note, 0, 0}, {issue, 0, 0}, {note, 11, 3}, {issue, 11, 3}, {cross_reference, 22, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DocumentSetBytes set = build_document_set(image, 1);
    const std::vector<LostAnnotation> lost = apply_annotation_flags(set.t, image, c.entries);
    EXPECT_EQ(testing::flags_and_markers_of(std::string(set.t.begin(), set.t.end())), c.flags_and_markers);
    std::vector<Lost> got;
    for (const auto& l : lost) got.push_back({l.type, l.page, l.line});
    EXPECT_EQ(got, c.lost);
  }
}

TEST(AnnotationFlags, OnlyTheLineStartsAndMarkerSlotsChange) {
  const DocumentImage image = three_pages();
  const DocumentSetBytes built = build_document_set(image, 1);
  DocumentSetBytes set = built;
  apply_annotation_flags(
      set.t, image,
      {entry(AnnotationType::note, 2), entry(AnnotationType::marker, 5), entry(AnnotationType::issue, 8)});
  ASSERT_EQ(set.t.size(), built.t.size());
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < set.t.size(); i += 2)
    if (set.t[i] != built.t[i] || set.t[i + 1] != built.t[i + 1]) changed.push_back(i / 2);
  // Page 1: its page-start token and marker slot, then line 1 (its start and two tokens) and
  // line 2 from token 5. Page 2 from token 17: its marker slot, lines 1, 2 and 2 of two
  // tokens each, then line 4 at token 25.
  EXPECT_EQ(changed, (std::vector<std::size_t>{5, 18, 25}));
}

}  // namespace
}  // namespace vbtx::importer
