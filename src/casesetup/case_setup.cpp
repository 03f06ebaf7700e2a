#include "casesetup/case_setup.h"

#include <cctype>
#include <memory>
#include <system_error>

#include "platform/byte_order.h"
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

fs::path program_file_path(const fs::path& program_directory, std::string_view dos_name) {
  const bool has_drive = dos_name.size() >= 2 && dos_name[1] == ':';
  const bool rooted = !dos_name.empty() && (dos_name[0] == '\\' || dos_name[0] == '/');
  if (has_drive || rooted) return host_path(dos_name);
  fs::path result = program_directory;
  bool exists_so_far = true;
  std::string part;
  auto take = [&] {
    if (part.empty() || part == ".") {
    } else if (part == "..") {
      result = result.parent_path();
    } else if (exists_so_far) {
      if (auto found = find_case_blind(result, part)) {
        result = *found;
      } else {
        exists_so_far = false;
        result /= upper_case(part);
      }
    } else {
      result /= upper_case(part);
    }
    part.clear();
  };
  for (char c : dos_name) {
    if (c == '\\' || c == '/') {
      take();
    } else {
      if (c == '\0') throw RunTimeError(err::bad_file_name);
      part += c;
    }
  }
  take();
  return result;
}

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
  if (!is_8_3_name(test_name)) return refuse(EstablishOutcome::invalid_file_name, "Valid characters are: A-Z, a-z, 0-9 and -");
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
    return refuse(EstablishOutcome::cannot_create,
                  "The case files cannot be made in " + shown_folder(program_directory) + ": " +
                      dos_error_text(e.number()));
  }
  for (const char* extension : {case_file_extension, master_index_layout::dictionary_extension,
                                master_index_layout::index_extension})
    if (find_case_blind(program_directory, case_id + extension))
      return refuse(EstablishOutcome::already_exists, "This CASE ID already exists");
  if (title.empty() || title.size() > case_layout::header::case_title_width)
    return refuse(EstablishOutcome::invalid_title, "The case title may be 1-26 characters in length.");

  {
    RecordFile case_file(in_directory(program_directory, case_id + case_file_extension), case_layout::record_length);
    create_case_file(case_file, title);
    case_file.flush();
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
  create_master_index(program_directory, case_id);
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
    const fs::path a = program_file_path(program_directory, existing_x);
    const fs::path b = program_file_path(program_directory, added_x);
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
  for (const char* extension : {case_file_extension, master_index_layout::dictionary_extension,
                                master_index_layout::index_extension}) {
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

AddResult add_document_to_case(const fs::path& program_directory, std::string_view case_id, std::string_view id,
                               int volume) {
  AddResult result;
  auto refuse = [&](AddOutcome outcome, std::string message) {
    result.outcome = outcome;
    result.message = std::move(message);
    return result;
  };
  std::string drive, name;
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
  const std::string case_name = upper_case(case_id) + case_file_extension;
  const auto case_path = find_case_blind(program_directory, case_name);
  if (!case_path) return refuse(AddOutcome::no_case, "Case file " + upper_case(case_id) + " not found.");

  const std::string base = drive + name;
  const fs::path x_path = program_file_path(program_directory, base + ".X" + std::to_string(volume));
  if (!file_exists(x_path)) return refuse(AddOutcome::file_not_found, "File not found");
  const DocumentInformation info = read_document_information(x_path);

  DocumentRecord::Fields fields;
  fields.drive = drive;
  fields.name = name;
  fields.volume = volume;
  fields.witness = info.witness;
  fields.date = info.date;
  fields.first_page_text = info.first_page_text;
  fields.last_page_text = info.last_page_text;
  fields.reporter = info.reporter;
  fields.firm = info.firm;
  fields.first_page = info.first_page;
  fields.last_page = info.last_page;
  DocumentRecord record = DocumentRecord::make_new(fields);

  RecordFile case_file(*case_path, case_layout::record_length);
  if (find_document(case_file, record) != 0)
    return refuse(AddOutcome::duplicate, "This Document ID is already in this case file.");
  // The selection (which names documents by their place in the case) is emptied and the
  // document's annotation file made ready before the case file names the document, so that a
  // program stopped on the way leaves no selection pointing at the wrong documents and no
  // document in the case without its annotation file.
  empty_selection_file(program_directory);
  prepare_annotation_file(program_file_path(program_directory, base + ".E" + std::to_string(volume)));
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
  return n + " " + fit(record.witness(), 18) + " " + fit(record.volume_text(), 2) + "  " + fit(record.date(), 8) + "  " +
         fit(first, 5) + " to " + fit(last, 5) + "   " + (record.master_index_flag() != 1 ? "*" : " ") +
         fit(record.drive(), 2) + fit(record.name(), 18);
}

std::vector<std::string> document_listing(const RecordFile& case_file) {
  // One state of the case: no other program's add or removal between the count and the records.
  const FileLock reading(case_file, LockRegion::update, LockKind::shared);
  std::vector<std::string> lines;
  const CaseHeader header = read_case_header(case_file);
  for (int i = 1; i <= header.document_count(); ++i) lines.push_back(document_listing_line(i, read_document(case_file, i)));
  return lines;
}

}  // namespace vbtx
