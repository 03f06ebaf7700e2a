#pragma once
// The word index of a condensed transcript: every indexed word of one document (the words
// numbered 431 and above, the ones with occurrence chains) in alphabetical order, with the
// printed page and line of each of its occurrences. The entries are those the vocabulary
// listing prints for the document with its occurrences option, with the same counts.

#include <string>
#include <vector>

#include "printing/occurrence_lines.h"

namespace vbtx {

class Document;

struct WordIndexEntry {
  std::string word;                // as the dictionary stores it (lower case)
  std::vector<PrintedLine> lines;  // in ascending order of the line in the document
};

// Words without occurrences are left out.
std::vector<WordIndexEntry> document_word_index(const Document& document);

}  // namespace vbtx
