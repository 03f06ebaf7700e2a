/*
 * Builds a benchmark corpus that comes out the same for a given shape: seeded generators pick the
 * words, each volume is composed in memory, and worker threads write it to disk and export its
 * text. The volumes share one cached vocabulary, and each takes its own random stream from the
 * seed and its index, so neither thread count nor scheduling changes the content. The case file is
 * filled by one thread after the workers have joined, and the stamp comes last, so a run that
 * stops early leaves nothing that passes for a finished corpus.
 */
#include "corpus_generator.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "casefile/case_file.h"
#include "casefile/master_index.h"
#include "importer/common_words.h"
#include "importer/document_export.h"
#include "platform/record_file.h"
#include "viewer/document_writer.h"

namespace vbtx::bench {
namespace {

namespace fs = std::filesystem;

constexpr int first_own_word = 131 + importer::common_word_count;  // 431
constexpr const char* stamp_name = "CORPUS.OK";
// Part of the stamp text, so raising it makes every kept corpus mismatch and be generated again.
// Raise it when a change here alters the content for the same shape.
constexpr int stamp_version = 2;

// Holds every field of CorpusShape. A field added there must be added here too, or a corpus made
// with another value of it would be taken as matching.
std::string stamp_text(const CorpusShape& s) {
  std::ostringstream out;
  out << "corpus " << stamp_version << " volumes " << s.volumes << " pages " << s.pages << " lines " << s.lines_per_page
      << " core " << s.core_words << " own " << s.own_words << " vocabulary " << s.vocabulary << " seed " << s.seed
      << "\n";
  return out.str();
}

// The vocabulary: pronounceable words of two to four syllables, none of them a common word,
// the rare word or a word beginning with the page prefix. Rank 0 is the most frequent.
const std::vector<std::string>& vocabulary(const CorpusShape& shape) {
  static std::mutex lock;
  static std::vector<std::string> words;
  static int made_for = -1;
  std::lock_guard<std::mutex> hold(lock);
  // The size alone is the key, because the generator below has a fixed seed and ignores
  // shape.seed. Callers keep the reference after the lock is released, and a call with another
  // size refills this same vector.
  if (made_for == shape.vocabulary) return words;
  static const char* onsets[] = {"b", "c", "d", "f",  "g",  "h",  "j",  "k",  "l",  "m",  "n",  "p",  "r", "s",
                                 "t", "v", "w", "br", "cl", "dr", "fl", "gr", "pl", "st", "tr", "sh", "ch"};
  static const char* vowels[] = {"a", "e", "i", "o", "u", "ai", "ea", "ou"};
  static const char* codas[] = {"", "", "", "n", "r", "s", "t", "l", "nd", "st"};
  std::set<std::string> taken;
  for (auto w : importer::common_words()) taken.insert(std::string(w));
  words.clear();
  std::mt19937 random(4242);
  while (static_cast<int>(words.size()) < shape.vocabulary) {
    int syllables = 2 + static_cast<int>(random() % 3);
    std::string w;
    for (int i = 0; i < syllables; ++i) {
      w += onsets[random() % std::size(onsets)];
      w += vowels[random() % std::size(vowels)];
    }
    w += codas[random() % std::size(codas)];
    // A rejected word is simply drawn again. The insert comes last in the test, so it both detects
    // a duplicate or common word and reserves an accepted one.
    if (w == rare_word || w.rfind(page_prefix, 0) == 0 || !taken.insert(w).second) continue;
    words.push_back(w);
  }
  made_for = shape.vocabulary;
  return words;
}

const std::vector<std::string> page_words = {"testify", "testified", "testimony", "testifying", "testimonial"};

// Zipf sampling by the inverse of the cumulative weights 1/rank.
class Zipf {
 public:
  explicit Zipf(int n) : cumulative_(static_cast<std::size_t>(n)) {
    double sum = 0;
    // For n = 3 the sums are 1, 1.5 and 1.833; a draw of 1.2 falls to index 1, and index 0 gets
    // about 55 % of the draws. n must be at least 1, since sampling reads the last sum.
    for (int i = 0; i < n; ++i) cumulative_[static_cast<std::size_t>(i)] = sum += 1.0 / (i + 1);
  }
  int operator()(std::mt19937& random) const {
    double u = std::uniform_real_distribution<double>(0, cumulative_.back())(random);
    return static_cast<int>(std::lower_bound(cumulative_.begin(), cumulative_.end(), u) - cumulative_.begin());
  }

 private:
  std::vector<double> cumulative_;
};

// Maps printable ASCII to 1..95, below the word numbers that start at 131: 'A' (65) gives 34 and
// 'Q' (81) gives 50.
int character_value(char c) { return static_cast<unsigned char>(c) - 31; }

}  // namespace

std::string volume_base_name(int index) {
  char name[16];
  // Four digits keep name order equal to number order up to volume 9999.
  std::snprintf(name, sizeof name, "BV%04d", index + 1);
  return name;
}

fs::path volume_text_path(const Corpus& corpus, int index) {
  return corpus.text_directory / (volume_base_name(index) + ".TXT");
}

DocumentImage make_volume(const CorpusShape& shape, int index) {
  const auto& all = vocabulary(shape);
  // Neighbouring seeds start 7919 apart, so corpora of fewer volumes than that share no volume
  // stream between them.
  std::mt19937 random(shape.seed * 7919u + static_cast<unsigned>(index));

  // The volume's vocabulary: the core in rank order, then words of its own in a random order
  // of ranks (so that they are less frequent than the core).
  std::vector<int> ranks;
  for (int i = 0; i < shape.core_words; ++i) ranks.push_back(i);
  std::set<int> own;
  // The set drops repeated draws, so the loop ends only if own_words is at most vocabulary -
  // core_words, which must itself be above zero. The defaults draw 1500 out of 10500.
  while (static_cast<int>(own.size()) < shape.own_words)
    own.insert(shape.core_words +
               static_cast<int>(random() % static_cast<unsigned>(shape.vocabulary - shape.core_words)));
  std::vector<int> own_ranks(own.begin(), own.end());
  // The set yields ascending ranks; without the shuffle, the lowest of them would be the more
  // frequent own words in every volume.
  std::shuffle(own_ranks.begin(), own_ranks.end(), random);
  ranks.insert(ranks.end(), own_ranks.begin(), own_ranks.end());

  DocumentImage image;
  image.reporting_firm = "BENCH REPORTING";
  image.case_name = "SYNTHETIC V. BENCHMARK";
  image.witness = "WITNESS " + volume_base_name(index).substr(2);
  image.date = "03/15/93";
  image.reporter = "A. REPORTER";
  image.lines_per_page = shape.lines_per_page;
  image.first_page = 1;
  for (auto w : importer::common_words()) image.words.emplace_back(w);
  // Word numbers: 431 + position in `ranks`, then the page words, then the rare word.
  for (int r : ranks) image.words.push_back(all[static_cast<std::size_t>(r)]);
  // With the default shape the page words are 3431 to 3435 and the rare word 3436. The mid word is
  // 3437 beside a rare word and 3436 without one. These numbers must follow the order of the
  // push_backs.
  const int page_word_base = first_own_word + static_cast<int>(ranks.size());
  for (const auto& w : page_words) image.words.push_back(w);
  const bool rare = index % rare_every == 0;
  const int rare_number = page_word_base + static_cast<int>(page_words.size());
  if (rare) image.words.push_back(rare_word);
  const bool mid = has_mid_word(index);
  const int mid_number = rare_number + (rare ? 1 : 0);
  if (mid) image.words.push_back(mid_word);

  const Zipf zipf_vocabulary(shape.core_words + shape.own_words);
  const Zipf zipf_common(importer::common_word_count);
  std::vector<std::pair<int, int>> rare_places;  // page, line
  if (rare)
    for (int k = 0; k < 3; ++k)
      rare_places.emplace_back(static_cast<int>(random() % shape.pages),
                               static_cast<int>(random() % shape.lines_per_page));

  const int mid_page = static_cast<int>(random() % shape.pages);
  const int mid_line = static_cast<int>(random() % shape.lines_per_page);
  for (int p = 0; p < shape.pages; ++p) {
    ImagePage page;
    const int page_word_line = static_cast<int>(random() % shape.lines_per_page);
    for (int l = 0; l < shape.lines_per_page; ++l) {
      page.add_line(true, l + 1);
      page.add_token({character_value(l % 2 == 0 ? 'Q' : 'A'), 1});  // "Q." / "A."
      int words = 5 + static_cast<int>(random() % 7);
      for (int k = 0; k < words; ++k) {
        // One word in three is common (131..430). The rest stay below page_word_base, so the page,
        // rare and mid words never turn up by chance.
        int value = (random() % 3 == 0) ? 131 + zipf_common(random) : first_own_word + zipf_vocabulary(random);
        page.add_token({value, k == 0 ? 5 : 0});
      }
      if (l == page_word_line) page.add_token({page_word_base + static_cast<int>(random() % page_words.size()), 0});
      // Two rare places may fall on the same line; each still adds its own token, which keeps the
      // count at three.
      for (auto [rp, rl] : rare_places)
        if (rp == p && rl == l) page.add_token({rare_number, 0});
      if (mid && p == mid_page && l == mid_line) page.add_token({mid_number, 0});
      // Must follow every add_token of the line, as it overwrites the digit of whichever token
      // came last.
      page.tokens.back().digit = l % 2 == 0 ? 3 : 1;  // "?" after a question, "." after an answer
    }
    image.pages.push_back(std::move(page));
  }
  return image;
}

Corpus make_corpus(const fs::path& directory, const CorpusShape& shape, int threads) {
  Corpus corpus;
  corpus.directory = directory;
  corpus.text_directory = directory / "text";
  corpus.volumes = shape.volumes;
  for (int i = 0; i < shape.volumes; ++i)
    if (i % rare_every == 0) corpus.rare_volumes.push_back(i + 1);
  // Filled in before the stamp check so that a kept corpus returns them too. This call also builds
  // the vocabulary before the threads start.
  corpus.frequent_1 = vocabulary(shape)[0];
  corpus.frequent_2 = vocabulary(shape)[1];

  const fs::path stamp = directory / stamp_name;
  {
    std::ifstream in(stamp);
    std::stringstream kept;
    kept << in.rdbuf();
    if (in && kept.str() == stamp_text(shape)) return corpus;
  }
  corpus.generated = true;
  // Deletes everything in the directory, old stamp included, so it must hold nothing but the
  // corpus.
  fs::remove_all(directory);
  fs::create_directories(corpus.text_directory);

  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  std::string failure;
  auto work = [&] {
    try {
      // Each worker claims the next unclaimed index; after a failure the others finish their
      // current volume and stop.
      for (int i = next++; i < shape.volumes && !failed; i = next++) {
        write_document_set(make_volume(shape, i), directory, volume_base_name(i), 1);
        std::ofstream text(volume_text_path(corpus, i), std::ios::binary);
        importer::export_document(directory / volume_base_name(i), 1, text);
      }
    } catch (const std::exception& e) {
      // The exchange lets only the first failure write the string, which is read after the joins.
      if (!failed.exchange(true)) failure = e.what();
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < std::max(1, threads); ++t) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  if (failed) throw std::runtime_error("corpus: " + failure);

  // The case: every volume in order (the witness names sort as the volumes do).
  {
    RecordFile cases(directory / (std::string(case_id) + case_file_extension), case_layout::record_length);
    create_case_file(cases, "SYNTHETIC BENCHMARK");
    // Adding in index order gives document number index + 1, which rare_volumes relies on. The
    // witness must match the one make_volume stores.
    for (int i = 0; i < shape.volumes; ++i) {
      DocumentRecord::Fields f;
      f.name = volume_base_name(i);
      f.volume = 1;
      f.witness = "WITNESS " + volume_base_name(i).substr(2);
      f.date = "03/15/93";
      f.first_page = 1;
      f.last_page = shape.pages;
      f.first_page_text = "   1";
      f.last_page_text = std::to_string(shape.pages);
      f.reporter = "A. REPORTER";
      f.firm = "BENCH REPORTING";
      add_document(cases, DocumentRecord::make_new(f), "SYNTHETIC BENCHMARK");
    }
  }
  create_master_index(directory, case_id);
  std::ofstream(stamp) << stamp_text(shape);
  return corpus;
}

}  // namespace vbtx::bench
