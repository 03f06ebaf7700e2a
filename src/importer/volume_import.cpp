/*
 * Turns one transcript into the files of a document volume and puts them in a folder by way of
 * temporary files. The name and volume are checked, the bytes parsed and an earlier stopped import
 * settled; then the file set is built in memory, written to temporaries and handed to
 * commit_volumes, or returned to the caller when the commit is deferred. Refusals come before the
 * first temporary of the new set is written, so no part of it is left behind. The journal links
 * one run to the next: a replacing import writes it, and its presence later tells recovery to
 * finish the renames rather than discard the leftovers.
 */
#include "importer/volume_import.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "importer/case_volume_update.h"
#include "importer/import_journal.h"
#include "importer/pdf_text.h"
#include "importer/transcript_input.h"
#include "importer/transliteration.h"
#include "platform/dos_path.h"
#include "platform/file_calls.h"
#include "platform/files.h"
#include "platform/mapped_file.h"
#include "platform/run_time_error.h"
#include "viewer/annotation_file.h"
#include "viewer/document_names.h"
#include "viewer/document_writer.h"
#include "viewer/x_file.h"

namespace vbtx::importer {

namespace fs = std::filesystem;

namespace {

// Works on ASCII letters alone, without the locale: "a" (97) becomes "A" (65), and a byte outside
// a-z passes through unchanged.
std::string upper_name(std::string_view name) {
  std::string out;
  for (char c : name) out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
  return out;
}

std::string volume_name(const std::string& base, int volume) { return base + " volume " + std::to_string(volume); }

// The fields a volume converted again keeps from its old header when the user gives none.
void keep_old_information(DocumentImage& image, const fs::path& x_path, const ImportOptions& options) {
  // The header is read whole before a field is assigned, so an old file that fails to read leaves
  // the image as the transcript and options made it.
  try {
    ReadOnlyXFile old(x_path);
    const XHeader h = old.read_header();
    if (options.firm.empty()) image.reporting_firm = h.reporting_firm;
    if (options.case_name.empty()) image.case_name = h.case_name;
    if (options.witness.empty()) image.witness = h.witness;
    if (options.date.empty()) image.date = h.date;
    if (options.reporter.empty()) image.reporter = h.reporter;
  } catch (const RunTimeError&) {
    // A damaged old header has nothing to keep.
  }
}

// The files of one volume in its folder, found in one pass over the folder (names compared
// without regard to case): the four document files, and the temporary files an import of the
// volume may have left ("<file name>.<suffix>.TMP~").
struct VolumeFiles {
  std::optional<fs::path> x, t, d, e;
  std::vector<fs::path> temporaries;
  bool journal = false;  // the journal of an import that was stopped is there
};

// `base` must already be in upper case, since it is compared with upper-cased file names.
// `folder_names` is a listing made earlier, which spares a pass over the folder; with null the
// folder itself is read, as is needed after renames have changed it.
VolumeFiles find_volume_files(const fs::path& directory, const std::string& base, int volume,
                              const std::vector<std::string>* folder_names) {
  VolumeFiles out;
  const std::string names[4] = {
      document_file_name(base, document_file::x, volume), document_file_name(base, document_file::t, volume),
      document_file_name(base, document_file::d, volume), document_file_name(base, document_file::e, volume)};
  std::optional<fs::path>* slots[4] = {&out.x, &out.t, &out.d, &out.e};
  // An empty directory gives the bare file name, which is what the names of the listing are
  // compared with.
  const std::string journal_name = journal_path({}, base, volume).string();
  auto consider = [&](const std::string& name) {
    // A quick rejection: a name shorter than a document file's name can be neither that file nor
    // one of its temporaries.
    if (name.size() < names[0].size()) return;
    const std::string upper = upper_case(name);
    for (int k = 0; k < 4; ++k) {
      // A prefix match is not yet a hit: "DEPO.X1" also begins "DEPO.X12", whose next character is
      // "2" and not ".", so the tests below turn it away.
      if (upper.compare(0, names[k].size(), names[k]) != 0) continue;
      if (upper.size() == names[k].size()) {
        // An exact spelling wins over another case of the same name.
        if (!*slots[k] || name == names[k]) *slots[k] = directory / name;
      } else if (k == 0 && name == journal_name) {
        // The journal must match in its exact spelling, unlike the document files and the
        // temporaries.
        out.journal = true;
      } else if (upper[names[k].size()] == '.' && upper.size() > names[k].size() + 5 &&
                 upper.compare(upper.size() - 5, 5, ".TMP~") == 0) {
        // The length test demands something between the file name and ".TMP~": for "DEPO.X1" (7
        // characters) a name needs at least 13, so "DEPO.X1.TMP~" with its 12 is not taken for a
        // temporary.
        out.temporaries.push_back(directory / name);
      }
    }
  };
  // The binary search relies on the upper-case order of the list, which puts the names sharing a
  // beginning side by side. For the base "DEPO" the range also takes in "DEPO2.X1"; consider()
  // rejects it, as it does not begin with a full file name of this volume.
  if (folder_names) {
    // The names are sorted in upper case: only those that begin with the base name matter.
    auto from = std::lower_bound(folder_names->begin(), folder_names->end(), base,
                                 [](const std::string& a, const std::string& b) { return upper_case(a) < b; });
    for (auto it = from; it != folder_names->end() && upper_case(*it).compare(0, base.size(), base) == 0; ++it)
      consider(*it);
    return out;
  }
  // Errors go to `ec` instead of being thrown: a folder that cannot be read, or fails part of the
  // way, yields what was found up to then.
  std::error_code ec;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec))
    consider(it->path().filename().string());
  return out;
}

}  // namespace

// The dot and the path separators are refused along with other punctuation, so an accepted name
// cannot bring in a folder or an extension of its own. Lower case is accepted here; the import
// raises it afterwards.
std::string check_base_name(std::string_view name) {
  if (name.empty() || name.size() > 8) return "a document name has 1 to 8 characters";
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return "a document name holds only letters, digits, \"-\" and \"_\"";
  }
  return "";
}

ParsedTranscript parse_transcript_bytes(std::string_view bytes, const ImportOptions& options) {
  // The header fields are converted in a copy, as the caller's options are const and are consulted
  // again later for which fields were left empty.
  ImportOptions fields = options;
  for (std::string* f : {&fields.witness, &fields.date, &fields.reporter, &fields.firm, &fields.case_name})
    *f = cp437_field_text(*f);
  // The PDF test comes first because a PDF's bytes are not the transcript's text; its extracted
  // text is passed on as UTF-8, while other input keeps the encoding that decoding found.
  if (looks_like_pdf(bytes)) {
    const std::string text = pdf_transcript_text(bytes);
    return parse_transcript(text, fields, TranscriptEncoding::utf8);
  }
  const TranscriptText text = decode_transcript_bytes(bytes);
  return parse_transcript(text.text(bytes), fields, text.encoding);
}

// Can be repeated after being stopped itself: the journal goes last, so until then a new call
// finds it and carries on with whatever is still undone.
std::string recover_interrupted_import(const fs::path& directory, std::string_view base_name, int volume,
                                       const fs::path& program_directory, const FileFaultHook& hook) {
  const std::string base = upper_name(base_name);
  const fs::path journal = journal_path(directory, base, volume);
  if (file_exists(journal)) {
    const std::vector<JournalEntry> entries = read_journal(journal);
    // A temporary that no longer exists was renamed before the stop, so it is passed over. With
    // three entries and one already renamed, the other two are renamed now.
    for (const auto& e : entries)
      if (file_exists(directory / e.temporary)) rename_into_place(directory / e.temporary, directory / e.target, hook);
    // The renames must be durable before the journal is removed; otherwise a crash could lose
    // renames while the record needed to repeat them was gone.
    sync_folder(directory, hook);
    const fs::path x_path = directory / document_file_name(base, document_file::x, volume);
    // Done while the journal still exists, so that a stop during the case update leads the next
    // call to do it again.
    if (file_exists(x_path)) update_case_records(program_directory, x_path, hook);
    remove_if_present(journal, hook);
    sync_folder(directory, hook);
    return "an earlier import of " + volume_name(base, volume) +
           " was stopped after its new files were complete; it has been finished, the new volume is in place.";
  }
  // Temporary files without a journal were never complete: the volume is the old one.
  const VolumeFiles files = find_volume_files(directory, base, volume, nullptr);
  // Without a journal no rename of a replacement is known to be due, so the temporaries can be
  // dropped and the files in place are left alone.
  for (const fs::path& temporary : files.temporaries) remove_if_present(temporary, hook);
  if (files.temporaries.empty()) return "";
  return "an earlier import of " + volume_name(base, volume) +
         " was stopped before its new files were complete; its unfinished files were removed, the volume was as it "
         "had been.";
}

// The parts depend on their order: parse and check, settle leftovers, read what the old volume
// must pass on, build, write temporaries, commit. Old header fields and annotation flags have to
// be in the image and the .T bytes before these are written.
ImportSummary import_transcript_text(std::string_view bytes, const fs::path& directory, std::string_view base_name,
                                     int volume, const ImportOptions& options, const FileFaultHook& hook) {
  if (std::string why = check_base_name(base_name); !why.empty())
    throw TranscriptRefused("the name \"" + std::string(base_name) + "\" cannot be used: " + why + ".");
  if (volume < 1 || volume > 99) throw TranscriptRefused("the volume must be a number from 1 to 99.");
  // Parsed before the folder is created or searched, so a transcript that is refused leaves the
  // disk untouched.
  ParsedTranscript parsed = parse_transcript_bytes(bytes, options);

  ImportSummary summary;
  summary.base_name = upper_name(base_name);
  summary.volume = volume;
  DocumentImage& image = parsed.image;
  summary.first_page = image.first_page;
  // Both ends are counted: 120 pages starting at page 5 end at 5 + 120 - 1 = 124.
  summary.last_page = image.first_page + static_cast<int>(image.pages.size()) - 1;
  summary.lines_per_page = image.lines_per_page;
  // The word list begins with the 300 common words (numbers 131 to 430), which are taken off: a
  // list of 5,300 gives 5,000.
  summary.words = static_cast<int>(image.words.size()) - (token_value::first_indexed_word - token_value::first_word);
  for (const auto& page : image.pages)
    for (const auto& line : page.lines) summary.numbered_lines += line.numbered;
  summary.repairs = std::move(parsed.repairs);

  std::error_code ec;
  fs::create_directories(directory, ec);
  if (ec) throw_errno(ec.value(), std::source_location::current(), directory.string());

  const std::string& base = summary.base_name;
  // An earlier import of the volume that was stopped: finished when its journal is there,
  // its unfinished temporary files removed otherwise.
  VolumeFiles found = find_volume_files(directory, base, volume, options.folder_names.get());
  // Remembered apart from `found`, which is searched afresh below and would no longer show the
  // journal once recovery has removed it.
  const bool journal_left = found.journal;
  if (journal_left) {
    summary.recovered = recover_interrupted_import(directory, base, volume, options.program_directory, hook);
    // The folder is read again, not the caller's listing, because recovery has just renamed files
    // and the listing predates that.
    found = find_volume_files(directory, base, volume, nullptr);
  }
  const fs::path x_path = directory / document_file_name(base, document_file::x, volume);
  const fs::path e_path = directory / document_file_name(base, document_file::e, volume);
  if (!journal_left && !found.temporaries.empty()) {
    for (const fs::path& temporary : found.temporaries) remove_if_present(temporary, hook);
    summary.recovered = "an earlier import of " + volume_name(base, volume) +
                        " was stopped before its new files were complete; its unfinished files were removed, the "
                        "volume was as it had been.";
  }
  const auto& existing_x = found.x;
  const bool replacing = existing_x.has_value();
  // A volume that the journal of an interrupted import has just finished is that import's
  // own: converting it again needs no --replace.
  if (replacing && !options.replace && !journal_left)
    throw TranscriptRefused(existing_x->filename().string() + " already exists in " + directory.string() +
                            ": convert it again with --replace (its annotations are kept), or choose another "
                            "name or volume.");
  // Must come before build_document_set, which makes the file bytes from the image.
  if (replacing) keep_old_information(image, *existing_x, options);

  DocumentSetBytes set;
  try {
    set = build_document_set(image, volume);
  } catch (const DocumentTooLarge& e) {
    throw TranscriptRefused(e.what());
  }

  // An annotation file that is there already is the user's: it is read, never written.
  const auto& existing_e = found.e;
  // Worded once for the failures below, all of which happen before the first rename, when the old
  // volume is still whole.
  const std::string old_or_none =
      replacing ? "Nothing was replaced: " + volume_name(base, volume) + " is as it was, with its annotations."
                : "Nothing was written.";
  if (existing_e) {
    // Set even when the file has no format tag; its entries are then not applied, but the file is
    // still left in place.
    summary.annotations_kept = true;
    try {
      const AnnotationFile annotations = AnnotationFile::open_for_reading(*existing_e);
      if (annotations.has_format_tag())
        summary.lost_annotations = apply_annotation_flags(set.t, image, all_annotations(annotations));
    } catch (const RunTimeError& e) {
      throw VolumeNotWritten(
          "the annotation file cannot be read: " + dos_error_text(e.number()) + " (" + e.detail() + "). " + old_or_none,
          true);
    }
  }

  // An existing file keeps its own spelling as the target, so "depo.x1" is replaced under that
  // name instead of gaining a second file "DEPO.X1" beside it on a file system that tells case
  // apart.
  const fs::path target_x = existing_x.value_or(x_path);
  const fs::path target_t = found.t.value_or(directory / document_file_name(base, document_file::t, volume));
  const fs::path target_d = found.d.value_or(directory / document_file_name(base, document_file::d, volume));
  // This order carries over to the temporaries, the journal entries and pending.files. The .X,
  // whose presence marks a volume as existing, stands last. The pointers refer into `set`, which
  // must live until the contents are written.
  std::vector<std::pair<fs::path, const std::vector<std::uint8_t>*>> files = {
      {target_d, &set.d}, {target_t, &set.t}, {target_x, &set.x}};
  if (!existing_e) files.insert(files.begin(), {e_path, &set.e});

  PendingVolume pending;
  pending.directory = directory;
  pending.base = base;
  pending.volume = volume;
  pending.replacing = replacing;
  pending.durable = !options.defer_commit;
  const Durability durability = options.defer_commit ? Durability::with_the_group : Durability::now;
  try {
    std::vector<NewFile> written;
    // One place more than the files, for the journal: a replacement with a kept annotation file
    // needs 3 + 1 = 4.
    written.reserve(files.size() + 1);
    for (const auto& [target, content] : files) written.push_back(write_temporary(target, *content, hook));
    // Only a replacement needs a journal, since only there could a stop between renames leave old
    // and new files mixed. It is made after the others because it lists the names of their
    // temporaries, without the folder, which recovery adds again.
    if (replacing) {
      std::vector<JournalEntry> entries;
      for (const NewFile& f : written)
        entries.push_back({f.target().filename().string(), f.temporary().filename().string()});
      const std::string text = journal_text(entries);
      written.push_back(write_temporary(journal_path(directory, base, volume),
                                        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                                        hook));
    }
    std::vector<fs::path> temporaries = finish_temporaries(written, durability, hook);
    if (replacing) {
      // The paths come back in the order written, so the last is the journal's; it is taken off to
      // let the remaining ones pair with `files` by index.
      pending.journal_temporary = std::move(temporaries.back());
      temporaries.pop_back();
    }
    for (std::size_t k = 0; k < files.size(); ++k) pending.files.push_back({files[k].first, std::move(temporaries[k])});
  } catch (const RunTimeError& e) {
    discard_volume(pending);
    throw VolumeNotWritten(dos_error_text(e.number()) + " (" + e.detail() + "). " + old_or_none, true);
  }
  for (const fs::path& f : {target_x, target_t, target_d, existing_e.value_or(e_path)}) summary.files.push_back(f);
  if (options.defer_commit) {
    // The cases stay empty on this path, and the new files are not yet in place until the caller
    // passes `pending` to commit_volumes.
    summary.pending = std::move(pending);
    return summary;
  }
  commit_volumes(std::span(&pending, 1), options.program_directory, nullptr, hook);
  // A failed commit is reported in `pending` and thrown from here, so a summary is returned only
  // when no failure was recorded.
  if (pending.failure) throw *pending.failure;
  summary.cases = std::move(pending.cases);
  return summary;
}

// The mapping must outlive the import, as the text passed on is a view of the mapped bytes; `file`
// is released only after the call has returned.
ImportSummary import_transcript_file(const fs::path& transcript, const fs::path& directory, std::string_view base_name,
                                     int volume, const ImportOptions& options, const FileFaultHook& hook) {
  // The transcript is read where it lies, mapped, rather than copied into memory first.
  const MappedFile file(transcript);
  const std::span<const std::uint8_t> bytes = file.bytes();
  return import_transcript_text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), directory,
                                base_name, volume, options, hook);
}

}  // namespace vbtx::importer
