#pragma once
// The locks of a case's master case index, taken on its .DIX (platform/file_lock.h).
//
// An indexing run and a purge hold the index exclusively for their whole length: a second
// run or a purge meanwhile is refused at once and changes nothing. Searches never wait for a
// run: they read the index as it stands (every document flagged indexed has its postings in
// it) and search the documents not yet flagged one by one. The one moment a reader must not
// see is the indexer putting a new master dictionary in place together with the group table
// that belongs to it; that step is guarded by a short lock that readers share.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "casefile/master_index.h"
#include "platform/file_lock.h"
#include "platform/record_file.h"

namespace vbtx {

// "The master index of CASE is being updated at another station."
std::string master_index_busy_message(std::string_view case_id);

// An indexing run's or a purge's hold on a case's master index: the .DIX kept open with its
// run lock.
class MasterIndexHold {
 public:
  // The hold on `index_path` (a case's .DIX) if no other run or purge has it; nothing when one
  // has. A missing .DIX is error 53; one that cannot be opened, the error of the open.
  static std::optional<MasterIndexHold> try_take(const std::filesystem::path& index_path);

 private:
  MasterIndexHold() = default;
  RecordFile index_;
  FileLock lock_;
};

// The master dictionary and the master case index opened for reading, with the header read
// from the .DIX, as one consistent view: the dictionary is the one the header's group table
// and block count describe.
struct MasterIndexView {
  RecordFile dictionary;
  RecordFile index;
  MasterIndexHeader header;
};
// Opens both files for reading and reads the header, under the shared publish lock (a few
// microseconds; the indexer holds the lock only for one write and one rename).
MasterIndexView open_master_index_view(const std::filesystem::path& dictionary_path,
                                       const std::filesystem::path& index_path);

// The indexer's side: held while it writes the .DIX header and renames the new dictionary
// into place. `index` is the indexer's open .DIX.
FileLock lock_master_index_publish(const RecordFile& index);

}  // namespace vbtx
