/*
 * Turns a document's annotations into line numbers that match an expression. annotation_hits walks
 * the kinds switched on and hands each text except a marker's to annotation_text_matches, which
 * cuts it into words once and tries each term's alternatives through alternative_in until one
 * fits. No state is kept between calls.
 */
#include "viewer/search_annotations.h"

#include <string>

#include "viewer/text_words.h"

namespace vbtx {
namespace {

// The views point into `text`, so they must not outlive it.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!is_word_character(text[i], true)) {
      ++i;
      continue;
    }
    const std::size_t end = word_end(text, i, true);
    words.push_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

bool alternative_in(const SearchExpression& expression, const Alternative& alternative,
                    const std::vector<std::string_view>& words) {
  std::size_t span = 1;
  // One blank more means one word more: "exhibit 5" gives a span of 2.
  for (char c : alternative.text)
    if (c == ' ') ++span;
  std::string joined;
  // Adding on the left avoids an unsigned wrap-around when there are fewer words than `span`.
  for (std::size_t i = 0; i + span <= words.size(); ++i) {
    std::string_view candidate = words[i];
    if (span > 1) {
      joined.assign(words[i]);
      for (std::size_t k = 1; k < span; ++k) {
        joined += ' ';
        joined += words[i + k];
      }
      candidate = joined;
    }
    // Exclusions are compared with the whole joined candidate, so excluding "5" does not stop
    // "exhibit 5".
    if (alternative_matches(alternative, candidate) && !is_excluded(expression, candidate)) return true;
  }
  return false;
}

}  // namespace

bool annotation_text_matches(const SearchExpression& expression, std::string_view text) {
  // Without this, an expression with no terms would match every text.
  if (expression.terms.empty()) return false;
  auto words = words_of(text);
  for (const auto& term : expression.terms) {
    bool any = false;
    for (const auto& alternative : term.alternatives)
      if (alternative_in(expression, alternative, words)) {
        any = true;
        break;
      }
    if (!any) return false;
  }
  return true;
}

// A line is listed once per matching annotation, so it can repeat.
std::vector<std::int16_t> annotation_hits(const SearchExpression& expression, const AnnotationFile& annotations) {
  std::vector<std::int16_t> lines;
  const auto& s = expression.switches;
  struct Kind {
    bool on;
    AnnotationType type;
  } kinds[] = {{s.notes, AnnotationType::note},
               {s.issues, AnnotationType::issue},
               {s.cross_references, AnnotationType::cross_reference},
               {s.markers, AnnotationType::marker}};
  for (const auto& kind : kinds) {
    if (!kind.on) continue;
    for (const auto& entry : annotations.list_annotations(kind.type))
      if (kind.type == AnnotationType::marker || annotation_text_matches(expression, entry.text))
        lines.push_back(entry.stored_line);
  }
  return lines;
}

}  // namespace vbtx
