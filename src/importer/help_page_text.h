#pragma once
// The project's help page of the text screen, HELP.DAT, as shipped in data/HELP.DAT.

#include <string_view>

namespace vbtx::importer {

std::string_view help_page_text();

}  // namespace vbtx::importer
