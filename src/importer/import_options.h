#pragma once
// What a user tells the transcript converter about a volume, and the refusal of a transcript
// that the document format cannot hold.

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vbtx::importer {

// The document information of a volume. The texts are cut to their field widths (firm and
// case name 26 characters, witness and reporter 18, date 8).
struct ImportOptions {
  std::string witness;
  std::string date;  // MM/DD/YY
  std::string reporter;
  std::string firm;
  std::string case_name;
  // The printed number of the first page. Without it the transcript's own page numbers are
  // used (1 for the first page when it has none); with it every page number is moved by the
  // same amount, so the gaps between them stay as they are.
  std::optional<int> first_page;
  // An existing document set of the same name and volume is converted again only when this
  // is set; its annotation file is kept then, so the user's annotations are not lost.
  bool replace = false;
  // The program directory whose cases (*.CAS) are told when a volume they hold is converted
  // again.
  std::filesystem::path program_directory = ".";
  // The names of the output folder's files, read once by a command that imports many files
  // into it; without it every import reads the folder itself. Files that commands write
  // into the folder meanwhile are other volumes' and do not matter.
  std::shared_ptr<const std::vector<std::string>> folder_names;
  // Set by a command that puts many volumes of one folder in place together: the new files
  // are written to temporaries without a sync and handed back in ImportSummary::pending, for
  // commit_volumes to make durable and put in place with the others.
  bool defer_commit = false;
};

// A transcript that does not fit a document volume. The message names the limit that was
// passed and what the user can do about it.
class TranscriptRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vbtx::importer
