#include "importer/annotation_flags.h"

#include <map>
#include <set>

#include "platform/byte_order.h"

namespace vbtx::importer {

std::vector<AnnotationEntry> all_annotations(const AnnotationFile& file) {
  std::vector<AnnotationEntry> out;
  for (AnnotationType type :
       {AnnotationType::cross_reference, AnnotationType::issue, AnnotationType::note, AnnotationType::marker}) {
    std::vector<AnnotationEntry> some = file.list_annotations(type);
    out.insert(out.end(), some.begin(), some.end());
  }
  return out;
}

std::vector<LostAnnotation> apply_annotation_flags(std::vector<std::uint8_t>& text, const DocumentImage& image,
                                                   const std::vector<AnnotationEntry>& entries) {
  if (entries.empty()) return {};
  const long lines_per_page = image.lines_per_page;
  const long page_count = static_cast<long>(image.pages.size());
  std::map<long, int> flags;                           // global line -> flag digit
  std::map<long, std::vector<AnnotationType>> wanted;  // global line -> its text entries
  std::set<long> marked_pages;                         // page index (1-based)
  std::vector<LostAnnotation> lost;
  auto place_of = [&](long global, AnnotationType type) {
    const long index = (global - 1) / lines_per_page + 1;
    return LostAnnotation{type, image.first_page + index - 1, static_cast<int>(global - (index - 1) * lines_per_page)};
  };
  for (const AnnotationEntry& e : entries) {
    const long global = static_cast<long>(e.stored_line) + 32000;
    if (global < 1) {
      lost.push_back({e.type, 0, 0});
      continue;
    }
    if (e.type == AnnotationType::marker) {
      const long index = (global - 1) / lines_per_page + 1;
      if (index <= page_count)
        marked_pages.insert(index);
      else
        lost.push_back(place_of(global, e.type));
      continue;
    }
    flags[global] |= annotation_line_flag(e.type);
    wanted[global].push_back(e.type);
  }
  constexpr int token_bias = 32000;
  long page_index = 0;
  const std::size_t tokens = text.size() / 2;
  for (std::size_t i = 0; i < tokens; ++i) {
    const int t = get_int16(&text[2 * i]);
    const int value = (t + token_bias) / 10;
    if (value == token_value::page_start) {
      ++page_index;
      if (marked_pages.count(page_index) && i + 1 < tokens) {
        text[2 * (i + 1)] = '!';
        text[2 * (i + 1) + 1] = '!';
      }
      ++i;  // the marker slot is never a token
      continue;
    }
    if (value > token_value::numbered_line && value <= token_value::numbered_line + 32) {
      const long global = (page_index - 1) * lines_per_page + (value - token_value::numbered_line);
      auto found = flags.find(global);
      if (found == flags.end() || page_index < 1 || page_index > page_count) continue;
      put_int16(&text[2 * i], 10 * value + found->second - token_bias);
      flags.erase(found);
      wanted.erase(global);
    }
  }
  for (const auto& [global, types] : wanted)
    for (AnnotationType type : types) lost.push_back(place_of(global, type));
  return lost;
}

}  // namespace vbtx::importer
