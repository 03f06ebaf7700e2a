#include "importer/annotation_flags.h"

#include <algorithm>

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
  // By global line, up to the last one a line-start token of the last page can name.
  const long last_line = (page_count - 1) * lines_per_page + 32;
  std::vector<std::int8_t> flags(static_cast<std::size_t>(std::max(last_line, 0L)) + 1, -1);  // -1: no entry
  std::vector<bool> marked_pages(static_cast<std::size_t>(page_count) + 1, false);            // by page index (1-based)
  struct Wanted {
    long global;
    AnnotationType type;
  };
  std::vector<Wanted> wanted;  // the line entries, in their order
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
        marked_pages[static_cast<std::size_t>(index)] = true;
      else
        lost.push_back(place_of(global, e.type));
      continue;
    }
    if (global <= last_line) {
      std::int8_t& f = flags[static_cast<std::size_t>(global)];
      f = static_cast<std::int8_t>(std::max<int>(f, 0) | annotation_line_flag(e.type));
    }
    wanted.push_back({global, e.type});
  }
  constexpr int token_bias = 32000;
  // The tokens that matter, numbered line starts (values 97-128) and page starts (130), are
  // the tokens of 970 to 1309 above the bias; every other token is passed over on one test.
  constexpr unsigned first_wanted = 10 * (token_value::numbered_line + 1);
  constexpr unsigned wanted_span = 10 * (token_value::page_start + 1) - first_wanted;
  std::vector<bool> flagged(flags.size(), false);  // the lines whose start token took their flags
  long page_index = 0;
  const std::size_t tokens = text.size() / 2;
  for (std::size_t i = 0; i < tokens; ++i) {
    const int t = get_int16(&text[2 * i]);
    if (static_cast<unsigned>(t + token_bias) - first_wanted >= wanted_span) continue;
    const int value = (t + token_bias) / 10;
    if (value == token_value::page_start) {
      ++page_index;
      if (page_index <= page_count && marked_pages[static_cast<std::size_t>(page_index)] && i + 1 < tokens) {
        text[2 * (i + 1)] = '!';
        text[2 * (i + 1) + 1] = '!';
      }
      ++i;  // the marker slot is never a token
      continue;
    }
    if (value > token_value::numbered_line && value <= token_value::numbered_line + 32) {
      if (page_index < 1 || page_index > page_count) continue;
      const long global = (page_index - 1) * lines_per_page + (value - token_value::numbered_line);
      const auto g = static_cast<std::size_t>(global);
      if (flags[g] < 0 || flagged[g]) continue;
      put_int16(&text[2 * i], 10 * value + flags[g] - token_bias);
      flagged[g] = true;
    }
  }
  // The entries whose line took no flags, in line order, the entries of a line in their order.
  std::stable_sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) { return a.global < b.global; });
  for (const Wanted& w : wanted)
    if (w.global > last_line || !flagged[static_cast<std::size_t>(w.global)])
      lost.push_back(place_of(w.global, w.type));
  return lost;
}

}  // namespace vbtx::importer
