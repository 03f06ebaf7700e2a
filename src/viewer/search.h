#pragma once
// The occurrence search: a keyword's expression is parsed into switches, terms, alternatives
// and exclusions, and searched in every selected document. A document is read through its
// dictionary (.D), its occurrence chains (.X) and, for searches in annotations, its annotation
// file (.E). The master case index lets the search skip documents in which nothing can match.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/keyword_list.h"
#include "viewer/search_expression.h"

namespace vbtx {

// A selected document as the search sees it.
struct SearchDocument {
  int key = 0;           // position in the list of selected documents, from 1; the hit key
  int number = 0;        // position in the case file
  int serial = 0;        // the case's serial of the document, as the master index names it
  bool indexed = false;  // master-index flag: the document's words are in the master index
  // Host path of the file set without its extension: base.string() + ".X" + volume is the
  // occurrence file (found without regard to case when the search opens it; nothing is looked
  // up for a document the master index rules out).
  std::filesystem::path base;
  int volume = 0;
  std::string witness;  // for listings only; the search does not read it
};

struct SearchScope {
  std::vector<SearchDocument> documents;  // in selection order, keys 1, 2, ...
  int case_document_count = 0;            // number of documents of the case
  // The case's master dictionary (.DIC) and master case index (.DIX). Empty paths, or files
  // that cannot be read, mean that every selected document is searched.
  std::filesystem::path master_dictionary;
  std::filesystem::path master_index;
  // Called once before the hit list is sorted ("Sorting ... Please wait.").
  std::function<void()> sorting_notice;
};

// How a document numbers its pages, from the .X header the search read.
struct DocumentPages {
  int lines_per_page = 0;  // 0 when the search did not read the header
  long first_page = 0;
};

// What a search did, beyond its results.
struct SearchReport {
  bool used_master_index = false;
  int documents_searched = 0;         // documents whose text or annotations were looked at
  int documents_skipped = 0;          // documents the master index ruled out
  std::vector<int> failed_documents;  // keys of documents that could not be read
  // One entry per document of the scope, in scope order: filled for every document whose
  // hits the search read, so that page and line can be shown without opening it again.
  std::vector<DocumentPages> pages;
  // The common word of a keyword made of common words only (only_common_words); the search
  // then finds nothing.
  std::string common_word;
};

// Searches `entry.text` in the documents of `scope` and replaces the entry's word list, hit
// list and cut mark. A line is one hit: the hits of a document's line (several matching words,
// a text hit and an annotation) are merged, so the hit count, the concordance and the cut at
// max_hits count lines. The hit list comes out sorted by document key and line and cut at
// max_hits. Common words are dropped from phrases and distance searches
// (without_common_terms); a keyword made of common words only finds nothing and the report
// names the word. A document that cannot be read (missing or damaged files) is left out and the
// search goes on with the next one. The hit list and word list are the same whether the master
// index is used or not (on a sound index): the index rules documents out, and for a document
// beyond the cut (whose hits are not read) its postings give the word list, so that its
// dictionary is not read.
SearchReport search_keyword(KeywordEntry& entry, const SearchScope& scope);

// The whole search on an already parsed expression.
SearchReport search_expression(const SearchExpression& expression, KeywordEntry& entry, const SearchScope& scope);

}  // namespace vbtx
