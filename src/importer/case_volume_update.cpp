#include "importer/case_volume_update.h"

#include <algorithm>
#include <map>
#include <optional>
#include <system_error>

#include "casefile/case_file.h"
#include "casesetup/case_setup.h"
#include "platform/disk.h"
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
    // The name first: the program directory may hold the documents too.
    if (upper_case(entry.path().extension().string()) != case_file_extension) continue;
    if (entry.is_regular_file(ec)) out.push_back(entry.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Which of the volumes a document record's file names: the same host file (device and inode)
// or, where a file cannot be looked at, the same path.
class VolumeMatcher {
 public:
  explicit VolumeMatcher(std::span<const fs::path> x_files) {
    for (std::size_t i = 0; i < x_files.size(); ++i) {
      if (std::string id = file_identity(x_files[i]); !id.empty()) by_identity_.emplace(std::move(id), i);
      by_path_.emplace(canonical(x_files[i]), i);
    }
  }
  std::optional<std::size_t> find(const fs::path& record_file) const {
    if (const std::string id = file_identity(record_file); !id.empty()) {
      if (auto it = by_identity_.find(id); it != by_identity_.end()) return it->second;
    }
    if (auto it = by_path_.find(canonical(record_file)); it != by_path_.end()) return it->second;
    return std::nullopt;
  }

 private:
  static fs::path canonical(const fs::path& p) {
    std::error_code ec;
    return fs::weakly_canonical(fs::absolute(p), ec);
  }
  std::map<std::string, std::size_t> by_identity_;
  std::map<fs::path, std::size_t> by_path_;
};

// Calls `change(volume, record, header)` on every record of one of the volumes in every case;
// a changed record is written back in place and the case file synced once. Returns, per
// volume, the cases that hold it.
template <class Change>
std::vector<std::vector<std::string>> for_each_record(const fs::path& program_directory,
                                                      std::span<const fs::path> x_files, const FileFaultHook& hook,
                                                      Change&& change) {
  std::vector<std::vector<std::string>> cases(x_files.size());
  if (x_files.empty()) return cases;
  const std::vector<fs::path> files = case_files(program_directory);
  if (files.empty()) return cases;
  const VolumeMatcher matcher(x_files);
  const DosPath dos;
  for (const fs::path& path : files) {
    RecordFile file(path, case_layout::record_length);
    // Read and changed under the case file's update lock, from what is on disk now.
    const FileLock lock(file, LockRegion::update);
    CaseHeader header = read_case_header(file);
    const int count = header.document_count();
    std::vector<bool> held(x_files.size(), false);
    bool changed = false;
    for (int n = 1; n <= count; ++n) {
      DocumentRecord record = read_document(file, n);
      const auto volume = matcher.find(dos.program_file(program_directory, record.document_file('X')));
      if (!volume) continue;
      held[*volume] = true;
      changed = true;
      if (hook) hook(FileStep::case_record, path);
      // Record n was read under the lock held here, so it is written back to its place (its
      // serial may have changed, which write_document would look for).
      if (change(*volume, record, header)) write_case_header(file, header);
      file.write(n + 1, record.bytes());
    }
    if (!changed) continue;
    file.flush();
    const std::string name = upper_case(path.stem().string());
    for (std::size_t i = 0; i < held.size(); ++i)
      if (held[i]) cases[i].push_back(name);
  }
  return cases;
}

}  // namespace

std::vector<std::vector<std::string>> reset_index_flags(const fs::path& program_directory,
                                                        std::span<const fs::path> x_files, const FileFaultHook& hook) {
  // The volume also takes a new serial: the master index keeps the postings of the old text
  // under the old serial, which from now on names no document, so that no search or
  // indexing run pairs them with the new text.
  return for_each_record(program_directory, x_files, hook, [](std::size_t, DocumentRecord& record, CaseHeader& header) {
    record.set_master_index_flag(0);
    record.set_serial(header.next_serial());
    header.set_next_serial(header.next_serial() + 1);
    return true;
  });
}

std::vector<std::string> reset_index_flags(const fs::path& program_directory, const fs::path& x_file,
                                           const FileFaultHook& hook) {
  return reset_index_flags(program_directory, std::span(&x_file, 1), hook).front();
}

void update_case_records(const fs::path& program_directory, std::span<const fs::path> x_files,
                         const FileFaultHook& hook) {
  std::vector<std::optional<DocumentInformation>> info(x_files.size());
  for_each_record(program_directory, x_files, hook, [&](std::size_t volume, DocumentRecord& record, CaseHeader&) {
    if (!info[volume]) info[volume] = read_document_information(x_files[volume]);
    const DocumentInformation& i = *info[volume];
    record.set_master_index_flag(0);
    record.set_pages(i.first_page, i.last_page);
    record.set_page_texts(i.first_page_text, i.last_page_text);
    record.set_date(i.date);
    record.set_reporter(i.reporter);
    record.set_firm(i.firm);
    return false;
  });
}

void update_case_records(const fs::path& program_directory, const fs::path& x_file, const FileFaultHook& hook) {
  update_case_records(program_directory, std::span(&x_file, 1), hook);
}

}  // namespace vbtx::importer
