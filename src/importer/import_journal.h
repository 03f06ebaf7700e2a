#pragma once
// The journal of a volume whose files are being replaced: "NAME.Xv.JOURNAL~" beside the
// volume, one line per new file with the target's file name and its temporary's. Once the
// journal is durable the new files are complete; an import that finds it renames the
// temporaries that are still there over their targets, and then removes it.

#include <filesystem>
#include <string>
#include <vector>

namespace vbtx::importer {

struct JournalEntry {
  std::string target, temporary;  // file names in the volume's folder
};

std::filesystem::path journal_path(const std::filesystem::path& directory, const std::string& base, int volume);

std::string journal_text(const std::vector<JournalEntry>& entries);

// The entries of a journal file (a file that cannot be read is a RunTimeError).
std::vector<JournalEntry> read_journal(const std::filesystem::path& path);

}  // namespace vbtx::importer
