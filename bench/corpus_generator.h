#pragma once
// A synthetic case for the benchmarks: N volumes of question-and-answer testimony, each written
// as a document set through the document writer and added to one case file, plus the text of
// every volume exported for the tools a user would otherwise search it with.
//
// Every volume has 200 pages of 25 numbered lines. A line starts with "Q." or "A." and holds
// 5 to 11 words drawn from a Zipf distribution (exponent 1) over the volume's vocabulary of a
// few thousand words: a core shared by all volumes (whose first words are the most frequent
// everywhere) and words of the volume's own. Besides:
// - the rare word (`rare_word`) occurs three times in every 16th volume (about 6 %);
// - the mid word (`mid_word`) occurs once in 7 of every 10 volumes (about 700 lines in 1000
//   volumes), as a word of middling frequency spread over many documents;
// - every page holds exactly one word beginning with `page_prefix`, and no other word begins
//   with it, so a search for page_prefix + "*" finds one hit per page;
// - the common words 131-430 are the importer's list and appear as well.
//
// The corpus is made once in a directory and kept: a stamp file records the parameters, and a
// directory whose stamp matches is used as it stands.

#include <filesystem>
#include <string>
#include <vector>

#include "viewer/document_image.h"

namespace vbtx::bench {

struct CorpusShape {
  int volumes = 1000;
  int pages = 200;
  int lines_per_page = 25;
  int core_words = 1500;   // shared by every volume
  int own_words = 1500;    // drawn per volume from the rest of the vocabulary
  int vocabulary = 12000;  // all the words there are
  unsigned seed = 1993;
};

inline constexpr const char* case_id = "BENCH";
inline constexpr const char* rare_word = "zeppelin";
inline constexpr int rare_every = 16;  // volumes 1, 17, 33, ... (index % 16 == 0)
inline constexpr const char* page_prefix = "testi";
inline constexpr const char* mid_word = "boxcar";  // no generated word holds an "x"
inline bool has_mid_word(int index) { return index % 10 < 7; }

struct Corpus {
  std::filesystem::path directory;       // program directory: BENCH.CAS and the document sets
  std::filesystem::path text_directory;  // the exported text, one .TXT file per volume
  int volumes = 0;
  std::vector<int> rare_volumes;       // document numbers that hold the rare word
  std::string frequent_1, frequent_2;  // the two most frequent words of the vocabulary
  bool generated = false;              // false when the kept corpus was used
};

// The base name of volume `index` (0-based): "BV0001" and so on, volume 1 each; its witness
// sorts in the same order, so document number = index + 1.
std::string volume_base_name(int index);

// The text file of a volume in the text directory.
std::filesystem::path volume_text_path(const Corpus& corpus, int index);

// The in-memory volume `index` of a corpus.
DocumentImage make_volume(const CorpusShape& shape, int index);

// Makes (or finds kept) the corpus in `directory`: document sets, the case file BENCH.CAS with
// every volume in order, an empty master index, and the exported text. `threads` volumes are
// written at the same time.
Corpus make_corpus(const std::filesystem::path& directory, const CorpusShape& shape, int threads = 4);

}  // namespace vbtx::bench
