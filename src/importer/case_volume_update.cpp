#include "importer/case_volume_update.h"

#include <algorithm>
#include <system_error>

#include "casefile/case_file.h"
#include "casesetup/case_setup.h"
#include "platform/dos_path.h"
#include "platform/file_lock.h"
#include "platform/record_file.h"

namespace vbtx::importer {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> case_files(const fs::path& program_directory) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(program_directory, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    if (upper_case(entry.path().extension().string()) == case_file_extension) out.push_back(entry.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  return fs::weakly_canonical(fs::absolute(a), ec) == fs::weakly_canonical(fs::absolute(b), ec);
}

// Calls `change` on every record of the volume in every case; a changed record is written
// back in place and the case file synced. Returns the cases that hold the volume.
template <class Change>
std::vector<std::string> for_each_record(const fs::path& program_directory, const fs::path& x_file,
                                         const FileFaultHook& hook, Change&& change) {
  std::vector<std::string> cases;
  for (const fs::path& path : case_files(program_directory)) {
    RecordFile file(path, case_layout::record_length);
    // Read and changed under the case file's update lock, from what is on disk now.
    const FileLock lock(file, LockRegion::update);
    CaseHeader header = read_case_header(file);
    const int count = header.document_count();
    bool holds = false;
    for (int n = 1; n <= count; ++n) {
      DocumentRecord record = read_document(file, n);
      if (!same_file(DosPath().program_file(program_directory, record.document_file('X')), x_file)) continue;
      holds = true;
      if (hook) hook(FileStep::case_record, path);
      // Record n was read under the lock held here, so it is written back to its place (its
      // serial may have changed, which write_document would look for).
      if (change(record, header)) write_case_header(file, header);
      file.write(n + 1, record.bytes());
    }
    if (holds) {
      file.flush();
      cases.push_back(upper_case(path.stem().string()));
    }
  }
  return cases;
}

}  // namespace

std::vector<std::string> reset_index_flags(const fs::path& program_directory, const fs::path& x_file,
                                           const FileFaultHook& hook) {
  // The volume also takes a new serial: the master index keeps the postings of the old text
  // under the old serial, which from now on names no document, so that no search or
  // indexing run pairs them with the new text.
  return for_each_record(program_directory, x_file, hook, [](DocumentRecord& record, CaseHeader& header) {
    record.set_master_index_flag(0);
    record.set_serial(header.next_serial());
    header.set_next_serial(header.next_serial() + 1);
    return true;
  });
}

void update_case_records(const fs::path& program_directory, const fs::path& x_file, const FileFaultHook& hook) {
  const DocumentInformation info = read_document_information(x_file);
  for_each_record(program_directory, x_file, hook, [&](DocumentRecord& record, CaseHeader&) {
    record.set_master_index_flag(0);
    record.set_pages(info.first_page, info.last_page);
    record.set_page_texts(info.first_page_text, info.last_page_text);
    record.set_date(info.date);
    record.set_reporter(info.reporter);
    record.set_firm(info.firm);
    return false;
  });
}

}  // namespace vbtx::importer
