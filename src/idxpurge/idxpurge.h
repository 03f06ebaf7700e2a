#pragma once
// IDXPURGE: empties the master case index of one case and marks every document of the case as
// not indexed, so that the next indexing run rebuilds the index from all documents.
//
// It talks to the user in lines of text written one below the other and reads one typed line,
// the case ID. The program directory holds the case's files: ID + ".CAS" (whose master-index
// flags are cleared in every record from 2 to the end of the file), ID + ".DIC" (left as one
// block of 4096 spaces) and ID + ".DIX" (left as the two records of a new index, 256 bytes).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vbtx {

// The utility's screen and keyboard.
class PurgeTerminal {
 public:
  virtual ~PurgeTerminal() = default;
  virtual void clear_screen() = 0;
  // Colours of the text that follows: foreground 0-15 and background 0-7.
  virtual void set_colour(int foreground, int background) = 0;
  // Writes text and ends the line.
  virtual void print_line(std::string_view text) = 0;
  // Writes a prompt and reads the line typed after it; nothing at the end of the input.
  virtual std::optional<std::string> read_line(std::string_view prompt) = 0;
  // Waits for any key.
  virtual void wait_key() = 0;
};

inline constexpr const char* idxpurge_truncation_notice = "File name truncated to 8 characters";

// How a run ended.
enum class PurgeOutcome {
  ended,   // an empty line (or the end of the input) at the prompt: nothing was touched
  purged,  // the case's index was emptied
};

// Runs the utility in `program_directory`. A case file that does not exist is reported, and
// after a key the utility starts again. Any other run-time error ends it at once by
// propagating (files already written stay as they are).
PurgeOutcome run_idxpurge(PurgeTerminal& terminal, const std::filesystem::path& program_directory);

// Empties the master index of case `case_id` (at most 8 characters) in `program_directory` and
// clears the master-index flags: steps 5 to 7 of the utility, for callers without a screen.
// The case file must exist (error 53 otherwise). Returns false, and touches nothing, while an
// indexing run or another purge holds the case's master index.
bool purge_master_index(const std::filesystem::path& program_directory, std::string_view case_id);

}  // namespace vbtx
