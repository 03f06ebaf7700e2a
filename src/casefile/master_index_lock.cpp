/*
 * Keeps updates and readings of a case's master index apart with two locks on its .DIX: a run lock
 * that is refused at once when taken, and a publish lock that pairs the dictionary with its
 * header.
 */
#include "casefile/master_index_lock.h"

#include "casefile/master_index_layout.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/run_time_error.h"

namespace vbtx {

std::string master_index_busy_message(std::string_view case_id) {
  // The ID ends at its first blank; without one, find gives npos and substr keeps the whole text.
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
  // lock_ is declared after index_, so it is destroyed first, while its file is still open.
  hold.lock_ = std::move(*lock);
  return hold;
}

MasterIndexView open_master_index_view(const std::filesystem::path& dictionary_path,
                                       const std::filesystem::path& index_path) {
  MasterIndexView view;
  view.index = RecordFile(index_path, master_index_layout::record_length, RecordFile::Mode::input);
  // The dictionary is opened and the header read under this lock, which ends when the function
  // returns.
  const FileLock lock(view.index, LockRegion::index_publish, LockKind::shared);
  view.dictionary = RecordFile(dictionary_path, master_index_layout::block_length, RecordFile::Mode::input);
  view.header = read_master_index_header(view.index);
  return view;
}

FileLock lock_master_index_publish(const RecordFile& index) {
  return FileLock(index, LockRegion::index_publish, LockKind::exclusive);
}

}  // namespace vbtx
