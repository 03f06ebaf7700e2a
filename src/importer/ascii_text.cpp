#include "importer/ascii_text.h"

#include "platform/cp437.h"

namespace vbtx::importer {

// The rules are the suite's one folding of outside text (platform/cp437.h), so that what a
// user types or pastes into a field is written as the transcript's text was.
AsciiLine to_ascii(std::string_view line) {
  FoldedText folded = fold_text(line, FoldTarget::ascii);
  return AsciiLine{std::move(folded.text), folded.typographic, folded.unknown};
}

}  // namespace vbtx::importer
