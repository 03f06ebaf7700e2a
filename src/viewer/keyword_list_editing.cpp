/*
 * Checks keyword texts and list names for the editors, and turns a keyword's results into byte
 * strings and back. Both item types share one pair of templates, and the conversion functions at
 * the end only choose the type and its second member. A refusal starts in the expression parser,
 * becomes a message in keyword_refusal and reaches the screen through refuse_common_keyword.
 */
#include "viewer/keyword_list_editing.h"

#include <algorithm>
#include <cstdint>

#include "platform/byte_order.h"
#include "platform/dos_path.h"
#include "viewer/search_expression.h"

namespace vbtx {

namespace {

template <class Item>
std::vector<Item> items_of(const std::string& bytes) {
  std::vector<Item> items;
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // Ten bytes give two items and leave two bytes unread. The braces fill members in declaration
  // order, so Hit and MatchedWord must keep document_key first.
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) items.push_back(Item{get_int16(p + i), get_int16(p + i + 2)});
  return items;
}

// `second` is a pointer to member: it names the field that goes into bytes 2-3 of an item, after
// the key.
template <class Item, class Second>
std::string bytes_of(const std::vector<Item>& items, Second second) {
  std::string bytes(items.size() * 4, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(bytes.data());
  for (std::size_t i = 0; i < items.size(); ++i) {
    put_int16(p + 4 * i, items[i].document_key);
    put_int16(p + 4 * i + 2, items[i].*second);
  }
  return bytes;
}

}  // namespace

bool keyword_text_acceptable(const std::string& text) {
  // The empty test must stand first, because front() of an empty string is undefined.
  return !text.empty() && text.front() != '+' && text.front() != '^';
}

std::optional<std::string> keyword_refusal(const std::string& text) {
  if (auto word = only_common_words(parse_search_expression(text))) return common_word_message(*word);
  return std::nullopt;
}

bool refuse_common_keyword(Screen& screen, const std::string& text, std::uint8_t attribute) {
  const auto message = keyword_refusal(text);
  if (!message) return false;
  screen.tone();
  // The editors keep the name of the command at the left of the line and ask again, so the
  // message stands behind it.
  constexpr int message_column = 14;
  constexpr std::size_t message_width = 60;
  std::string line = *message;
  // Blanks up to 60 characters wipe what a longer earlier message left there; a message above 60
  // is not shortened.
  line.resize(std::max(line.size(), message_width), ' ');
  screen.put_text(25, message_column, line, attribute);
  return true;
}

bool keyword_list_name_acceptable(const std::string& name) {
  // The dot is refused in the bare name, before the extension brings in its own.
  return !name.empty() && name.find_first_of(". \\") == std::string::npos && is_8_3_name(name + ".KWL");
}

KeywordListRecord keyword_list_record(const KeywordList& keywords) {
  KeywordListRecord record;
  for (int i = 1; i <= keywords.count(); ++i) record.texts.push_back(keywords.entry(i).text);
  return record;
}

std::vector<MatchedWord> matched_words_from_bytes(const std::string& bytes) { return items_of<MatchedWord>(bytes); }
std::vector<Hit> hits_from_bytes(const std::string& bytes) { return items_of<Hit>(bytes); }
std::string bytes_of_matched_words(const std::vector<MatchedWord>& words) {
  return bytes_of(words, &MatchedWord::word_number);
}
std::string bytes_of_hits(const std::vector<Hit>& hits) { return bytes_of(hits, &Hit::line); }

}  // namespace vbtx
