/*
 * Opens one document of the selection and passes its details on to the session. The record comes
 * from the case file and the document is opened from its base path. Only after that has succeeded
 * are the block's drive, name and volume and the session's dictionary replaced, so a failed load
 * leaves the previous ones in place.
 */
#include "viewer/ui/document_loading.h"

#include <string>

#include "casefile/case_file.h"
#include "platform/run_time_error.h"
#include "selection/hand_over_block.h"
#include "selection/selected_document.h"
#include "viewer/search_scope.h"
#include "viewer/video_probe.h"

namespace vbtx {

// An empty selection also ends with 1, so the result need not be a valid position.
void keep_current_document_in_selection(HandOverBlock& block) {
  if (block.current_document < 1 || block.current_document > block.selection_list.count()) block.current_document = 1;
}

std::optional<LoadedDocument> load_selected_document(ProgramContext& context, int position,
                                                     bool damaged_files_refused) {
  Session& session = context.session;
  HandOverBlock& block = session.block;
  // The record is found by its serial, so that another station's adds and removals since the
  // selection was made never open another document.
  const DocumentRecord record = read_selected_document(session.channels.case_file, block.selection_list[position]);
  LoadedDocument loaded;
  loaded.base_name = record.base_name();
  loaded.base = document_base_path(session.program_directory, loaded.base_name);
  const int volume = record.volume();
  // Reading the record stands outside this try, so its errors reach the caller even with
  // damaged_files_refused.
  try {
    loaded.document = std::make_unique<Document>(Document::open(loaded.base, volume));
  } catch (const DictionaryLoadFailure& failure) {
    context.show_message(" Can't load " + failure.file_name() + "  Press Enter to Continue.  ");
    session.screen.tone();
    context.wait_command(-1, true, false);
    return std::nullopt;
  } catch (const RunTimeError&) {
    if (!damaged_files_refused) throw;
    context.tone();
    return std::nullopt;
  }
  block.document_drive = record.file_drive();
  const std::string name = record.name();
  // Without a space find gives npos and the whole name is kept.
  block.document_name = name.substr(0, name.find(' '));
  block.volume = record.volume_digits();
  session.dictionary_segment = std::make_shared<const Dictionary>(loaded.document->dictionary());
  loaded.has_video = has_video_material(loaded.base, volume);
  return loaded;
}

}  // namespace vbtx
