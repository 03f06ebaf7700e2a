// Every word the importer makes of a line of text is found by its spelling in an annotation
// that holds the same text: the annotation search cuts texts into words as the importer does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "importer/line_tokens.h"
#include "importer/word_numbers.h"
#include "viewer/search_annotations.h"
#include "viewer/search_expression.h"

namespace vbtx {
namespace {

TEST(AnnotationWords, EveryWordOfAnImportedLineIsFoundInAnAnnotationOfIt) {
  const char* lines[] = {
      "C-Span clip at 9:21, see Mar-a-Lago.",
      "He didn't pay $5,000 on 4/30/24 -- or so (he says) 12.5% of it.",
      "Exhibit 12 was marked; exhibit A was not.",
      "Re: Smith/Jones, O'Brien's e-mail @ 10:05 a.m.",
      "thirty-seven-year-old witness' \"quoted\" word",
  };
  for (const char* line : lines) {
    importer::WordNumbers numbers;
    std::vector<ImageToken> tokens;
    importer::append_line_tokens(line, numbers, tokens);
    int checked = 0;
    for (const ImageToken& t : tokens) {
      if (t.value < 431) continue;  // characters and common words
      const std::string word = numbers.words()[static_cast<std::size_t>(t.value - 131)];
      // The word as typed: "exhibit 12" is typed with its blank (a phrase would be two terms).
      const SearchExpression e = parse_search_expression("\\-t\\n " + word);
      ASSERT_EQ(e.terms.size(), 1u) << word;
      EXPECT_TRUE(annotation_text_matches(e, line)) << "\"" << word << "\" in \"" << line << "\"";
      ++checked;
    }
    EXPECT_GT(checked, 2) << line;
  }
}

}  // namespace
}  // namespace vbtx
