#include "casesetup/case_setup.h"

#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/byte_order.h"
#include "platform/disk.h"
#include "platform/dos_path.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/run_time_error.h"
#include "selection/selection_file.h"
#include "setup/control_file.h"
#include "setup/control_file_layout.h"
#include "viewer/annotation_file.h"

namespace vbtx {

namespace fs = std::filesystem;

namespace {

fs::path in_directory(const fs::path& directory, const std::string& name) {
  if (auto found = find_case_blind(directory, name)) return *found;
  return directory / name;
}

std::string upper_letters(std::string_view text) {
  std::string s(text);
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// A folder as a message names it: absolute, without a trailing separator.
std::string shown_folder(const fs::path& folder) {
  std::error_code ec;
  std::string s = fs::absolute(folder, ec).lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

void empty_selection_file(const fs::path& program_directory) {
  RecordFile file(in_directory(program_directory, selection_file_name), selection_file_record_length);
  auto list = std::make_unique<SelectionList>();
  empty_selection(file, *list);
}

}  // namespace

namespace {

std::string empty_master_dictionary() {
  return std::string(master_index_layout::block_length, static_cast<char>(master_index_layout::filler));
}

std::string empty_master_index() {
  const auto header = MasterIndexHeader::make_new();
  const auto r1 = encode_header_record(header), r2 = encode_group_record(header);
  std::string bytes(r1.begin(), r1.end());
  bytes.append(r2.begin(), r2.end());
  return bytes;
}

}  // namespace

bool case_id_taken(const fs::path& program_directory, std::string_view id) {
  const std::string case_id = upper_letters(id);
  if (find_case_blind(program_directory, case_id + case_file_extension)) return true;
  // A .DIC and a .DIX that hold exactly the files of a new, empty master index beside no case
  // file are what a `case new` stopped before its case file left: they are no case.
  const std::string empty_dictionary = empty_master_dictionary(), empty_index = empty_master_index();
  for (const auto& [extension, empty] :
       {std::pair<const char*, const std::string*>{master_index_layout::dictionary_extension, &empty_dictionary},
        std::pair<const char*, const std::string*>{master_index_layout::index_extension, &empty_index}}) {
    const auto found = find_case_blind(program_directory, case_id + extension);
    if (!found) continue;
    try {
      if (read_file(*found) != *empty) return true;
    } catch (const RunTimeError&) {
      return true;
    }
  }
  return false;
}

EstablishResult establish_case(const fs::path& program_directory, std::string_view id, std::string_view title) {
  EstablishResult result;
  result.case_id = upper_letters(id);
  const std::string& case_id = result.case_id;
  auto refuse = [&](EstablishOutcome outcome, std::string message) {
    result.outcome = outcome;
    result.message = std::move(message);
    return result;
  };
  if (case_id.empty() || case_id.size() > 8 || case_id.find_first_of(" .:") != std::string::npos)
    return refuse(EstablishOutcome::invalid_id,
                  "CASE ID may be 1-8 characters in length. ID must not contain any spaces or periods.");

  // The test file shows that a file of that name can be made.
  const std::string test_name = case_id + ".TMP";
  if (!is_8_3_name(test_name))
    return refuse(EstablishOutcome::invalid_file_name, "Valid characters are: A-Z, a-z, 0-9 and -");
  try {
    const fs::path test_path = in_directory(program_directory, test_name);
    RecordFile test(test_path, case_layout::record_length);
    test.close();
    remove_file(test_path);
  } catch (const RunTimeError& e) {
    // Only a name the system refuses is the user's to change; a folder that cannot be written
    // (write-protected, read-only, full) is said as it is.
    if (e.number() == err::bad_file_name)
      return refuse(EstablishOutcome::invalid_file_name, "Valid characters are: A-Z, a-z, 0-9 and -");
    return refuse(
        EstablishOutcome::cannot_create,
        "The case files cannot be made in " + shown_folder(program_directory) + ": " + dos_error_text(e.number()));
  }
  if (case_id_taken(program_directory, case_id))
    return refuse(EstablishOutcome::already_exists, "This CASE ID already exists");
  if (title.empty() || title.size() > case_layout::header::case_title_width)
    return refuse(EstablishOutcome::invalid_title, "The case title may be 1-26 characters in length.");

  const std::string empty_dictionary = empty_master_dictionary(), empty_index = empty_master_index();
  // The empty master index first, each file whole, and the case file last: a case file never
  // stands without its index, and a program stopped before the case file is made leaves
  // nothing that a second `case new` refuses.
  replace_file(in_directory(program_directory, case_id + master_index_layout::dictionary_extension), empty_dictionary);
  replace_file(in_directory(program_directory, case_id + master_index_layout::index_extension), empty_index);
  {
    const auto header = CaseHeader::make_new(title).bytes();
    replace_file(in_directory(program_directory, case_id + case_file_extension),
                 std::string(reinterpret_cast<const char*>(header.data()), header.size()));
  }
  {
    RecordFile case_file(in_directory(program_directory, case_id + case_file_extension), case_layout::record_length,
                         RecordFile::Mode::input);
    result.header = read_case_header(case_file);
  }
  {
    const fs::path control_path = in_directory(program_directory, control_file_name);
    if (!file_exists(control_path)) create_default_control_file(control_path);
    RecordFile control(control_path, control_layout::record_length);
    write_case_record(control, case_id, title);
  }
  empty_selection_file(program_directory);
  {
    RecordFile index(master_index_path(program_directory, case_id), master_index_layout::record_length,
                     RecordFile::Mode::input);
    result.index_header = read_master_index_header(index);
  }
  result.outcome = EstablishOutcome::created;
  result.message = "Case file " + case_id + " has been created";
  return result;
}

SameDocument same_host_files(const fs::path& program_directory) {
  return [program_directory](const DocumentRecord& existing, const DocumentRecord& added) {
    const std::string existing_x = existing.document_file('X');
    const std::string added_x = added.document_file('X');
    if (existing_x == added_x) return true;
    const fs::path a = DosPath().program_file(program_directory, existing_x);
    const fs::path b = DosPath().program_file(program_directory, added_x);
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    // A file that is gone can still be named twice: the paths are compared as the host
    // resolves them.
    const fs::path ca = fs::weakly_canonical(a, ec);
    if (ec) return false;
    const fs::path cb = fs::weakly_canonical(b, ec);
    return !ec && ca == cb;
  };
}

EliminateOutcome eliminate_case(const fs::path& program_directory, std::string_view case_id) {
  const std::string id = upper_letters(case_id);
  bool complete = true;
  std::vector<std::pair<fs::path, RecordFile>> held;
  for (const char* extension :
       {case_file_extension, master_index_layout::dictionary_extension, master_index_layout::index_extension}) {
    const auto path = find_case_blind(program_directory, id + extension);
    if (!path) {
      complete = false;
      continue;
    }
    try {
      held.emplace_back(*path, RecordFile(*path, case_layout::record_length, RecordFile::Mode::exclusive));
    } catch (const RunTimeError& e) {
      if (e.number() == err::path_file_access) return EliminateOutcome::in_use;
      complete = false;
    }
  }
  // The files stay open exclusively until they are deleted, so no program opens them between
  // the test and the delete.
  for (auto& [path, file] : held) {
    try {
      remove_file(path);
    } catch (const RunTimeError&) {
      complete = false;
    }
    file.close();
  }
  return complete ? EliminateOutcome::deleted : EliminateOutcome::incomplete;
}

bool split_document_id(std::string_view id, std::string& drive, std::string& name) {
  const std::string text = upper_letters(id);
  if (text.empty()) return false;
  if (text.find_first_of(" .") != std::string::npos) return false;
  const auto colon = text.find(':');
  if (colon == std::string::npos) {
    if (text.size() > case_layout::document::name_width) return false;
    drive.clear();
    name = text;
    return true;
  }
  if (colon != 1) return false;
  const std::string rest = text.substr(2);
  if (rest.empty() || rest.size() > case_layout::document::name_width || rest.find(':') != std::string::npos)
    return false;
  drive = text.substr(0, 2);
  name = rest;
  return true;
}

DocumentInformation read_document_information(const fs::path& x_file) {
  RecordFile file(x_file, 28, RecordFile::Mode::input);
  const auto r1 = file.read(1), r2 = file.read(2), r3 = file.read(3), r4 = file.read(4);
  DocumentInformation info;
  info.firm = get_text(r1.data(), 26);
  info.case_name = get_text(r2.data(), 26);
  info.witness = upper_letters(get_text(r3.data(), 18));
  info.date = get_text(r3.data() + 18, 8);
  info.reporter = get_text(r4.data(), 18);
  info.first_page_text = get_text(r4.data() + 18, 4);
  info.last_page_text = get_text(r4.data() + 22, 4);
  auto value = [](const std::string& text) { return static_cast<int>(std::clamp(text_value(text), -32768L, 32767L)); };
  info.first_page = value(info.first_page_text);
  info.last_page = value(info.last_page_text);
  if (info.first_page == 0) {
    const auto r5 = file.read(5);
    info.first_page = value(get_text(r5.data(), 5));
    info.last_page = value(get_text(r5.data() + 5, 5));
  }
  return info;
}

DocumentRecord make_document_record(std::string_view drive, std::string_view name, int volume,
                                    const DocumentInformation& info) {
  DocumentRecord::Fields fields;
  fields.drive = std::string(drive);
  fields.name = std::string(name);
  fields.volume = volume;
  fields.witness = info.witness;
  fields.date = info.date;
  fields.first_page_text = info.first_page_text;
  fields.last_page_text = info.last_page_text;
  fields.reporter = info.reporter;
  fields.firm = info.firm;
  fields.first_page = info.first_page;
  fields.last_page = info.last_page;
  return DocumentRecord::make_new(fields);
}

namespace {

// Splits the ID into its drive field and name and checks the volume; false, and `result` says
// why, when either is refused.
bool check_document_id(std::string_view id, int volume, AddResult& result, std::string& drive, std::string& name) {
  auto refuse = [&](AddOutcome outcome, std::string message) {
    result.outcome = outcome;
    result.message = std::move(message);
    return false;
  };
  if (!split_document_id(id, drive, name)) {
    const std::string text(id);
    const std::size_t colon = text.size() >= 2 && text[1] == ':' ? 2 : 0;
    const std::size_t length = text.size() - colon;
    if (length > case_layout::document::name_width && text.find_first_of(" .") == std::string::npos)
      return refuse(AddOutcome::invalid_id, "The document's path and name may be at most " +
                                                std::to_string(case_layout::document::name_width) +
                                                " characters without the drive; \"" + text.substr(colon) + "\" has " +
                                                std::to_string(length) + ".");
    return refuse(AddOutcome::invalid_id,
                  "Document ID may be 1-8 characters in length. ID must not contain any spaces or periods.");
  }
  if (volume < 1 || volume > 99) return refuse(AddOutcome::invalid_volume, "VOL # is a numeric value from 1-99.");
  return true;
}

// The new record of a checked document from its .X file (whose host path goes into `x_file`);
// nothing, and `result` says so, when the file is not there.
std::optional<DocumentRecord> record_from_x_file(const fs::path& program_directory, const std::string& drive,
                                                 const std::string& name, int volume, AddResult& result,
                                                 fs::path& x_file) {
  x_file = DosPath().program_file(program_directory, drive + name + ".X" + std::to_string(volume));
  if (!file_exists(x_file)) {
    result.outcome = AddOutcome::file_not_found;
    result.message = "File not found";
    return std::nullopt;
  }
  return make_document_record(drive, name, volume, read_document_information(x_file));
}

}  // namespace

AddResult add_document_to_case(const fs::path& program_directory, std::string_view case_id, std::string_view id,
                               int volume) {
  AddResult result;
  auto refuse = [&](AddOutcome outcome, std::string message) {
    result.outcome = outcome;
    result.message = std::move(message);
    return result;
  };
  std::string drive, name;
  if (!check_document_id(id, volume, result, drive, name)) return result;
  const std::string case_name = upper_case(case_id) + case_file_extension;
  const auto case_path = find_case_blind(program_directory, case_name);
  if (!case_path) return refuse(AddOutcome::no_case, "Case file " + upper_case(case_id) + " not found.");

  const std::string base = drive + name;
  fs::path x_path;
  std::optional<DocumentRecord> found = record_from_x_file(program_directory, drive, name, volume, result, x_path);
  if (!found) return result;
  DocumentRecord record = *found;

  RecordFile case_file(*case_path, case_layout::record_length);
  if (find_document(case_file, record) != 0)
    return refuse(AddOutcome::duplicate, "This Document ID is already in this case file.");
  // The selection (which names documents by their place in the case) is emptied and the
  // document's annotation file made ready before the case file names the document, so that a
  // program stopped on the way leaves no selection pointing at the wrong documents and no
  // document in the case without its annotation file.
  empty_selection_file(program_directory);
  prepare_annotation_file(DosPath().program_file(program_directory, base + ".E" + std::to_string(volume)));
  const CaseHeader header = read_case_header(case_file);
  // Under the case file's lock the add looks again, also for the same files under another
  // spelling of their path, and adds nothing when the case holds the document.
  result.document = add_document(case_file, record, header.case_title(), same_host_files(program_directory));
  if (result.document == 0) return refuse(AddOutcome::duplicate, "This Document ID is already in this case file.");
  result.record = read_document(case_file, result.document);
  case_file.close();
  result.outcome = AddOutcome::added;
  result.message = "THIS DOCUMENT HAS BEEN ADDED TO THE CASE FILE.";
  return result;
}

namespace {

// The record of document `id` volume `volume` as adding it makes it, from its .X file (whose
// host path goes into `x_file`); nothing, and `result` says why, when the ID, the volume or the
// file is refused.
std::optional<DocumentRecord> new_document_record(const fs::path& program_directory, std::string_view id, int volume,
                                                  AddResult& result, fs::path& x_file) {
  std::string drive, name;
  if (!check_document_id(id, volume, result, drive, name)) return std::nullopt;
  return record_from_x_file(program_directory, drive, name, volume, result, x_file);
}

// The names of a document's file set as same_host_files compares them, worked out once per
// document: its .X name, the host file it names (device and inode) and the host path it
// resolves to.
DocumentKeys host_file_keys(const fs::path& program_directory) {
  return [program_directory](const DocumentRecord& r) {
    const std::string x = r.document_file('X');
    std::vector<std::string> keys = {"name " + x};
    const fs::path path = DosPath().program_file(program_directory, x);
    if (const std::string identity = file_identity(path); !identity.empty()) keys.push_back("file " + identity);
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(path, ec);
    if (!ec) keys.push_back("path " + canonical.string());
    return keys;
  };
}

// The host paths of annotation files beside the .X files of documents being added, found
// without regard to case: each folder is listed once, however many documents it holds (a
// lookup of a missing name would list it again for every document).
class AnnotationPaths {
 public:
  fs::path beside(const fs::path& x_file, const DocumentRecord& record) {
    std::string name = record.document_file('E');
    if (const auto slash = name.find_last_of("\\/:"); slash != std::string::npos) name.erase(0, slash + 1);
    const fs::path dir = x_file.parent_path();
    auto [it, listed] = folders_.try_emplace(dir.string());
    if (listed) {
      std::error_code ec;
      for (fs::directory_iterator f(dir.empty() ? fs::path(".") : dir, ec), end; !ec && f != end; f.increment(ec))
        it->second.try_emplace(upper_case(f->path().filename().string()), f->path().filename().string());
    }
    const auto found = it->second.find(upper_case(name));
    return dir / (found != it->second.end() ? found->second : upper_case(name));
  }

 private:
  std::map<std::string, std::map<std::string, std::string>> folders_;  // folder -> upper-case name -> name
};

}  // namespace

std::vector<AddResult> add_documents_to_case(const fs::path& program_directory, std::string_view case_id,
                                             const std::vector<std::pair<std::string, int>>& documents) {
  std::vector<AddResult> results(documents.size());
  const std::string case_name = upper_case(case_id) + case_file_extension;
  const auto case_path = find_case_blind(program_directory, case_name);
  if (!case_path) {
    for (auto& r : results) {
      r.outcome = AddOutcome::no_case;
      r.message = "Case file " + upper_case(case_id) + " not found.";
    }
    return results;
  }
  RecordFile case_file(*case_path, case_layout::record_length);
  const CaseHeader header = read_case_header(case_file);
  // The .X names of the case's documents and of those taken before, as the first look for a
  // document the case holds (add_documents looks again under the lock, for other spellings too).
  std::set<std::string> present;
  {
    const std::vector<std::uint8_t> bytes = case_file.read_bytes(
        case_layout::record_length, static_cast<std::size_t>(header.document_count()) * case_layout::record_length);
    for (std::size_t at = 0; at + case_layout::record_length <= bytes.size(); at += case_layout::record_length)
      present.insert(DocumentRecord(std::span<const std::uint8_t>(bytes.data() + at, case_layout::record_length))
                         .document_file('X'));
  }
  std::vector<DocumentRecord> records;
  std::vector<std::size_t> taken;  // the index into `documents` of each record
  std::vector<fs::path> x_files;
  for (std::size_t i = 0; i < documents.size(); ++i) {
    fs::path x_file;
    auto record = new_document_record(program_directory, documents[i].first, documents[i].second, results[i], x_file);
    if (!record) continue;
    if (!present.insert(record->document_file('X')).second) {
      results[i].outcome = AddOutcome::duplicate;
      results[i].message = "This Document ID is already in this case file.";
      continue;
    }
    records.push_back(*record);
    taken.push_back(i);
    x_files.push_back(x_file);
  }
  if (records.empty()) return results;
  // As for one document: the selection emptied and the annotation files made ready before the
  // case file names the documents.
  empty_selection_file(program_directory);
  AnnotationPaths annotation_paths;
  for (std::size_t k = 0; k < records.size(); ++k)
    prepare_annotation_file(annotation_paths.beside(x_files[k], records[k]));
  const std::vector<int> positions =
      add_documents(case_file, records, header.case_title(), host_file_keys(program_directory));
  case_file.close();
  for (std::size_t k = 0; k < records.size(); ++k) {
    AddResult& r = results[taken[k]];
    if (positions[k] == 0) {
      r.outcome = AddOutcome::duplicate;
      r.message = "This Document ID is already in this case file.";
      continue;
    }
    r.document = positions[k];
    r.record = records[k];
    r.outcome = AddOutcome::added;
    r.message = "THIS DOCUMENT HAS BEEN ADDED TO THE CASE FILE.";
  }
  return results;
}

std::string document_listing_line(int number, const DocumentRecord& record) {
  auto fit = [](std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
  };
  std::string first, last;
  if (text_value(record.first_page_text()) != 0) {
    first = record.first_page_text() + " ";
    last = " " + record.last_page_text();
  } else {
    first = fit(std::to_string(record.first_page()), 5);
    last = fit(std::to_string(record.last_page()), 5);
  }
  std::string n = std::to_string(number);
  if (n.size() < 5) n.insert(0, 5 - n.size(), ' ');
  return n + " " + fit(record.witness(), 18) + " " + fit(record.volume_text(), 2) + "  " + fit(record.date(), 8) +
         "  " + fit(first, 5) + " to " + fit(last, 5) + "   " + (record.master_index_flag() != 1 ? "*" : " ") +
         fit(record.drive(), 2) + fit(record.name(), 18);
}

std::vector<std::string> document_listing(const RecordFile& case_file) {
  // One state of the case: no other program's add or removal between the count and the records.
  const FileLock reading(case_file, LockRegion::update, LockKind::shared);
  std::vector<std::string> lines;
  const CaseHeader header = read_case_header(case_file);
  for (int i = 1; i <= header.document_count(); ++i)
    lines.push_back(document_listing_line(i, read_document(case_file, i)));
  return lines;
}

}  // namespace vbtx
