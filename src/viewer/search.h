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
  // occurrence file (found without regard to case).
  std::filesystem::path base;
  int volume = 0;
  // The host paths of the dictionary (.D), occurrence (.X) and annotation (.E) files when they
  // were looked up already (case_search_scope does it once for a selection); an empty path is
  // formed from `base` and `volume` at each search.
  std::filesystem::path d_path, x_path, e_path;
  std::string witness;   // for listings only; the search does not read it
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

// What a search did, beyond its results.
struct SearchReport {
  bool used_master_index = false;
  int documents_searched = 0;          // documents whose files were opened
  int documents_skipped = 0;           // documents the master index ruled out
  std::vector<int> failed_documents;   // keys of documents that could not be read
};

// Searches `entry.text` in the documents of `scope` and replaces the entry's word list, hit
// list and cut mark. The hit list comes out sorted by document key and line (hits of equal
// document and line keep the order in which they were found) and cut at max_hits. A document
// that cannot be read (missing or damaged files) is left out and the search goes on with the
// next one. The results are the same whether the master index is used or not.
SearchReport search_keyword(KeywordEntry& entry, const SearchScope& scope);

// The whole search on an already parsed expression.
SearchReport search_expression(const SearchExpression& expression, KeywordEntry& entry,
                               const SearchScope& scope);

}  // namespace vbtx
