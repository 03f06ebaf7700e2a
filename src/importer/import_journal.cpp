/*
 * Builds a journal's path, turns its entries into text and reads that text back, one target and
 * one temporary to a line.
 */
#include "importer/import_journal.h"

#include <sstream>

#include "platform/files.h"
#include "viewer/document_names.h"

namespace vbtx::importer {

std::filesystem::path journal_path(const std::filesystem::path& directory, const std::string& base, int volume) {
  return directory / (document_file_name(base, document_file::x, volume) + ".JOURNAL~");
}

std::string journal_text(const std::vector<JournalEntry>& entries) {
  std::string text;
  for (const auto& e : entries) text += e.target + " " + e.temporary + "\n";
  return text;
}

std::vector<JournalEntry> read_journal(const std::filesystem::path& path) {
  std::vector<JournalEntry> out;
  std::istringstream in(read_file(path));
  // A target with no temporary after it ends the loop and yields no entry; an empty file gives
  // none.
  std::string target, temporary;
  while (in >> target >> temporary) out.push_back({target, temporary});
  return out;
}

}  // namespace vbtx::importer
