#include "casefile/master_index_lock.h"

#include <algorithm>

#include "casefile/case_file.h"
#include "casefile/master_index_layout.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/run_time_error.h"

namespace vbtx {

std::string master_index_busy_message(std::string_view case_id) {
  const std::string_view id = case_id.substr(0, case_id.find(' '));
  return "The master index of " + upper_case(id) + " is being updated at another station.";
}

std::optional<MasterIndexHold> MasterIndexHold::try_take(const std::filesystem::path& index_path) {
  if (!file_exists(index_path))
    throw RunTimeError(err::file_not_found, std::source_location::current(), index_path.string());
  MasterIndexHold hold;
  // Opened for writing: a write lock needs a file open for writing.
  hold.index_ = RecordFile(index_path, master_index_layout::record_length, RecordFile::Mode::random);
  auto lock = FileLock::try_lock(hold.index_, LockRegion::index_run, LockKind::exclusive);
  if (!lock) return std::nullopt;
  hold.lock_ = std::move(*lock);
  return hold;
}

namespace {

// The case file beside a .DIX: the same name with .CAS, found without regard to case.
std::filesystem::path case_file_beside(const std::filesystem::path& index_path) {
  const std::string name = index_path.stem().string() + case_file_extension;
  if (auto found = find_case_blind(index_path.parent_path(), name)) return *found;
  return index_path.parent_path() / name;
}

}  // namespace

std::vector<int> indexed_serials(const RecordFile& case_file) {
  const FileLock reading(case_file, LockRegion::update, LockKind::shared);
  std::vector<int> serials;
  // The records are read in one piece: a search of a large case pays one read for them.
  const std::size_t length = case_layout::record_length;
  const auto count = static_cast<std::size_t>(read_case_header(case_file).document_count());
  const std::vector<std::uint8_t> records = case_file.read_bytes(length, count * length);
  for (std::size_t n = 0; n < count && (n + 1) * length <= records.size(); ++n) {
    const DocumentRecord record(std::span(records.data() + n * length, length));
    if (record.master_index_flag() == 1) serials.push_back(record.serial());
  }
  std::sort(serials.begin(), serials.end());
  return serials;
}

bool MasterIndexView::holds_document(int serial) const {
  return std::binary_search(indexed_serials.begin(), indexed_serials.end(), serial);
}

MasterIndexView open_master_index_view(const std::filesystem::path& dictionary_path,
                                       const std::filesystem::path& index_path) {
  MasterIndexView view;
  view.index = RecordFile(index_path, master_index_layout::record_length, RecordFile::Mode::input);
  view.reading = FileLock(view.index, LockRegion::index_publish, LockKind::shared);
  view.dictionary = RecordFile(dictionary_path, master_index_layout::block_length, RecordFile::Mode::input);
  view.header = read_master_index_header(view.index);
  view.indexed_serials = indexed_serials_beside(index_path);
  return view;
}

std::vector<int> indexed_serials_beside(const std::filesystem::path& index_path) {
  try {
    const RecordFile case_file(case_file_beside(index_path), case_layout::record_length, RecordFile::Mode::input);
    return indexed_serials(case_file);
  } catch (const RunTimeError&) {
    return {};  // no flag can be confirmed: the index rules out no document
  }
}

FileLock lock_master_index_publish(const RecordFile& index) {
  return FileLock(index, LockRegion::index_publish, LockKind::exclusive);
}

}  // namespace vbtx
