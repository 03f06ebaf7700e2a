#pragma once
// The printed document listing's lines.

#include <string>
#include <string_view>
#include <vector>

#include "casefile/case_file.h"

namespace vbtx {

// The four heading lines: the case title (padded to 26) and the run date (MM-DD-YYYY), an
// empty line, the column names and 129 "=".
std::vector<std::string> document_listing_heading(std::string_view case_title, std::string_view run_date);

// One document's printed line: witness, volume, date, pages, reporter, firm, and the index
// mark, drive and name, with the page fields as the listing screen shows them.
std::string document_listing_print_line(const DocumentRecord& record);

}  // namespace vbtx
