#pragma once
// Loading a selected document for a screen that shows it: its record in the case file, its
// file set opened, the hand-over block's document fields and dictionary segment set, and the
// video probe. A dictionary that cannot be loaded is told on row 25 (" Can't load <file>
// Press Enter to Continue.") and answered with a key before nothing is returned.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "selection/hand_over_block.h"
#include "viewer/document_set.h"
#include "viewer/ui/program_context.h"

namespace vbtx {

struct LoadedDocument {
  std::unique_ptr<Document> document;
  std::filesystem::path base;  // host path of the document's base name
  std::string base_name;       // the base name as the case file gives it (B:\DEPO\SMITH)
  bool has_video = false;
};

// The block's current document made 1 when it does not lie within the selection.
void keep_current_document_in_selection(HandOverBlock& block);

// Loads the document at `position` of the selection. The block's current document is left
// to the caller. With `damaged_files_refused`, a file set that cannot be opened (missing or
// damaged files) is answered with the tone and nothing is returned instead of the error.
std::optional<LoadedDocument> load_selected_document(ProgramContext& context, int position,
                                                     bool damaged_files_refused = false);

}  // namespace vbtx
