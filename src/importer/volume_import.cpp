#include "importer/volume_import.h"

#include <optional>
#include <system_error>

#include "platform/dos_path.h"

#include "platform/files.h"
#include "platform/run_time_error.h"
#include "viewer/document_names.h"
#include "viewer/document_writer.h"

namespace vbtx::importer {

std::string check_base_name(std::string_view name) {
  if (name.empty() || name.size() > 8) return "a document name has 1 to 8 characters";
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return "a document name holds only letters, digits, \"-\" and \"_\"";
  }
  return "";
}

ImportSummary import_transcript_text(std::string_view text, const std::filesystem::path& directory,
                                     std::string_view base_name, int volume, const ImportOptions& options) {
  if (std::string why = check_base_name(base_name); !why.empty())
    throw TranscriptRefused("the name \"" + std::string(base_name) + "\" cannot be used: " + why + ".");
  if (volume < 1 || volume > 99) throw TranscriptRefused("the volume must be a number from 1 to 99.");
  ParsedTranscript parsed = parse_transcript(text, options);

  ImportSummary summary;
  for (char c : base_name) summary.base_name.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
  summary.volume = volume;
  const DocumentImage& image = parsed.image;
  summary.first_page = image.first_page;
  summary.last_page = image.first_page + static_cast<int>(image.pages.size()) - 1;
  summary.lines_per_page = image.lines_per_page;
  summary.words = static_cast<int>(image.words.size()) - (token_value::first_indexed_word - token_value::first_word);
  for (const auto& page : image.pages)
    for (const auto& line : page.lines) summary.numbered_lines += line.numbered;
  summary.repairs = std::move(parsed.repairs);

  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (ec) throw_errno(ec.value(), std::source_location::current(), directory.string());

  // A volume converted before keeps its annotations: the old annotation file is put back
  // over the empty one the writer makes.
  const std::string x_name = document_file_name(summary.base_name, document_file::x, volume);
  std::optional<std::string> kept_annotations;
  if (find_case_blind(directory, x_name)) {
    if (!options.replace)
      throw TranscriptRefused(x_name + " already exists in " + directory.string() +
                              ": convert it again with --replace (its annotations are kept), or choose another "
                              "name or volume.");
    if (auto e_file = find_case_blind(directory, document_file_name(summary.base_name, document_file::e, volume))) {
      std::string old = read_file(*e_file);
      if (old.size() >= 20 && old.compare(16, 4, "V3.0") == 0) kept_annotations = std::move(old);
    }
  }
  try {
    // The kept annotation file is written with the new set, never after an empty one.
    write_document_set(image, directory, summary.base_name, volume, kept_annotations);
  } catch (const DocumentTooLarge& e) {
    throw TranscriptRefused(e.what());
  }
  summary.annotations_kept = kept_annotations.has_value();
  for (char kind : {document_file::x, document_file::t, document_file::d, document_file::e})
    summary.files.push_back(directory / document_file_name(summary.base_name, kind, volume));
  return summary;
}

ImportSummary import_transcript_file(const std::filesystem::path& transcript, const std::filesystem::path& directory,
                                     std::string_view base_name, int volume, const ImportOptions& options) {
  std::string text = read_file(transcript);
  return import_transcript_text(text, directory, base_name, volume, options);
}

}  // namespace vbtx::importer
