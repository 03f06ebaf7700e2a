#pragma once
// The project's own sample case: transcripts of an invented lawsuit, made by a deterministic
// generator so that the same text comes out on every machine. The text files in samples/ are
// this generator's output; the demo installation and the benchmarks use the generator itself.

#include <string>
#include <vector>

#include "importer/import_options.h"

namespace vbtx::importer {

inline constexpr const char* sample_case_id = "HALVORSN";
inline constexpr const char* sample_case_title = "Halvorsen v. Brightwater";

enum class ProceedingKind { deposition, hearing };

// What one generated transcript is to hold.
struct TranscriptPlan {
  ProceedingKind kind = ProceedingKind::deposition;
  std::string witness;      // full name as the caption shows it, e.g. "NORA PELLINGTON"
  std::string header_name;  // running header, e.g. "PELLINGTON"
  std::string date_words;   // "March 4, 2024"
  int pages = 40;
  int first_exhibit = 1;
  unsigned seed = 1;
  bool page_word_headings = false;  // "Page N" lines instead of a number alone at the top
};

struct SampleVolume {
  std::string file_name;  // in samples/, e.g. "halvorsen-vol1-pellington-deposition.txt"
  std::string base_name;  // document name, e.g. "PELLNGTN"
  int volume = 1;
  ImportOptions options;  // witness, date, reporter, firm, case name
  TranscriptPlan plan;
};

// The volumes of the sample case: two depositions and a hearing, 25 numbered lines a page,
// form feeds between pages.
std::vector<SampleVolume> sample_volumes();

// The transcript text of a plan: numbered lines 1-25 on every page, a page-number line and a
// running header above them, the reporting firm's footer below, form feeds between pages.
std::string generate_transcript(const TranscriptPlan& plan);

}  // namespace vbtx::importer
