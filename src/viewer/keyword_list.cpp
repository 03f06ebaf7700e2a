/*
 * Keeps the keyword entries in memory and answers questions about their search results. Hit
 * look-ups narrow the hit list to one document by binary search, so they need it sorted by
 * document key and then line; nothing here sorts it, and whoever fills it must keep that order.
 * Word look-ups scan from the front and need no order. The list-wide queries ask the entries in
 * turn.
 */
#include "viewer/keyword_list.h"

#include <algorithm>
#include <stdexcept>

namespace vbtx {

namespace {

// The hits of one document: a range of the sorted hit list.
auto document_range(const std::vector<Hit>& hits, int key) {
  // The two searches pass their arguments in opposite order: lower_bound gives the element first,
  // upper_bound the key first. Hence the swapped lambda parameters.
  auto first = std::lower_bound(hits.begin(), hits.end(), key, [](const Hit& h, int k) { return h.document_key < k; });
  auto last = std::upper_bound(first, hits.end(), key, [](int k, const Hit& h) { return k < h.document_key; });
  return std::pair{first, last};
}

}  // namespace

std::vector<std::int16_t> KeywordEntry::hits_in_document(int document_key) const {
  std::vector<std::int16_t> lines;
  auto [first, last] = document_range(hit_list, document_key);
  for (auto it = first; it != last; ++it) lines.push_back(it->line);
  return lines;
}

std::optional<Hit> KeywordEntry::next_hit_after(int document_key, std::int16_t line) const {
  auto [first, last] = document_range(hit_list, document_key);
  // A hit on `line` itself is passed over, so feeding back the line just returned steps forward:
  // with hits on 5 and 9, 5 gives 9 and 9 gives nothing.
  auto it = std::upper_bound(first, last, line, [](std::int16_t l, const Hit& h) { return l < h.line; });
  if (it == last) return std::nullopt;
  return *it;
}

bool KeywordEntry::has_word(int document_key, int word_number) const {
  for (const auto& w : word_list)
    if (w.document_key == document_key && w.word_number == word_number) return true;
  return false;
}

void KeywordEntry::clear_results() {
  word_list.clear();
  hit_list.clear();
  cut_mark = false;
}

// The inner max keeps the upper bound at 1 for an empty list; std::clamp needs a low bound not
// above the high one.
void KeywordList::set_current(int number) { current_ = std::clamp(number, 1, std::max(1, count())); }

KeywordEntry& KeywordList::entry(int number) {
  if (number < 1 || number > count()) throw std::out_of_range("keyword number");
  return entries_[static_cast<std::size_t>(number - 1)];
}

const KeywordEntry& KeywordList::entry(int number) const {
  if (number < 1 || number > count()) throw std::out_of_range("keyword number");
  return entries_[static_cast<std::size_t>(number - 1)];
}

int KeywordList::append(std::string text) {
  if (full()) return 0;
  if (text.size() > max_keyword_text) text.resize(max_keyword_text);
  KeywordEntry e;
  e.text = std::move(text);
  // Adding an entry may move the others in memory, so a reference got from entry() must not be
  // kept across this.
  entries_.push_back(std::move(e));
  current_ = count();
  return count();
}

void KeywordList::remove(int number) {
  if (number < 1 || number > count()) return;
  entries_.erase(entries_.begin() + (number - 1));
  // With three keywords and the third current, any removal leaves 2 current; with the second
  // current, removing the first leaves 2, now the former third.
  set_current(current_);
}

void KeywordList::clear() {
  entries_.clear();
  current_ = 1;
}

std::optional<Hit> KeywordList::next_hit_after(int document_key, std::int16_t line) const {
  std::optional<Hit> best;
  for (const auto& e : entries_) {
    auto h = e.next_hit_after(document_key, line);
    if (h && (!best || h->line < best->line)) best = h;
  }
  return best;
}

bool KeywordList::any_has_word(int document_key, int word_number) const {
  for (const auto& e : entries_)
    if (e.has_word(document_key, word_number)) return true;
  return false;
}

bool cut_hit_list(std::vector<Hit>& hits) {
  // Exactly max_hits is not a cut. A longer list loses its tail, which in a sorted list is the
  // highest document keys.
  if (hits.size() <= max_hits) return false;
  hits.resize(max_hits);
  return true;
}

}  // namespace vbtx
