#include "importer/token_text.h"

namespace vbtx::importer {

void append_token_text(std::string& out, int value, int digit, std::string_view word) {
  std::size_t start = out.size();
  if (value >= token_value::first_character && value <= token_value::last_character) {
    out.push_back(static_cast<char>(value + 31));
  } else {
    out.append(word);
  }
  if (digit >= 5 && out.size() > start && out[start] >= 'a' && out[start] <= 'z')
    out[start] = static_cast<char>(out[start] - 32);
  static constexpr char punctuation[5] = {0, '.', ',', '?', ':'};
  if (char p = punctuation[digit % 5]) out.push_back(p);
}

std::string line_text(std::span<const ImageToken> tokens, const std::vector<std::string>& words) {
  std::string out;
  for (const ImageToken& t : tokens) {
    if (!out.empty()) out.push_back(' ');
    std::string_view word;
    std::size_t index = static_cast<std::size_t>(t.value - token_value::first_word);
    if (t.value >= token_value::first_word && index < words.size()) word = words[index];
    append_token_text(out, t.value, t.digit, word);
  }
  return out;
}

}  // namespace vbtx::importer
