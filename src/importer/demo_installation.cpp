/*
 * Builds a working case from generated transcripts, in stages that each rest on the one before:
 * import the volumes, establish the case, add the volumes to it, index it. One list of sample
 * volumes drives the name check, the import and the adding, so base names and volume numbers agree
 * throughout. A stage that reports a failure in its result ends the run with an exception.
 */
#include "importer/demo_installation.h"

#include <system_error>

#include "casesetup/case_setup.h"
#include "importer/help_page_text.h"
#include "importer/sample_case.h"
#include "importer/volume_import.h"
#include "indexer/indexer.h"
#include "platform/dos_path.h"
#include "platform/files.h"
#include "platform/run_time_error.h"
#include "setup/control_file.h"
#include "viewer/document_names.h"

namespace vbtx::importer {

DemoInstallation make_demo_installation(const std::filesystem::path& directory) {
  std::error_code ec;
  // A directory that already exists sets no error here, so an existing empty folder is accepted.
  std::filesystem::create_directories(directory, ec);
  if (ec) throw_errno(ec.value(), std::source_location::current(), directory.string());

  const std::string id = sample_case_id;
  for (std::string name : {std::string(control_file_name), id + ".CAS", id + ".DIC", id + ".DIX"}) {
    if (find_case_blind(directory, name))
      throw DemoRefused(directory.string() + " already holds " + name +
                        "; make the demo installation in an empty folder.");
  }
  std::vector<SampleVolume> volumes = sample_volumes();
  for (const SampleVolume& v : volumes) {
    // Names depend on both kind and volume number, so each volume is checked for four files.
    for (char kind : {document_file::x, document_file::t, document_file::d, document_file::e}) {
      std::string name = document_file_name(v.base_name, kind, v.volume);
      if (find_case_blind(directory, name))
        throw DemoRefused(directory.string() + " already holds " + name +
                          "; make the demo installation in an empty folder.");
    }
  }

  // Has to follow the checks above, which refuse a folder that holds this very name.
  create_default_control_file(directory / control_file_name);

  DemoInstallation result;
  result.directory = directory;
  for (const SampleVolume& v : volumes) {
    ImportSummary s = import_transcript_text(generate_transcript(v.plan), directory, v.base_name, v.volume, v.options);
    // The page range comes from the import's summary, the witness from the options passed in.
    result.documents.push_back(s.base_name + " " + std::to_string(s.volume) + ": " + v.options.witness + ", pages " +
                               std::to_string(s.first_page) + " to " + std::to_string(s.last_page));
  }

  // Any outcome but created stops here, so volumes are added only to a case made by this call.
  EstablishResult established = establish_case(directory, id, sample_case_title);
  if (established.outcome != EstablishOutcome::created) throw DemoRefused(established.message);
  result.case_id = established.case_id;
  result.case_title = sample_case_title;
  for (const SampleVolume& v : volumes) {
    AddResult added = add_document_to_case(directory, result.case_id, v.base_name, v.volume);
    if (added.outcome != AddOutcome::added)
      throw DemoRefused(v.base_name + " volume " + std::to_string(v.volume) + " could not be added: " + added.message);
  }
  // Comes after the last volume is added, so that the run finds all of them in the case.
  const IndexingRunResult run = index_case(directory, result.case_id);
  if (run.error_code != 0)
    throw DemoRefused("indexing document " + std::to_string(run.failed_document) +
                      " failed: " + std::string(indexer_error_message(run.error_code)));
  replace_file(directory / "HELP.DAT", help_page_text());
  return result;
}

}  // namespace vbtx::importer
