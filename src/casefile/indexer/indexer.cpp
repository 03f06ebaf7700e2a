#include "casefile/indexer/indexer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <cstring>
#include <map>
#include <system_error>

#include "casefile/master_index.h"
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

struct DictionaryWord {
  std::string_view text;
  int number;
};

// The document's dictionary, read as the error codes 1-4 tell its steps apart.
Dictionary read_document_dictionary(const fs::path& path, const IndexerFaultHook& hook) {
  RecordFile file = guarded(indexer_error::open_document_dictionary, [&] { return RecordFile(path, 1, RecordFile::Mode::input); });
  const std::size_t header_length = dictionary_file::image_header_length + dictionary_file::block_header_length;
  // Reads past the end of a file come back padded with zeros, so the length is checked first.
  const auto size = guarded(indexer_error::read_document_dictionary_header, [&] { return file.size_bytes(); });
  if (size < header_length) fail(indexer_error::read_document_dictionary_header);
  const auto header = guarded(indexer_error::read_document_dictionary_header,
                              [&] { return file.read_bytes(0, header_length); });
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

// The words that are merged, in byte order of their texts (equal texts by word number).
std::vector<DictionaryWord> words_to_merge(const Dictionary& dictionary) {
  std::vector<DictionaryWord> words;
  words.reserve(static_cast<std::size_t>(std::max(0, dictionary.word_count() - dictionary_file::common_words_end)));
  for (int v = dictionary_file::common_words_end + 1; v <= dictionary.word_count(); ++v) {
    const std::string_view text = dictionary.word_text(v);
    if (text.empty() || text.find(static_cast<char>(layout::entry_start)) != std::string_view::npos ||
        text.find(static_cast<char>(layout::text_end)) != std::string_view::npos)
      continue;
    words.push_back({text, v});
  }
  // The alphabetical table already gives this order in a sound dictionary; sorting costs
  // little and does not trust a foreign one.
  if (!std::is_sorted(words.begin(), words.end(),
                      [](const DictionaryWord& a, const DictionaryWord& b) { return a.text < b.text; }))
    std::stable_sort(words.begin(), words.end(),
                     [](const DictionaryWord& a, const DictionaryWord& b) { return a.text < b.text; });
  return words;
}

struct Entry {
  std::string_view word;
  long head = 0;  // first .DIX record of the chain; 0 = none yet
};

// The .DIC's entries in order, checked strictly: a merge must not build on a damaged
// dictionary.
std::vector<Entry> parse_master_dictionary(const std::vector<std::uint8_t>& bytes, long index_records) {
  std::vector<Entry> entries;
  entries.reserve(bytes.size() / 12);
  for (std::size_t offset = 0; offset < bytes.size(); offset += layout::block_length) {
    const std::size_t length = std::min(layout::block_length, bytes.size() - offset);
    scan_dictionary_block(std::span(bytes.data() + offset, length), [&](const MasterEntry& e) {
      if (!e.complete || e.word.empty()) fail(indexer_error::read_old_master_dictionary);
      if (!entries.empty() && !(entries.back().word < e.word)) fail(indexer_error::read_old_master_dictionary);
      long head = 0;
      if (e.first_record != 0.0) {
        if (!(e.first_record >= layout::postings::first_record) || e.first_record > static_cast<double>(index_records) ||
            std::floor(e.first_record) != e.first_record)
          fail(indexer_error::read_old_master_dictionary);
        head = static_cast<long>(e.first_record);
      }
      entries.push_back({e.word, head});
      return true;
    });
  }
  return entries;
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
// and the group table of `header`.
std::vector<std::uint8_t> build_master_dictionary(const std::vector<Entry>& entries, MasterIndexHeader& header) {
  std::vector<std::uint8_t> out;
  out.reserve(entries.size() * 16 + layout::block_length);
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
    std::copy(e.word.begin(), e.word.end(), p);
    p += e.word.size();
    *p++ = layout::text_end;
    put_single(p, static_cast<double>(e.head));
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
  return out;
}

fs::path index_path_for(const fs::path& master_dictionary) {
  const fs::path dir = master_dictionary.parent_path();
  const std::string name = master_dictionary.stem().string() + layout::index_extension;
  if (auto found = find_case_blind(dir, name)) return *found;
  return dir / name;
}

// What a merge changed in the .DIX, so that a failure can take it back.
struct IndexUndo {
  std::uint64_t original_size = 0;
  std::array<std::uint8_t, 2 * layout::record_length> original_header{};
  bool header_written = false;
  // Existing records as they were before this merge put items into them.
  std::vector<std::pair<long, std::array<std::uint8_t, layout::record_length>>> records;

  void restore(RecordFile& index) const noexcept {
    try {
      for (const auto& [number, bytes] : records) index.write(number, bytes);
      if (header_written) index.write_bytes(0, original_header);
      index.truncate(original_size);
      index.flush();
    } catch (const std::exception&) {
      // Nothing more can be done: the run reports the merge's own error code.
    }
  }
};

// A read-only view of the .DIX as it was when the merge began, so that reading the head
// records of many chains costs no system call each. Writes made through the file are seen in
// the view. When the file cannot be mapped the view is empty and the records are read from
// the file.
class IndexView {
 public:
  IndexView(const fs::path& path, std::uint64_t size) : size_(size) {
    if (size == 0) return;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (p != MAP_FAILED) data_ = static_cast<const std::uint8_t*>(p);
  }
  ~IndexView() {
    if (data_ != nullptr) ::munmap(const_cast<std::uint8_t*>(data_), size_);
  }
  IndexView(const IndexView&) = delete;
  IndexView& operator=(const IndexView&) = delete;

  // Copies record n when it lies whole within the view; false otherwise.
  bool read(long n, std::span<std::uint8_t> out) const {
    const std::uint64_t offset = static_cast<std::uint64_t>(n - 1) * layout::record_length;
    if (data_ == nullptr || n < 1 || offset + out.size() > size_) return false;
    std::memcpy(out.data(), data_ + offset, out.size());
    return true;
  }

 private:
  const std::uint8_t* data_ = nullptr;
  std::uint64_t size_ = 0;
};

int merge(const fs::path& master_dictionary, const fs::path& document_dictionary, int serial,
          const IndexerFaultHook& hook) {
  const Dictionary dictionary = read_document_dictionary(document_dictionary, hook);
  const std::vector<DictionaryWord> words = words_to_merge(dictionary);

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
  const long index_records = static_cast<long>((undo.original_size + layout::record_length - 1) / layout::record_length);

  if (!file_exists(master_dictionary)) fail(indexer_error::open_old_master_dictionary);
  RecordFile old_dictionary = guarded(indexer_error::open_old_master_dictionary, [&] {
    return RecordFile(master_dictionary, layout::block_length, RecordFile::Mode::input);
  });
  const std::vector<std::uint8_t> old_bytes = guarded(indexer_error::read_old_master_dictionary, [&] {
    const auto size = old_dictionary.size_bytes();
    auto bytes = old_dictionary.read_bytes(0, static_cast<std::size_t>(size));
    if (bytes.size() != size) throw RunTimeError(err::input_past_end);
    return bytes;
  });
  guarded(indexer_error::close_old_master_dictionary, [&] { old_dictionary.close(); });

  const fs::path new_path = master_dictionary.parent_path() / layout::new_dictionary_name;
  bool new_file_made = false;
  try {
    const std::vector<Entry> old_entries = parse_master_dictionary(old_bytes, index_records);
    guarded(indexer_error::read_old_master_dictionary, [&] {
      if (hook) hook(IndexerStage::master_read);
    });

    // Merge the two sorted lists; each of the document's words adds one item to a chain.
    std::vector<Entry> entries;
    entries.reserve(old_entries.size() + words.size());
    const long first_new_record = index_records + 1;
    std::vector<std::uint8_t> appended;  // records first_new_record, first_new_record + 1, ...
    auto new_record = [&](int number, long link) {
      const std::size_t at = appended.size();
      appended.resize(at + layout::record_length);
      std::uint8_t* r = appended.data() + at;
      put_item(r, serial, number);
      for (int i = 1; i < layout::postings::items_per_record; ++i)
        put_item(r + i * layout::postings::item_width, layout::postings::padding_serial, 0);
      put_single(r + layout::postings::link, static_cast<double>(link));
      return first_new_record + static_cast<long>(at / layout::record_length);
    };
    std::array<std::uint8_t, layout::record_length> record;
    // Existing head records that take an item, written back in runs once all are known.
    std::map<long, std::array<std::uint8_t, layout::record_length>> modified;
    const IndexView view(index_path, undo.original_size);
    auto add_item = [&](Entry& entry, int number) {
      if (entry.head >= first_new_record) {
        std::uint8_t* r = appended.data() + (entry.head - first_new_record) * layout::record_length;
        for (int i = 0; i < layout::postings::items_per_record; ++i) {
          std::uint8_t* item = r + i * layout::postings::item_width;
          if (is_free_slot(item)) {
            put_item(item, serial, number);
            return;
          }
        }
        entry.head = new_record(number, entry.head);
        return;
      }
      if (entry.head == 0) {
        entry.head = new_record(number, 0);
        return;
      }
      // The head as this merge has left it so far, or as the file holds it.
      auto changed = modified.find(entry.head);
      if (changed == modified.end()) {
        if (!view.read(entry.head, record))
          guarded(indexer_error::read_master_case_index, [&] { index.read(entry.head, record); });
      } else {
        record = changed->second;
      }
      int free_slot = -1;
      for (int i = 0; i < layout::postings::items_per_record; ++i) {
        const std::uint8_t* item = record.data() + i * layout::postings::item_width;
        if (get_int16(item) == serial && get_int16(item + 2) == number) return;  // merged before
        if (free_slot < 0 && is_free_slot(item)) free_slot = i;
      }
      if (free_slot < 0) {
        entry.head = new_record(number, entry.head);
        return;
      }
      if (changed == modified.end()) undo.records.push_back({entry.head, record});
      put_item(record.data() + free_slot * layout::postings::item_width, serial, number);
      modified[entry.head] = record;
    };

    std::size_t o = 0;
    for (const auto& w : words) {
      while (o < old_entries.size() && old_entries[o].word < w.text) entries.push_back(old_entries[o++]);
      if (!entries.empty() && entries.back().word == w.text) {
        add_item(entries.back(), w.number);  // a spelling the document's dictionary holds twice
        continue;
      }
      if (o < old_entries.size() && old_entries[o].word == w.text) {
        entries.push_back(old_entries[o++]);
      } else {
        entries.push_back({w.text, 0});
      }
      add_item(entries.back(), w.number);
    }
    while (o < old_entries.size()) entries.push_back(old_entries[o++]);

    guarded(indexer_error::write_master_case_index, [&] {
      // Heads that lie next to one another (a run of records appended by one earlier merge)
      // go out in one write.
      std::vector<std::uint8_t> run;
      long run_first = 0, run_next = 0;
      auto write_run = [&] {
        if (!run.empty()) index.write_bytes(static_cast<std::uint64_t>(run_first - 1) * layout::record_length, run);
        run.clear();
      };
      for (const auto& [number, bytes] : modified) {
        if (run.empty() || number != run_next) {
          write_run();
          run_first = number;
        }
        run.insert(run.end(), bytes.begin(), bytes.end());
        run_next = number + 1;
      }
      write_run();
      if (!appended.empty())
        index.write_bytes(static_cast<std::uint64_t>(index_records) * layout::record_length, appended);
      if (hook) hook(IndexerStage::postings_written);
    });
    const long total_records = index_records + static_cast<long>(appended.size() / layout::record_length);

    MasterIndexHeader header = decode_header_records(std::span(undo.original_header.data(), layout::record_length),
                                                     std::span(undo.original_header.data() + layout::record_length,
                                                               layout::record_length));
    header.next_free_record = static_cast<double>(total_records + 1);
    header.link = 0.0;
    const std::vector<std::uint8_t> new_bytes = build_master_dictionary(entries, header);

    RecordFile new_dictionary = guarded(indexer_error::create_new_master_dictionary, [&] {
      RecordFile f(new_path, layout::block_length, RecordFile::Mode::random);
      new_file_made = true;
      f.truncate(0);
      return f;
    });
    guarded(indexer_error::write_new_master_dictionary, [&] {
      new_dictionary.write_bytes(0, new_bytes);
      if (hook) hook(IndexerStage::new_dictionary_written);
    });
    guarded(indexer_error::close_new_master_dictionary, [&] {
      new_dictionary.close();
    });

    guarded(indexer_error::write_master_case_index, [&] {
      undo.header_written = true;
      index.write_bytes(0, encode_header_records(header));
    });
    guarded(indexer_error::rename_new_master_dictionary, [&] {
      if (hook) hook(IndexerStage::header_written);
      // The rename replaces the old dictionary in one step, so the .DIC is never missing.
      rename_file(new_path, master_dictionary);
    });
    new_file_made = false;
    guarded(indexer_error::close_master_case_index, [&] { index.close(); });
    return indexer_error::none;
  } catch (const MergeFailure&) {
    undo.restore(index);
    if (new_file_made) {
      std::error_code ec;
      fs::remove(new_path, ec);
    }
    throw;
  }
}

}  // namespace

int merge_document(const fs::path& master_dictionary, const fs::path& document_dictionary, int serial,
                   const IndexerFaultHook& fault_hook) {
  try {
    return merge(master_dictionary, document_dictionary, serial, fault_hook);
  } catch (const MergeFailure& f) {
    return f.code;
  }
}

void run_indexer(const fs::path& master_dictionary, const fs::path& document_dictionary, std::int16_t serial,
                 std::int16_t /*work_segment*/, std::int16_t& error_code) {
  error_code = static_cast<std::int16_t>(merge_document(master_dictionary, document_dictionary, serial));
}

}  // namespace vbtx
