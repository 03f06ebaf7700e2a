/*
 * Walks the dictionary in alphabetical order and turns the line numbers of each chained word into
 * printed pages and lines, so the entries need no sorting afterwards.
 */
#include "condensed/word_index.h"

#include "viewer/document_set.h"
#include "viewer/x_file.h"

namespace vbtx {

std::vector<WordIndexEntry> document_word_index(const Document& document) {
  const Dictionary& dictionary = document.dictionary();
  const int lines_per_page = document.header().lines_per_page;
  const long first_page = document.header().first_page;
  std::vector<WordIndexEntry> entries;
  for (int position = 1; position <= dictionary.alphabetical_count(); ++position) {
    const int word = dictionary.read_alphabetical_word(position);
    // Lower numbers have no occurrence chain, so they are passed over before read_occurrences.
    if (word < x_file::first_chained_word) continue;
    OccurrenceList occurrences = document.read_occurrences(word);
    if (occurrences.lines.empty()) continue;
    // Sorted while still document line numbers; the conversion below keeps this order.
    sort_occurrences(occurrences.lines);
    WordIndexEntry entry;
    entry.word = std::string(dictionary.word_text(word));
    entry.lines.reserve(occurrences.lines.size());
    for (std::int16_t line : occurrences.lines) entry.lines.push_back(printed_line(line, lines_per_page, first_page));
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace vbtx
