#include "importer/ascii_text.h"

#include "importer/transliteration.h"
#include "platform/cp437.h"

namespace vbtx::importer {

// The rules are the suite's one folding of outside text (platform/cp437.h), so that what a
// user types or pastes into a field is written as the transcript's text was.
AsciiLine to_ascii(std::string_view line, bool single_byte) {
  FoldedText folded = fold_text(line, FoldTarget::ascii, single_byte, &ascii_transliteration);
  return AsciiLine{std::move(folded.text), folded.typographic, folded.unknown};
}

}  // namespace vbtx::importer
