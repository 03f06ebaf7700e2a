#include "viewer/search_scope.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "casefile/case_file.h"
#include "casefile/master_index.h"
#include "platform/dos_path.h"
#include "platform/file_lock.h"
#include "platform/mapped_file.h"
#include "platform/record_file.h"
#include "viewer/document_names.h"

namespace vbtx {

std::filesystem::path document_base_path(const std::filesystem::path& directory, std::string_view dos_base_name) {
  std::string name(dos_base_name);
  bool has_drive = name.size() >= 2 && name[1] == ':';
  if (has_drive || (!name.empty() && (name[0] == '\\' || name[0] == '/'))) return host_path(name);
  std::filesystem::path result = directory;
  std::size_t from = 0;
  bool exists_so_far = true;
  while (from <= name.size()) {
    std::size_t slash = name.find_first_of("\\/", from);
    if (slash == std::string::npos) slash = name.size();
    std::string part = name.substr(from, slash - from);
    from = slash + 1;
    if (part.empty() || part == ".") continue;
    if (exists_so_far && from <= name.size()) {  // a directory component
      if (auto found = find_case_blind(result, part)) {
        result = *found;
        continue;
      }
      exists_so_far = false;
    }
    result /= (from > name.size()) ? part : upper_case(part);
  }
  return result;
}

SearchScope case_search_scope(const std::filesystem::path& directory, std::string_view case_id,
                              const std::vector<int>& numbers) {
  std::string file_name = upper_case(case_id) + case_file_extension;
  auto found = find_case_blind(directory, file_name);
  // The case file is read whole, once (mapped), under its lock: its header and every record
  // the scope names, as one state of the case with no other program's add or removal in
  // between. Nothing is looked up for a document here; its files are found when a search
  // opens them.
  const RecordFile cases(found ? *found : directory / file_name, case_layout::record_length, RecordFile::Mode::input);
  const FileLock reading(cases, LockRegion::update, LockKind::shared);
  const MappedFile mapped(cases.path());
  const std::span<const std::uint8_t> bytes = mapped.bytes();
  const std::size_t record_length = case_layout::record_length;
  // A partial last record counts and reads as zero bytes past the end, as a RecordFile reads it.
  const long present = std::max(0L, static_cast<long>((bytes.size() + record_length - 1) / record_length) - 1);
  auto record_bytes = [&](long n, CaseRecordBytes& out) {
    out.fill(0);
    const std::size_t from = static_cast<std::size_t>(n) * record_length;
    if (from < bytes.size())
      std::copy_n(bytes.data() + from, std::min(record_length, bytes.size() - from), out.begin());
    return std::span<const std::uint8_t>(out);
  };
  CaseRecordBytes record_buffer;
  const CaseHeader header(record_bytes(0, record_buffer));
  const int count = static_cast<int>(std::clamp<long>(header.document_count(), 0, std::max(0L, present)));
  SearchScope scope;
  scope.case_document_count = count;
  std::vector<int> chosen = numbers;
  if (chosen.empty())
    for (int n = 1; n <= count; ++n) chosen.push_back(n);
  scope.documents.reserve(chosen.size());
  int key = 0;
  for (int n : chosen) {
    if (n < 1 || n > count)
      throw NoSuchDocument("document " + std::to_string(n) + " is not in case " + std::string(case_id) + " (it has " +
                           std::to_string(count) + " documents)");
    const DocumentRecord record(record_bytes(n, record_buffer));
    SearchDocument d;
    d.key = ++key;
    d.number = n;
    d.serial = record.serial();
    d.indexed = record.master_index_flag() == 1;
    d.base = document_base_path(directory, record.base_name());
    d.volume = record.volume();
    d.witness = record.witness();
    while (!d.witness.empty() && d.witness.back() == ' ') d.witness.pop_back();
    scope.documents.push_back(std::move(d));
  }
  scope.master_dictionary = master_dictionary_path(directory, case_id);
  scope.master_index = master_index_path(directory, case_id);
  return scope;
}

}  // namespace vbtx
