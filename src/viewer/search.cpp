#include "viewer/search.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

#include "casefile/master_index.h"
#include "casefile/master_index_lock.h"
#include "platform/record_file.h"
#include "platform/run_time_error.h"
#include "viewer/search_annotations.h"
#include "viewer/dictionary.h"
#include "viewer/document_names.h"
#include "viewer/x_file.h"

namespace vbtx {
namespace {

constexpr int first_searchable_word = 431;  // words 131-430 are common words without chains

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Calls `visit(word number)` for every word of the dictionary that the alternative matches:
// exact and prefix alternatives are looked up in the section of their first letter only,
// suffix and infix alternatives are compared with every word of the alphabetical table.
template <class Visit>
void matching_words(const Dictionary& dictionary, const SearchExpression& expression, const Alternative& alternative,
                    Visit&& visit) {
  const int count = dictionary.alphabetical_count();
  int first = 1;
  int last = count;
  bool sectioned = alternative.kind == AlternativeKind::exact || alternative.kind == AlternativeKind::prefix;
  if (sectioned) {
    if (alternative.text.empty()) return;  // (the parser never gives one)
    int section = letter_section(alternative.text);
    first = std::max(1, dictionary.initial_letter(section));
    last = std::min(count, dictionary.initial_letter(section + 1));
  }
  for (int position = first; position <= last; ++position) {
    int word = dictionary.read_alphabetical_word(position);
    if (word < first_searchable_word) continue;
    std::string_view text = dictionary.word_text(word);
    if (sectioned && (text.empty() || lower(text.front()) != alternative.text.front())) continue;
    if (!alternative_matches(alternative, text)) continue;
    if (is_excluded(expression, text)) continue;
    visit(word);
  }
}

// The hits of `later` that lie within `distance` lines (a difference of less than `distance`)
// of some hit of `earlier`; they keep their order.
std::vector<std::int16_t> within_distance(const std::vector<std::int16_t>& earlier,
                                          const std::vector<std::int16_t>& later, int distance) {
  std::vector<int> sorted(earlier.begin(), earlier.end());
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::int16_t> kept;
  for (std::int16_t line : later) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), int{line} - distance + 1);
    if (it != sorted.end() && *it <= int{line} + distance - 1) kept.push_back(line);
  }
  return kept;
}

// A set of document serials (16-bit numbers) as one flag per possible serial.
class SerialSet {
 public:
  SerialSet() : flags_(65536, 0) {}
  void insert(int serial) {
    if (serial >= -32768 && serial <= 32767) flags_[static_cast<std::size_t>(serial + 32768)] = 1;
  }
  bool contains(int serial) const {
    return serial >= -32768 && serial <= 32767 && flags_[static_cast<std::size_t>(serial + 32768)] != 0;
  }

 private:
  std::vector<std::uint8_t> flags_;
};

// The serials of the selected documents in which the master index finds a word for some
// alternative of some term. Nothing when the index cannot be read: then no document is skipped.
std::optional<SerialSet> serials_with_matches(const SearchExpression& expression, const SearchScope& scope) {
  try {
    const MasterIndexView view = open_master_index_view(scope.master_dictionary, scope.master_index);
    MasterIndexReader reader(view.dictionary, view.index, view.header);
    SerialSet selected;
    for (const auto& d : scope.documents)
      if (d.indexed) selected.insert(d.serial);
    SerialSet found;
    auto accept = [&](int serial) { return selected.contains(serial); };
    for (const auto& term : expression.terms) {
      for (const auto& alternative : term.alternatives) {
        bool sectioned = alternative.kind == AlternativeKind::exact || alternative.kind == AlternativeKind::prefix;
        BlockRange range = sectioned ? reader.word_blocks(alternative.text) : reader.all_blocks();
        reader.for_each_entry(range, [&](std::string_view word, double first_record) {
          if (alternative_matches(alternative, word) && !is_excluded(expression, word))
            for (const auto& p : reader.postings(first_record, accept)) found.insert(p.serial);
          return true;
        });
      }
    }
    return found;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The text hits of one document: the terms combined by distance. Without `collect_hits` only
// the word list is made and no occurrence chain is read.
//
// A damaged occurrence file (a chain that breaks off, a line outside the document's
// `last_line` lines) is error 63: the document is left out as a whole.
std::vector<std::int16_t> search_text(const SearchExpression& expression, const Dictionary& dictionary,
                                      const XFile& x, long last_line, int key, bool collect_hits,
                                      std::vector<MatchedWord>& words) {
  std::vector<std::int16_t> running;
  bool first_term = true;
  for (const auto& term : expression.terms) {
    std::vector<std::int16_t> hits;
    for (const auto& alternative : term.alternatives) {
      matching_words(dictionary, expression, alternative, [&](int word) {
        words.push_back({static_cast<std::int16_t>(key), static_cast<std::int16_t>(word)});
        if (!collect_hits) return;
        auto occurrences = x.read_occurrences(word);
        if (occurrences.broken)
          throw RunTimeError(err::bad_record_number, std::source_location::current(), "broken occurrence chain");
        for (std::int16_t line : occurrences.lines)
          if (line_of_stored(line) < 1 || line_of_stored(line) > last_line)
            throw RunTimeError(err::bad_record_number, std::source_location::current(), "occurrence outside the document");
        hits.insert(hits.end(), occurrences.lines.begin(), occurrences.lines.end());
      });
    }
    running = first_term ? std::move(hits) : within_distance(running, hits, term.distance);
    first_term = false;
  }
  return running;
}

std::filesystem::path file_of(const SearchDocument& d, const std::filesystem::path& known, char kind) {
  return known.empty() ? document_file_path(d.base, kind, d.volume) : known;
}

// What one document adds to a search: its matched words and its hit lines, sorted. A document
// that cannot be read adds nothing and is marked failed.
struct DocumentOutcome {
  bool failed = false;
  std::vector<MatchedWord> words;
  std::vector<std::int16_t> lines;
};

DocumentOutcome search_document(const SearchExpression& expression, const SearchDocument& document, bool read_text,
                                bool read_annotations, bool collect_hits) {
  DocumentOutcome out;
  try {
    std::vector<std::int16_t> running;
    if (read_text) {
      Dictionary dictionary = load_dictionary(file_of(document, document.d_path, document_file::d));
      XFile x(file_of(document, document.x_path, document_file::x));
      // The header is read as loading the document reads it: a header that cannot be used
      // makes the document unreadable, and its page count bounds the lines of the chains.
      const XHeader header = x.read_header();
      const long last_line = header.page_count() * header.lines_per_page;
      running = search_text(expression, dictionary, x, last_line, document.key, collect_hits, out.words);
    }
    if (read_annotations) {
      AnnotationFile annotations(file_of(document, document.e_path, document_file::e));
      auto lines = annotation_hits(expression, annotations);
      running.insert(running.end(), lines.begin(), lines.end());
    }
    std::stable_sort(running.begin(), running.end());
    out.lines = std::move(running);
  } catch (const std::exception&) {
    out = DocumentOutcome{};
    out.failed = true;
  }
  return out;
}

// How many threads read the documents of a search: one for a small selection, where starting
// threads would cost more than they save.
std::size_t search_threads(std::size_t documents) {
  constexpr std::size_t few_documents = 16;
  constexpr std::size_t most_threads = 8;
  if (documents < few_documents) return 1;
  const std::size_t cores = std::thread::hardware_concurrency();
  return std::clamp<std::size_t>(cores, 1, most_threads);
}

}  // namespace

SearchReport search_keyword(KeywordEntry& entry, const SearchScope& scope) {
  return search_expression(parse_search_expression(entry.text), entry, scope);
}

SearchReport search_expression(const SearchExpression& expression, KeywordEntry& entry, const SearchScope& scope) {
  SearchReport report;
  entry.clear_results();
  if (expression.terms.empty() || scope.documents.empty()) return report;

  // Document skipping: only when the switch is on and at least 5 % of the case's documents are
  // selected. A document that is not in the index (its flag is not set) is always searched, and
  // so is every document when annotations are searched too (the index knows no annotations).
  std::optional<SerialSet> found;
  const auto selected = static_cast<long>(scope.documents.size());
  if (expression.switches.master_index && expression.switches.text && selected * 20 >= scope.case_document_count &&
      !scope.master_dictionary.empty() && !scope.master_index.empty()) {
    found = serials_with_matches(expression, scope);
    report.used_master_index = found.has_value();
  }

  // Documents are searched in key order as a rule, so each document's hits can be sorted on
  // their own and appended. Once the list holds more than max_hits, the hits of every later
  // document (of a greater key) would be cut anyway: for those only the word list is made.
  const bool keys_ascending =
      std::adjacent_find(scope.documents.begin(), scope.documents.end(), [](const SearchDocument& a, const SearchDocument& b) {
        return a.key >= b.key;
      }) == scope.documents.end();
  auto by_document_and_line = [](const Hit& a, const Hit& b) {
    return a.document_key != b.document_key ? a.document_key < b.document_key : a.line < b.line;
  };

  // The documents to open are taken in chunks. The documents of a chunk are independent of
  // each other (each has its own files and its own results), so a large selection reads them
  // on several threads; the results are put together in document order, exactly as one
  // thread would put them.
  const std::size_t threads = search_threads(scope.documents.size());
  const std::size_t chunk = threads > 1 ? threads * 32 : 1;
  struct Planned {
    const SearchDocument* document;
    bool read_text, read_annotations, collect_hits;
    DocumentOutcome outcome;
  };
  const std::size_t documents = scope.documents.size();
  for (std::size_t next_document = 0; next_document < documents;) {
    const bool beyond_cut = keys_ascending && entry.hit_list.size() > max_hits;
    std::vector<Planned> planned;
    for (; next_document < documents && planned.size() < chunk; ++next_document) {
      const SearchDocument& document = scope.documents[next_document];
      const bool skip_text = found && document.indexed && !found->contains(document.serial);
      const bool read_text = expression.switches.text && !skip_text;
      const bool read_annotations = expression.switches.any_annotation() && !beyond_cut;
      if (skip_text) ++report.documents_skipped;
      if (!read_text && !read_annotations) continue;
      planned.push_back({&document, read_text, read_annotations, !beyond_cut, {}});
    }
    auto run = [&](std::size_t i) {
      Planned& p = planned[i];
      p.outcome = search_document(expression, *p.document, p.read_text, p.read_annotations, p.collect_hits);
    };
    if (threads > 1 && planned.size() > 1) {
      // This thread takes documents too, so the search finishes even when no further thread
      // can be started.
      std::atomic<std::size_t> next{0};
      auto work = [&] {
        for (std::size_t i = next++; i < planned.size(); i = next++) run(i);
      };
      std::vector<std::thread> workers;
      const std::size_t helpers = std::min(threads, planned.size()) - 1;
      try {
        for (std::size_t t = 0; t < helpers; ++t) workers.emplace_back(work);
      } catch (const std::system_error&) {
      }
      work();
      for (auto& w : workers) w.join();
    } else {
      for (std::size_t i = 0; i < planned.size(); ++i) run(i);
    }
    for (Planned& p : planned) {
      ++report.documents_searched;
      if (p.outcome.failed) {
        report.failed_documents.push_back(p.document->key);
        continue;
      }
      entry.word_list.insert(entry.word_list.end(), p.outcome.words.begin(), p.outcome.words.end());
      for (std::int16_t line : p.outcome.lines)
        entry.hit_list.push_back({static_cast<std::int16_t>(p.document->key), line});
    }
  }

  if (scope.sorting_notice) scope.sorting_notice();
  if (!keys_ascending) std::stable_sort(entry.hit_list.begin(), entry.hit_list.end(), by_document_and_line);
  entry.cut_mark = cut_hit_list(entry.hit_list);
  return report;
}

}  // namespace vbtx
