#include "viewer/search.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "casefile/master_index.h"
#include "casefile/master_index_lock.h"
#include "platform/byte_order.h"
#include "platform/dos_path.h"
#include "platform/file_lock.h"
#include "platform/mapped_file.h"
#include "platform/read_only_file.h"
#include "platform/record_file.h"
#include "platform/run_time_error.h"
#include "viewer/dictionary.h"
#include "viewer/document_names.h"
#include "viewer/search_annotations.h"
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

// A word of a document that an alternative of term `term` matched.
struct TermWord {
  std::uint8_t term;
  std::int16_t word;
};

// What the master index says about the selected documents: for each document of the scope
// (by position) whether anything matched, and the words that matched, term by term and
// within a term in the order the document's own dictionary would give them (alternative by
// alternative, words in alphabetical order).
struct IndexMatches {
  std::vector<std::uint8_t> in_index;        // [position]: 1 when the index holds the document now
  std::vector<std::uint8_t> matched;         // [position]: 1 when some word matched
  std::vector<std::vector<TermWord>> words;  // [position]
};

// The master index's matches for the indexed documents of the scope. Nothing when the index
// cannot be read: then no document is skipped and every document's dictionary is read.
std::optional<IndexMatches> index_matches(const SearchExpression& expression, const SearchScope& scope) {
  try {
    // Both files are mapped, the header read and the case's master-index flags read, and the
    // index walked, under the shared lock of the indexer's step that puts a new dictionary in
    // place with its group table (casefile/master_index_lock.h): the dictionary mapped is the
    // one the header describes, and no purge shortens the mapped .DIX during the walk. The
    // .DIX is otherwise only written in place, so postings the indexer adds later are either
    // seen or, past the mapped end, make the walk fail and the search use no index.
    //
    // Only a document flagged indexed both in the scope and in the case file now is taken
    // from the index: the scope may have been read before another station's purge or before
    // a run that left the document out, and such a document is searched through its own files.
    const RecordFile index_file(scope.master_index, master_index_layout::record_length, RecordFile::Mode::input);
    const FileLock publishing(index_file, LockRegion::index_publish, LockKind::shared);
    const MappedFile dictionary(scope.master_dictionary);
    const MappedFile index(scope.master_index);
    const MasterIndexHeader header = master_index_header_of(index.bytes());
    const std::vector<int> indexed_now = indexed_serials_beside(scope.master_index);
    std::vector<std::uint8_t> in_index(scope.documents.size(), 0);
    for (std::size_t i = 0; i < scope.documents.size(); ++i) {
      const auto& d = scope.documents[i];
      in_index[i] = d.indexed && std::binary_search(indexed_now.begin(), indexed_now.end(), d.serial);
    }
    MasterIndexReader reader(dictionary.bytes(), index.bytes(), header);
    // A serial names one document of the case; the table spans the serials of the selected
    // documents in the index.
    int lowest = 32767, highest = -32768;
    for (std::size_t i = 0; i < scope.documents.size(); ++i)
      if (in_index[i])
        lowest = std::min(lowest, scope.documents[i].serial), highest = std::max(highest, scope.documents[i].serial);
    std::vector<int> position_of(highest >= lowest ? static_cast<std::size_t>(highest - lowest + 1) : 0, -1);
    for (std::size_t i = 0; i < scope.documents.size(); ++i) {
      const auto& d = scope.documents[i];
      if (in_index[i]) position_of[static_cast<std::size_t>(d.serial - lowest)] = static_cast<int>(i);
    }
    IndexMatches out;
    out.in_index = std::move(in_index);
    out.matched.assign(scope.documents.size(), 0);
    out.words.resize(scope.documents.size());
    for (std::size_t t = 0; t < expression.terms.size(); ++t) {
      for (const auto& alternative : expression.terms[t].alternatives) {
        bool sectioned = alternative.kind == AlternativeKind::exact || alternative.kind == AlternativeKind::prefix;
        BlockRange range = sectioned ? reader.word_blocks(alternative.text) : reader.all_blocks();
        reader.for_each_entry(range, [&](std::string_view word, double first_record) {
          if (!alternative_matches(alternative, word) || is_excluded(expression, word)) return true;
          reader.for_each_posting(first_record, [&](const Posting& p) {
            if (p.serial < lowest || p.serial > highest || p.word_number < first_searchable_word) return;
            const int at = position_of[static_cast<std::size_t>(p.serial - lowest)];
            if (at < 0) return;
            out.matched[static_cast<std::size_t>(at)] = 1;
            out.words[static_cast<std::size_t>(at)].push_back(
                {static_cast<std::uint8_t>(t), static_cast<std::int16_t>(p.word_number)});
          });
          return true;
        });
      }
    }
    return out;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The words of a document that the terms match, from its own dictionary.
std::vector<TermWord> dictionary_words(const SearchExpression& expression, const Dictionary& dictionary) {
  std::vector<TermWord> words;
  for (std::size_t t = 0; t < expression.terms.size(); ++t)
    for (const auto& alternative : expression.terms[t].alternatives)
      matching_words(dictionary, expression, alternative, [&](int word) {
        words.push_back({static_cast<std::uint8_t>(t), static_cast<std::int16_t>(word)});
      });
  return words;
}

// The text hits of one document: the terms combined by distance, from the chains of the
// matched words (in term order).
//
// A damaged occurrence file (a chain that breaks off, a line outside the document's
// `last_line` lines) is error 63: the document is left out as a whole.
std::vector<std::int16_t> search_text(const SearchExpression& expression, const std::vector<TermWord>& words,
                                      const ReadOnlyXFile& x, long last_line) {
  std::vector<std::int16_t> running;
  std::size_t next = 0;
  for (std::size_t t = 0; t < expression.terms.size(); ++t) {
    std::vector<std::int16_t> hits;
    for (; next < words.size() && words[next].term == t; ++next) {
      // Once no hit is left, later terms cannot bring one back; their chains are not read.
      if (t > 0 && running.empty()) continue;
      const std::size_t from = hits.size();
      if (x.append_occurrences(words[next].word, hits))
        throw RunTimeError(err::bad_record_number, std::source_location::current(), "broken occurrence chain");
      for (std::size_t i = from; i < hits.size(); ++i)
        if (line_of_stored(hits[i]) < 1 || line_of_stored(hits[i]) > last_line)
          throw RunTimeError(err::bad_record_number, std::source_location::current(),
                             "occurrence outside the document");
    }
    running = t == 0 ? std::move(hits) : within_distance(running, hits, expression.terms[t].distance);
  }
  return running;
}

// True when every word number the master index gives for a document names, in the document's
// own dictionary (.D), a word that its term matches: then the index's words are the document's.
// A volume converted again may leave word numbers in the index that name other words now
// (until the next indexing run); those fail here. Only the dictionary's header, the pointers
// of the words and their texts are read, the whole file at once for many words.
bool index_words_hold(const SearchExpression& expression, const std::filesystem::path& d_path,
                      const std::vector<TermWord>& words) {
  using namespace dictionary_file;
  const ReadOnlyFile file(d_path);
  std::vector<std::uint8_t> whole;
  constexpr std::size_t few_words = 8;
  if (words.size() > few_words) {
    whole.resize(static_cast<std::size_t>(file.size()));
    file.read_at(0, whole.data(), whole.size());
  }
  // Bytes of the block (after the image header); zero bytes past the end of the file.
  auto fetch = [&](std::size_t offset, std::size_t length, std::uint8_t* out) {
    const std::uint64_t at = offset + image_header_length;
    if (!whole.empty()) {
      std::memset(out, 0, length);
      if (at < whole.size()) std::memcpy(out, whole.data() + at, std::min<std::size_t>(length, whole.size() - at));
    } else {
      file.read_at(at, out, length);
    }
  };
  std::uint8_t image[image_header_length];
  if (!whole.empty())
    std::memcpy(image, whole.data(), std::min(whole.size(), image_header_length));
  else
    file.read_at(0, image, image_header_length);
  if (file.size() < image_header_length || image[0] != image_marker) return false;
  const std::size_t length = static_cast<std::size_t>(image[5] | (image[6] << 8));
  if (length < block_header_length || length > file.size() - image_header_length) return false;
  std::uint8_t header[block_header_length];
  fetch(0, block_header_length, header);
  const int word_count = get_int16(header + word_count_offset);
  const long pointers = get_single_long(header + pointer_offset_offset);
  for (const TermWord& w : words) {
    if (w.word < first_searchable_word || w.word > word_count || w.term >= expression.terms.size()) return false;
    const long at = pointers + 2L * (w.word - 1);
    if (pointers < 0 || at + 2 > static_cast<long>(length)) return false;
    std::uint8_t pointer[2];
    fetch(static_cast<std::size_t>(at), 2, pointer);
    const long text = get_int16(pointer) + 32000L;
    if (text < 0 || text >= static_cast<long>(length)) return false;
    std::uint8_t spelled[256];
    fetch(static_cast<std::size_t>(text), 1, spelled);
    const std::size_t size = spelled[0];
    if (static_cast<std::size_t>(text) + 1 + size > length) return false;
    fetch(static_cast<std::size_t>(text) + 1, size, spelled);
    const std::string_view word(reinterpret_cast<const char*>(spelled), size);
    const auto& alternatives = expression.terms[w.term].alternatives;
    if (is_excluded(expression, word) ||
        std::none_of(alternatives.begin(), alternatives.end(),
                     [&](const Alternative& a) { return alternative_matches(a, word); }))
      return false;
  }
  return true;
}

std::filesystem::path file_of(const SearchDocument& d, char kind) { return document_file_path(d.base, kind, d.volume); }

// Maps a document's .X read-only: the name as the writer gives it is tried first, and only
// when it is missing is the folder searched for the name without regard to case.
ReadOnlyXFile open_x_file(const SearchDocument& d) {
  const std::filesystem::path dir = d.base.has_parent_path() ? d.base.parent_path() : std::filesystem::path(".");
  const std::filesystem::path usual =
      dir / upper_case(document_file_name(d.base.filename().string(), document_file::x, d.volume));
  try {
    return ReadOnlyXFile(usual);
  } catch (const RunTimeError& e) {
    if (e.number() != err::file_not_found) throw;
  }
  return ReadOnlyXFile(document_file_path(d.base, document_file::x, d.volume));
}

// What one document adds to a search: its matched words and its hit lines, sorted, one per
// line. A document that cannot be read adds nothing and is marked failed.
struct DocumentOutcome {
  bool failed = false;
  std::vector<MatchedWord> words;
  std::vector<std::int16_t> lines;
  DocumentPages pages;
};

struct DocumentTask {
  const SearchDocument* document = nullptr;
  const std::vector<TermWord>* index_words = nullptr;  // the master index's words, or none
  bool read_text = false;
  bool read_annotations = false;
  bool collected = false;  // the hits were collected (not only the word list)
  DocumentOutcome outcome;
};

DocumentOutcome search_document(const SearchExpression& expression, const DocumentTask& task, bool collect_hits) {
  const SearchDocument& document = *task.document;
  DocumentOutcome out;
  try {
    std::vector<std::int16_t> running;
    if (task.read_text) {
      // The master index's word numbers stand for a document beyond the cut (which gives its
      // word list only) and, once the document's dictionary confirms them, for a document whose
      // chains are read; otherwise the document is matched in its own dictionary.
      std::vector<TermWord> own;
      const bool from_index =
          task.index_words &&
          (!collect_hits || index_words_hold(expression, file_of(document, document_file::d), *task.index_words));
      if (!from_index) own = dictionary_words(expression, load_dictionary(file_of(document, document_file::d)));
      const std::vector<TermWord>& words = from_index ? *task.index_words : own;
      out.words.reserve(words.size());
      for (const TermWord& w : words) out.words.push_back({static_cast<std::int16_t>(document.key), w.word});
      const bool first_term_matched = !words.empty() && words.front().term == 0;
      if (collect_hits && first_term_matched) {
        ReadOnlyXFile x = open_x_file(document);
        // A few chains are read a record at a time; for many the whole file is read at once.
        constexpr std::size_t few_words = 4;
        if (words.size() > few_words) x.load();
        // The header is read as loading the document reads it: a header that cannot be used
        // makes the document unreadable, and its page count bounds the lines of the chains.
        const XHeader header = x.read_header();
        out.pages = {header.lines_per_page, header.first_page};
        const long last_line = header.page_count() * header.lines_per_page;
        running = search_text(expression, words, x, last_line);
      }
    }
    if (task.read_annotations && collect_hits) {
      const AnnotationFile annotations = AnnotationFile::open_for_reading(file_of(document, document_file::e));
      auto lines = annotation_hits(expression, annotations);
      running.insert(running.end(), lines.begin(), lines.end());
    }
    std::sort(running.begin(), running.end());
    running.erase(std::unique(running.begin(), running.end()), running.end());
    out.lines = std::move(running);
  } catch (const std::exception&) {
    out = DocumentOutcome{};
    out.failed = true;
  }
  return out;
}

// How many threads read the documents of a search: one thread for every 32 documents, at most
// one a core and 8 in all; one for a small selection, where starting threads would cost more
// than they save.
std::size_t search_threads(std::size_t documents) {
  constexpr std::size_t documents_per_thread = 32;
  constexpr std::size_t most_threads = 8;
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp<std::size_t>((documents + documents_per_thread - 1) / documents_per_thread, 1,
                                 std::min(cores, most_threads));
}

// Runs the tasks, on several threads for a large selection, and tells every thread where the
// cut lies: once the tasks before a task hold more than max_hits lines, its hits would be cut
// anyway, so only its word list is made. Which tasks are known to lie beyond the cut while the
// others still run depends on timing; the results do not: a task whose hits were collected
// beyond the cut gives only hits that the cut removes, and a task that failed there is run
// again as a task beyond the cut is.
void run_tasks(const SearchExpression& expression, std::vector<DocumentTask>& tasks, bool cut_applies) {
  const std::size_t n = tasks.size();
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  std::atomic<std::size_t> cut_from{none};
  std::mutex frontier_lock;
  std::vector<std::uint8_t> done(n, 0);
  std::size_t frontier = 0;      // tasks 0 .. frontier - 1 are done
  std::size_t lines_before = 0;  // their lines
  auto run = [&](std::size_t i) {
    const bool collect = !cut_applies || i < cut_from.load(std::memory_order_acquire);
    tasks[i].collected = collect;
    tasks[i].outcome = search_document(expression, tasks[i], collect);
    if (!cut_applies) return;
    std::lock_guard<std::mutex> hold(frontier_lock);
    done[i] = 1;
    while (frontier < n && done[frontier]) {
      lines_before += tasks[frontier].outcome.lines.size();
      ++frontier;
      if (lines_before > max_hits && cut_from.load(std::memory_order_relaxed) == none)
        cut_from.store(frontier, std::memory_order_release);
    }
  };
  const std::size_t threads = search_threads(n);
  if (threads > 1 && n > 1) {
    // This thread takes documents too, so the search finishes even when no further thread
    // can be started.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
      for (std::size_t i = next++; i < n; i = next++) run(i);
    };
    std::vector<std::thread> workers;
    const std::size_t helpers = std::min(threads, n) - 1;
    try {
      for (std::size_t t = 0; t < helpers; ++t) workers.emplace_back(work);
    } catch (const std::system_error&) {
    }
    work();
    for (auto& w : workers) w.join();
  } else {
    for (std::size_t i = 0; i < n; ++i) run(i);
  }
  const std::size_t cut = cut_from.load();
  for (std::size_t i = cut == none ? n : cut; i < n; ++i)
    if (tasks[i].collected && tasks[i].outcome.failed) tasks[i].outcome = search_document(expression, tasks[i], false);
}

}  // namespace

SearchReport search_keyword(KeywordEntry& entry, const SearchScope& scope) {
  const SearchExpression parsed = parse_search_expression(entry.text);
  if (auto word = only_common_words(parsed)) {
    entry.clear_results();
    SearchReport report;
    report.common_word = *word;
    return report;
  }
  return search_expression(without_common_terms(parsed), entry, scope);
}

SearchReport search_expression(const SearchExpression& expression, KeywordEntry& entry, const SearchScope& scope) {
  SearchReport report;
  entry.clear_results();
  if (expression.terms.empty() || scope.documents.empty()) return report;
  report.pages.resize(scope.documents.size());

  // Document skipping: only when the switch is on and at least 5 % of the case's documents are
  // selected. A document that is not in the index (its flag is not set) is always searched, and
  // so is every document when annotations are searched too (the index knows no annotations).
  std::optional<IndexMatches> found;
  const auto selected = static_cast<long>(scope.documents.size());
  if (expression.switches.master_index && expression.switches.text && selected * 20 >= scope.case_document_count &&
      !scope.master_dictionary.empty() && !scope.master_index.empty()) {
    found = index_matches(expression, scope);
    report.used_master_index = found.has_value();
  }

  // Documents are searched in key order as a rule, so each document's hits can be sorted on
  // their own and appended, and the cut at max_hits is known before the later documents are
  // read.
  const bool keys_ascending = std::adjacent_find(scope.documents.begin(), scope.documents.end(),
                                                 [](const SearchDocument& a, const SearchDocument& b) {
                                                   return a.key >= b.key;
                                                 }) == scope.documents.end();

  std::vector<DocumentTask> tasks;
  std::vector<std::size_t> position_of_task;
  for (std::size_t i = 0; i < scope.documents.size(); ++i) {
    const SearchDocument& document = scope.documents[i];
    DocumentTask task;
    task.document = &document;
    bool skip_text = false;
    if (found && found->in_index[i]) {
      skip_text = !found->matched[i];
      task.index_words = &found->words[i];
    }
    task.read_text = expression.switches.text && !skip_text;
    task.read_annotations = expression.switches.any_annotation();
    if (skip_text) ++report.documents_skipped;
    if (!task.read_text && !task.read_annotations) continue;
    tasks.push_back(task);
    position_of_task.push_back(i);
  }
  run_tasks(expression, tasks, keys_ascending);

  for (std::size_t k = 0; k < tasks.size(); ++k) {
    const DocumentTask& task = tasks[k];
    ++report.documents_searched;
    if (task.outcome.failed) {
      report.failed_documents.push_back(task.document->key);
      continue;
    }
    report.pages[position_of_task[k]] = task.outcome.pages;
    entry.word_list.insert(entry.word_list.end(), task.outcome.words.begin(), task.outcome.words.end());
    for (std::int16_t line : task.outcome.lines)
      entry.hit_list.push_back({static_cast<std::int16_t>(task.document->key), line});
  }

  if (scope.sorting_notice) scope.sorting_notice();
  auto by_document_and_line = [](const Hit& a, const Hit& b) {
    return a.document_key != b.document_key ? a.document_key < b.document_key : a.line < b.line;
  };
  if (!keys_ascending) {
    std::stable_sort(entry.hit_list.begin(), entry.hit_list.end(), by_document_and_line);
    // Two documents of one key (a selection that names a document twice) give one hit a line.
    entry.hit_list.erase(std::unique(entry.hit_list.begin(), entry.hit_list.end()), entry.hit_list.end());
  }
  entry.cut_mark = cut_hit_list(entry.hit_list);
  return report;
}

}  // namespace vbtx
