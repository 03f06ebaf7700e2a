#include "indexer/indexer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <system_error>

#include "casefile/master_index.h"
#include "casefile/master_index_lock.h"
#include "platform/byte_order.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/run_time_error.h"
#include "viewer/dictionary.h"

namespace vbtx {

namespace fs = std::filesystem;
namespace layout = master_index_layout;

std::string_view indexer_error_message(int code) {
  static constexpr std::array<std::string_view, indexer_error::last + 1> messages = {
      "",
      "Unable to open document dictionary.",
      "Unable to read header from document dictionary.",
      "Unable to read from document dictionary.",
      "Unable to close document dictionary.",
      "Unable to delete old master dictionary.",
      "Unable to open old master dictionary.",
      "Unable to read from old master dictionary.",
      "Unable to close old master dictionary.",
      "Unable to open master case index file.",
      "Unable to read from master case index file.",
      "Unable to write to master case index file.",
      "Unable to close master case index file.",
      "Unable to create new master dictionary file.",
      "Unable to write to new master dictionary file.",
      "Unable to close new master dictionary file.",
      "Unable to rename the new master dictionary.",
  };
  if (code < 1 || code > indexer_error::last) return {};
  return messages[static_cast<std::size_t>(code)];
}

namespace {

// Ends a merge with an error code.
struct MergeFailure {
  int code;
};

// Runs `step`; any run-time or host failure inside it ends the merge with `code`.
template <typename Step>
auto guarded(int code, Step&& step) -> decltype(step()) {
  try {
    return step();
  } catch (const MergeFailure&) {
    throw;
  } catch (const std::exception&) {
    throw MergeFailure{code};
  }
}

[[noreturn]] void fail(int code) { throw MergeFailure{code}; }

// The document's dictionary, read as the error codes 1-4 tell its steps apart.
Dictionary read_document_dictionary(const fs::path& path, const IndexerFaultHook& hook) {
  RecordFile file =
      guarded(indexer_error::open_document_dictionary, [&] { return RecordFile(path, 1, RecordFile::Mode::input); });
  const std::size_t header_length = dictionary_file::image_header_length + dictionary_file::block_header_length;
  // Reads past the end of a file come back padded with zeros, so the length is checked first.
  const auto size = guarded(indexer_error::read_document_dictionary_header, [&] { return file.size_bytes(); });
  if (size < header_length) fail(indexer_error::read_document_dictionary_header);
  const auto header =
      guarded(indexer_error::read_document_dictionary_header, [&] { return file.read_bytes(0, header_length); });
  if (header.size() < header_length || header[0] != dictionary_file::image_marker)
    fail(indexer_error::read_document_dictionary_header);
  const std::size_t block_length = static_cast<std::size_t>(header[5] | (header[6] << 8));
  Dictionary dictionary = guarded(indexer_error::read_document_dictionary, [&] {
    if (size < dictionary_file::image_header_length + block_length) throw RunTimeError(err::input_past_end);
    auto block = file.read_bytes(dictionary_file::image_header_length, block_length);
    Dictionary d = Dictionary::from_block(std::move(block));
    if (hook) hook(IndexerStage::document_read);
    return d;
  });
  guarded(indexer_error::close_document_dictionary, [&] { file.close(); });
  return dictionary;
}

struct DictionaryWord {
  std::string_view text;
  int number;
};

// A text that an entry of the master dictionary can carry: not empty, without the bytes 254
// and 255 that delimit entries.
bool mergeable(std::string_view text) {
  return !text.empty() && text.find(static_cast<char>(layout::entry_start)) == std::string_view::npos &&
         text.find(static_cast<char>(layout::text_end)) == std::string_view::npos;
}

bool word_before(const DictionaryWord& a, const DictionaryWord& b) {
  return a.text != b.text ? a.text < b.text : a.number < b.number;
}

// The words that are merged, in byte order of their texts (equal texts by word number). A
// sound dictionary's alphabetical table lists words 431 and above once each in this order and
// is taken as it stands; any other table is not trusted, and the words are sorted.
void words_to_merge(const Dictionary& dictionary, std::vector<DictionaryWord>& words, std::vector<bool>& seen) {
  const int first = dictionary_file::common_words_end + 1;
  const int count = std::max(0, dictionary.word_count() - dictionary_file::common_words_end);
  words.clear();
  words.reserve(static_cast<std::size_t>(count));
  if (dictionary.alphabetical_count() == count) {
    seen.assign(static_cast<std::size_t>(count), false);
    bool in_order = true;
    DictionaryWord previous{{}, 0};
    for (int position = 1; position <= count && in_order; ++position) {
      const int v = dictionary.read_alphabetical_word(position);
      if (v < first || v > dictionary.word_count() || seen[static_cast<std::size_t>(v - first)]) {
        in_order = false;
        break;
      }
      seen[static_cast<std::size_t>(v - first)] = true;
      const DictionaryWord w{dictionary.word_text(v), v};
      if (position > 1 && !word_before(previous, w)) in_order = false;
      previous = w;
      if (mergeable(w.text)) words.push_back(w);
    }
    if (in_order) return;
    words.clear();
  }
  for (int v = first; v <= dictionary.word_count(); ++v) {
    const std::string_view text = dictionary.word_text(v);
    if (mergeable(text)) words.push_back({text, v});
  }
  std::sort(words.begin(), words.end(), word_before);
}

struct Entry {
  std::string_view word;
  long head = 0;  // first .DIX record of the chain; 0 = none yet
};

// The .DIC's entries in order, checked strictly: a merge must not build on a damaged
// dictionary. An entry whose byte 255 or real does not follow in its block, an entry holding a
// second byte 254, an empty word, words out of order or twice, and a first record that is not
// a postings record of the .DIX are code 7. The words point into `bytes`.
void parse_master_dictionary(std::span<const std::uint8_t> bytes, long index_records, std::vector<Entry>& entries) {
  entries.clear();
  entries.reserve(bytes.size() / 12);
  for (std::size_t offset = 0; offset < bytes.size(); offset += layout::block_length) {
    const std::uint8_t* block = bytes.data() + offset;
    const std::size_t n = std::min(layout::block_length, bytes.size() - offset);
    std::size_t i = 0;
    while (i < n) {
      const auto* start = static_cast<const std::uint8_t*>(std::memchr(block + i, layout::entry_start, n - i));
      if (start == nullptr) break;
      const std::size_t text = static_cast<std::size_t>(start - block) + 1;
      const auto* end =
          text < n ? static_cast<const std::uint8_t*>(std::memchr(block + text, layout::text_end, n - text)) : nullptr;
      if (end == nullptr) fail(indexer_error::read_old_master_dictionary);
      const std::size_t text_end = static_cast<std::size_t>(end - block);
      if (text_end == text || text_end + 1 + single_width > n ||
          std::memchr(block + text, layout::entry_start, text_end - text) != nullptr)
        fail(indexer_error::read_old_master_dictionary);
      const std::string_view word(reinterpret_cast<const char*>(block + text), text_end - text);
      if (!entries.empty() && !(entries.back().word < word)) fail(indexer_error::read_old_master_dictionary);
      const auto head = get_record_number(end + 1);
      if (!head || (*head != 0 && (*head < layout::postings::first_record || *head > index_records)))
        fail(indexer_error::read_old_master_dictionary);
      entries.push_back({word, *head});
      i = text_end + 1 + single_width;
    }
  }
}

void put_item(std::uint8_t* item, int serial, int word_number) {
  put_int16(item, serial);
  put_int16(item + 2, word_number);
}

bool is_free_slot(const std::uint8_t* item) {
  const bool zero = item[0] == 0 && item[1] == 0 && item[2] == 0 && item[3] == 0;
  return zero || get_int16(item) == layout::postings::padding_serial;
}

// The new master dictionary: entries packed into blocks in order; fills in the blocks in use
// and the group table of `header`. The whole file is built in memory so that it is written in
// one write.
void build_master_dictionary(const std::vector<Entry>& entries, MasterIndexHeader& header,
                             std::vector<std::uint8_t>& out) {
  std::size_t total = 0;
  for (const auto& e : entries) total += layout::entry_overhead + e.word.size();
  out.clear();
  // Filler left at the end of a block is less than the largest entry; a fifth more than the
  // entries themselves covers it for words of ordinary length, and the vector grows otherwise.
  out.reserve(total + total / 5 + layout::block_length);
  out.resize(layout::block_length, layout::filler);
  std::size_t used = 0;  // bytes used in the last block
  long block = 1;
  std::array<long, layout::groups::word_groups + 2> group_start{};  // [g]: block of group g's first word
  for (const auto& e : entries) {
    const std::size_t size = layout::entry_overhead + e.word.size();
    if (used + size > layout::block_length) {
      out.resize(out.size() + layout::block_length, layout::filler);
      ++block;
      used = 0;
    }
    const int g = word_group(e.word);
    if (group_start[static_cast<std::size_t>(g)] == 0) group_start[static_cast<std::size_t>(g)] = block;
    std::uint8_t* p = out.data() + (block - 1) * layout::block_length + used;
    *p++ = layout::entry_start;
    std::memcpy(p, e.word.data(), e.word.size());
    p += e.word.size();
    *p++ = layout::text_end;
    put_record_number(p, e.head);
    used += size;
  }
  // A group without words begins where the next group with words begins (or in the last
  // block), so that the range of every group is bounded by its neighbours' entries.
  long next = block;
  for (int g = layout::groups::word_groups; g >= 1; --g) {
    if (group_start[static_cast<std::size_t>(g)] != 0) next = group_start[static_cast<std::size_t>(g)];
    header.group_table[static_cast<std::size_t>(g - 1)] = static_cast<std::int16_t>(next);
  }
  for (int g = layout::groups::word_groups + 1; g <= layout::groups::table_entries; ++g)
    header.group_table[static_cast<std::size_t>(g - 1)] = static_cast<std::int16_t>(block);
  header.blocks_in_use = static_cast<double>(block);
}

fs::path index_path_for(const fs::path& master_dictionary) {
  const fs::path dir = master_dictionary.parent_path();
  const std::string name = master_dictionary.stem().string() + layout::index_extension;
  if (auto found = find_case_blind(dir, name)) return *found;
  return dir / name;
}

// Head records that lie at most this many records apart are read and written as one run, the
// records between them written back as they were read. A syscall costs about as much as
// copying a few kilobytes, and a gap below one page dirties no page that the heads around it
// do not dirty already.
inline constexpr long head_run_gap = static_cast<long>(4096 / layout::record_length);

// The existing head records a merge reads and changes, held as runs of consecutive records.
// The object is reused from merge to merge; each read() starts afresh.
class HeadRecords {
 public:
  // The record numbers to read: the caller fills them in before read().
  std::vector<long>& records() { return records_; }

  // Reads every record of records() (sorted, distinct, each within the file) in runs.
  void read(const RecordFile& index) {
    where_.clear();
    originals_.clear();
    used_runs_ = 0;
    where_.reserve(records_.size());
    for (std::size_t i = 0; i < records_.size();) {
      std::size_t j = i + 1;
      while (j < records_.size() && records_[j] - records_[j - 1] <= head_run_gap) ++j;
      if (used_runs_ == runs_.size()) runs_.emplace_back();
      Run& run = runs_[used_runs_];
      run.first = records_[i];
      run.changed = false;
      run.written = false;
      const std::size_t length = static_cast<std::size_t>(records_[j - 1] - run.first + 1) * layout::record_length;
      // A short read (a last record cut short) is padded with zeros.
      run.bytes = guarded(indexer_error::read_master_case_index, [&] {
        return index.read_bytes(static_cast<std::uint64_t>(run.first - 1) * layout::record_length, length);
      });
      for (std::size_t k = i; k < j; ++k)
        where_.push_back({static_cast<std::uint32_t>(used_runs_),
                          static_cast<std::size_t>(records_[k] - run.first) * layout::record_length, false});
      ++used_runs_;
      i = j;
    }
  }

  // The position of record `number`, which must be one of the records read.
  std::size_t find(long number) const {
    return static_cast<std::size_t>(std::lower_bound(records_.begin(), records_.end(), number) - records_.begin());
  }
  const std::uint8_t* bytes(std::size_t i) const { return runs_[where_[i].run].bytes.data() + where_[i].offset; }
  // The record at position i for a change: its bytes as read are kept for a restore, and its
  // run is written back.
  std::uint8_t* change(std::size_t i) {
    Place& at = where_[i];
    Run& run = runs_[at.run];
    std::uint8_t* record = run.bytes.data() + at.offset;
    if (!at.changed) {
      at.changed = true;
      run.changed = true;
      std::array<std::uint8_t, layout::record_length> original;
      std::memcpy(original.data(), record, layout::record_length);
      originals_.push_back({i, original});
    }
    return record;
  }

  // Writes every changed run; `written` is set before each write so that a failure restores
  // the run it may have left half written.
  void write(RecordFile& index) {
    for (auto& run : std::span(runs_.data(), used_runs_)) {
      if (!run.changed) continue;
      run.written = true;
      index.write_bytes(static_cast<std::uint64_t>(run.first - 1) * layout::record_length, run.bytes);
    }
  }
  // Writes back the runs written, as they were read.
  void restore(RecordFile& index) {
    for (const auto& [i, original] : originals_) {
      const Place& at = where_[i];
      std::memcpy(runs_[at.run].bytes.data() + at.offset, original.data(), layout::record_length);
    }
    for (const auto& run : std::span(runs_.data(), used_runs_))
      if (run.written) index.write_bytes(static_cast<std::uint64_t>(run.first - 1) * layout::record_length, run.bytes);
  }

 private:
  struct Run {
    long first = 0;
    std::vector<std::uint8_t> bytes;
    bool changed = false;
    bool written = false;
  };
  struct Place {
    std::uint32_t run;
    std::size_t offset;  // in the run's bytes
    bool changed;
  };

  std::vector<long> records_;
  std::vector<Place> where_;  // [i]: where records_[i] lies
  std::vector<Run> runs_;     // the first used_runs_ are this merge's
  std::size_t used_runs_ = 0;
  std::vector<std::pair<std::size_t, std::array<std::uint8_t, layout::record_length>>> originals_;
};

// What a merge changed in the .DIX, so that a failure can take it back.
struct IndexUndo {
  std::uint64_t original_size = 0;
  std::array<std::uint8_t, 2 * layout::record_length> original_header{};
  bool header_written = false;
  HeadRecords* heads = nullptr;
  // Cleared once the new dictionary is in place: from then on nothing is taken back.
  bool armed = true;

  void restore(RecordFile& index) noexcept {
    if (!armed) return;
    try {
      if (heads != nullptr) heads->restore(index);
      if (header_written) index.write_bytes(0, original_header);
      index.truncate(original_size);
      index.flush();
    } catch (const std::exception&) {
      // Nothing more can be done: the run reports the merge's own error code.
    }
  }
};

}  // namespace

// The buffers of a merge. Each merge clears them before use; only their capacity is kept.
struct IndexerWorkspace::Buffers {
  std::vector<DictionaryWord> words;
  std::vector<bool> seen;
  std::vector<std::uint8_t> old_dictionary;
  std::vector<Entry> old_entries;
  std::vector<Entry> entries;
  std::vector<std::pair<std::size_t, int>> additions;  // (entry, word number)
  HeadRecords heads;
  std::vector<std::uint8_t> appended;
  std::vector<std::uint8_t> new_dictionary;
};

IndexerWorkspace::IndexerWorkspace() : buffers_(std::make_unique<Buffers>()) {}
IndexerWorkspace::~IndexerWorkspace() = default;
IndexerWorkspace::IndexerWorkspace(IndexerWorkspace&&) noexcept = default;
IndexerWorkspace& IndexerWorkspace::operator=(IndexerWorkspace&&) noexcept = default;

namespace {

int merge(const fs::path& master_dictionary, const fs::path& document_dictionary, int serial,
          IndexerWorkspace::Buffers& b, const IndexerFaultHook& hook) {
  const Dictionary dictionary = read_document_dictionary(document_dictionary, hook);
  words_to_merge(dictionary, b.words, b.seen);
  const std::vector<DictionaryWord>& words = b.words;

  const fs::path index_path = index_path_for(master_dictionary);
  if (!file_exists(index_path)) fail(indexer_error::open_master_case_index);
  RecordFile index = guarded(indexer_error::open_master_case_index,
                             [&] { return RecordFile(index_path, layout::record_length, RecordFile::Mode::random); });
  IndexUndo undo;
  undo.original_size = guarded(indexer_error::read_master_case_index, [&] { return index.size_bytes(); });
  if (undo.original_size < 2 * layout::record_length) fail(indexer_error::read_master_case_index);
  guarded(indexer_error::read_master_case_index, [&] {
    const auto bytes = index.read_bytes(0, undo.original_header.size());
    std::copy(bytes.begin(), bytes.end(), undo.original_header.begin());
  });
  const long index_records =
      static_cast<long>((undo.original_size + layout::record_length - 1) / layout::record_length);

  if (!file_exists(master_dictionary)) fail(indexer_error::open_old_master_dictionary);
  RecordFile old_dictionary = guarded(indexer_error::open_old_master_dictionary, [&] {
    return RecordFile(master_dictionary, layout::block_length, RecordFile::Mode::input);
  });
  b.old_dictionary = guarded(indexer_error::read_old_master_dictionary, [&] {
    const auto size = old_dictionary.size_bytes();
    auto bytes = old_dictionary.read_bytes(0, static_cast<std::size_t>(size));
    if (bytes.size() != size) throw RunTimeError(err::input_past_end);
    return bytes;
  });
  guarded(indexer_error::close_old_master_dictionary, [&] { old_dictionary.close(); });

  try {
    parse_master_dictionary(b.old_dictionary, index_records, b.old_entries);
    const std::vector<Entry>& old_entries = b.old_entries;
    guarded(indexer_error::read_old_master_dictionary, [&] {
      if (hook) hook(IndexerStage::master_read);
    });

    // Merge the two sorted lists. Each of the document's words adds one item to the chain of
    // its entry: `additions` lists them in word order as (entry, word number).
    std::vector<Entry>& entries = b.entries;
    entries.clear();
    entries.reserve(old_entries.size() + words.size());
    auto& additions = b.additions;
    additions.clear();
    additions.reserve(words.size());
    std::size_t o = 0;
    for (const auto& w : words) {
      // A spelling the document's dictionary holds twice joins the entry made for the first.
      if (entries.empty() || entries.back().word != w.text) {
        while (o < old_entries.size() && old_entries[o].word < w.text) entries.push_back(old_entries[o++]);
        if (o < old_entries.size() && old_entries[o].word == w.text) {
          entries.push_back(old_entries[o++]);
        } else {
          entries.push_back({w.text, 0});
        }
      }
      additions.push_back({entries.size() - 1, w.number});
    }
    entries.insert(entries.end(), old_entries.begin() + static_cast<std::ptrdiff_t>(o), old_entries.end());

    // The heads of the existing chains, read in runs.
    std::vector<long>& head_numbers = b.heads.records();
    head_numbers.clear();
    head_numbers.reserve(additions.size());
    for (const auto& [e, number] : additions)
      if (entries[e].head != 0) head_numbers.push_back(entries[e].head);
    std::sort(head_numbers.begin(), head_numbers.end());
    head_numbers.erase(std::unique(head_numbers.begin(), head_numbers.end()), head_numbers.end());
    HeadRecords& heads = b.heads;
    heads.read(index);

    const long first_new_record = index_records + 1;
    std::vector<std::uint8_t>& appended = b.appended;  // records first_new_record, first_new_record + 1, ...
    appended.clear();
    appended.reserve(additions.size() / 4 * layout::record_length);
    auto new_record = [&](int number, long link) {
      const long record = first_new_record + static_cast<long>(appended.size() / layout::record_length);
      // Every record number must stay exact as a real.
      if (record > max_record_number) fail(indexer_error::write_master_case_index);
      const std::size_t at = appended.size();
      appended.resize(at + layout::record_length);
      std::uint8_t* r = appended.data() + at;
      put_item(r, serial, number);
      for (int i = 1; i < layout::postings::items_per_record; ++i)
        put_item(r + i * layout::postings::item_width, layout::postings::padding_serial, 0);
      put_record_number(r + layout::postings::link, link);
      return record;
    };
    for (const auto& [e, number] : additions) {
      Entry& entry = entries[e];
      if (entry.head == 0) {
        entry.head = new_record(number, 0);
        continue;
      }
      const bool appended_head = entry.head >= first_new_record;
      const std::size_t at = appended_head ? 0 : heads.find(entry.head);
      const std::uint8_t* r =
          appended_head ? appended.data() + (entry.head - first_new_record) * layout::record_length : heads.bytes(at);
      int free_slot = -1;
      bool merged_before = false;
      for (int i = 0; i < layout::postings::items_per_record; ++i) {
        const std::uint8_t* item = r + i * layout::postings::item_width;
        // An item the head already holds was merged by an earlier call cut short.
        if (!appended_head && get_int16(item) == serial && get_int16(item + 2) == number) {
          merged_before = true;
          break;
        }
        if (free_slot < 0 && is_free_slot(item)) {
          free_slot = i;
          if (appended_head) break;
        }
      }
      if (merged_before) continue;
      if (free_slot < 0) {
        entry.head = new_record(number, entry.head);
        continue;
      }
      std::uint8_t* changed =
          appended_head ? appended.data() + (entry.head - first_new_record) * layout::record_length : heads.change(at);
      put_item(changed + free_slot * layout::postings::item_width, serial, number);
    }

    undo.heads = &heads;
    guarded(indexer_error::write_master_case_index, [&] {
      heads.write(index);
      if (!appended.empty())
        index.write_bytes(static_cast<std::uint64_t>(index_records) * layout::record_length, appended);
      if (hook) hook(IndexerStage::postings_written);
    });
    const long total_records = index_records + static_cast<long>(appended.size() / layout::record_length);

    MasterIndexHeader header =
        decode_header_records(std::span(undo.original_header.data(), layout::record_length),
                              std::span(undo.original_header.data() + layout::record_length, layout::record_length));
    header.next_free_record = static_cast<double>(total_records + 1);
    header.link = 0.0;
    build_master_dictionary(entries, header, b.new_dictionary);
    const std::vector<std::uint8_t>& new_bytes = b.new_dictionary;

    // Between the two header writes below the .DIX carries a header that fits the old and
    // the new dictionary alike: the larger count of blocks and no group table, so that
    // readers look through every block. The postings and that header are made durable before
    // the new dictionary takes the .DIC's place, and the final header is written only after
    // the new dictionary is durable in place; a crash at any point leaves a .DIC and a .DIX
    // that agree.
    MasterIndexHeader bridge = header;
    const MasterIndexHeader old_header =
        decode_header_records(std::span(undo.original_header.data(), layout::record_length),
                              std::span(undo.original_header.data() + layout::record_length, layout::record_length));
    bridge.blocks_in_use = std::max(header.blocks_in_use, old_header.blocks_in_use);
    bridge.group_table.fill(0);
    // Readers open the dictionary and read the header under the shared side of this lock, so
    // none pairs a dictionary with a header written for another while the two change.
    FileLock publishing =
        guarded(indexer_error::write_master_case_index, [&] { return lock_master_index_publish(index); });
    guarded(indexer_error::write_master_case_index, [&] {
      undo.header_written = true;
      index.write_bytes(0, encode_header_records(bridge));
      make_durable(index);
    });

    NewFile new_dictionary =
        guarded(indexer_error::create_new_master_dictionary, [&] { return NewFile(master_dictionary); });
    guarded(indexer_error::write_new_master_dictionary, [&] {
      new_dictionary.write(new_bytes);
      if (hook) hook(IndexerStage::new_dictionary_written);
    });
    guarded(indexer_error::close_new_master_dictionary, [&] { new_dictionary.make_durable(); });
    guarded(indexer_error::rename_new_master_dictionary, [&] {
      if (hook) hook(IndexerStage::header_written);
      // The rename replaces the old dictionary in one step, so the .DIC is never missing.
      new_dictionary.put_in_place();
    });
    // From here on the new dictionary is in place: its postings stay, whatever fails.
    undo.armed = false;
    guarded(indexer_error::rename_new_master_dictionary, [&] { sync_folder(master_dictionary.parent_path()); });
    guarded(indexer_error::write_master_case_index, [&] {
      index.write_bytes(0, encode_header_records(header));
      make_durable(index);
    });
    publishing.release();
    guarded(indexer_error::close_master_case_index, [&] { index.close(); });
    return indexer_error::none;
  } catch (const MergeFailure&) {
    undo.restore(index);
    throw;
  }
}

}  // namespace

int merge_document(const fs::path& master_dictionary, const fs::path& document_dictionary, int serial,
                   const IndexerFaultHook& fault_hook) {
  IndexerWorkspace workspace;
  return merge_document(master_dictionary, document_dictionary, serial, workspace, fault_hook);
}

int merge_document(const fs::path& master_dictionary, const fs::path& document_dictionary, int serial,
                   IndexerWorkspace& workspace, const IndexerFaultHook& fault_hook) {
  try {
    return merge(master_dictionary, document_dictionary, serial, *workspace.buffers_, fault_hook);
  } catch (const MergeFailure& f) {
    return f.code;
  }
}

void run_indexer(const fs::path& master_dictionary, const fs::path& document_dictionary, std::int16_t serial,
                 std::int16_t /*work_segment*/, std::int16_t& error_code) {
  error_code = static_cast<std::int16_t>(merge_document(master_dictionary, document_dictionary, serial));
}

}  // namespace vbtx
