#pragma once
// The documents a search runs over, taken from a case file: every document of the case in case
// order, or the documents whose numbers are given, in the order given.

#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "viewer/search.h"

namespace vbtx {

// A document number outside 1 .. the case's document count.
class NoSuchDocument : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The search scope of case `case_id` in program directory `directory`: the case file
// case_id + ".CAS" (error 53 when missing), its documents (keys 1, 2, ... in the order of
// `numbers`; every document in case order when `numbers` is empty) with their serials and
// master-index flags, and the case's master index files. A document's base name without a
// drive and without a leading "\" is taken in `directory`; other names are DOS paths.
SearchScope case_search_scope(const std::filesystem::path& directory, std::string_view case_id,
                              const std::vector<int>& numbers = {});

// The host path of a document's base name (see above).
std::filesystem::path document_base_path(const std::filesystem::path& directory, std::string_view dos_base_name);

}  // namespace vbtx
