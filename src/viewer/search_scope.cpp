#include "viewer/search_scope.h"

#include <string>

#include "casefile/case_file.h"
#include "casefile/master_index.h"
#include "platform/file_lock.h"
#include "platform/dos_path.h"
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
  RecordFile cases(found ? *found : directory / file_name, case_layout::record_length, RecordFile::Mode::input);
  // The list is read as one state of the case: no other program's add or removal in between.
  const FileLock reading(cases, LockRegion::update, LockKind::shared);
  CaseHeader header = read_case_header(cases);
  SearchScope scope;
  scope.case_document_count = header.document_count();
  std::vector<int> chosen = numbers;
  if (chosen.empty())
    for (int n = 1; n <= header.document_count(); ++n) chosen.push_back(n);
  int key = 0;
  for (int n : chosen) {
    if (n < 1 || n > header.document_count())
      throw NoSuchDocument("document " + std::to_string(n) + " is not in case " + std::string(case_id) + " (it has " +
                           std::to_string(header.document_count()) + " documents)");
    DocumentRecord record = read_document(cases, n);
    SearchDocument d;
    d.key = ++key;
    d.number = n;
    d.serial = record.serial();
    d.indexed = record.master_index_flag() == 1;
    d.base = document_base_path(directory, record.base_name());
    d.volume = record.volume();
    d.d_path = document_file_path(d.base, document_file::d, d.volume);
    d.x_path = document_file_path(d.base, document_file::x, d.volume);
    d.e_path = document_file_path(d.base, document_file::e, d.volume);
    d.witness = record.witness();
    while (!d.witness.empty() && d.witness.back() == ' ') d.witness.pop_back();
    scope.documents.push_back(std::move(d));
  }
  scope.master_dictionary = master_dictionary_path(directory, case_id);
  scope.master_index = master_index_path(directory, case_id);
  return scope;
}

}  // namespace vbtx
