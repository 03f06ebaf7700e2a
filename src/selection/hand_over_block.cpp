/*
 * Builds the block for the start of a run, and finds or closes the channels.
 */
#include "selection/hand_over_block.h"

#include "platform/run_time_error.h"

namespace vbtx {

HandOverBlock start_up_block() {
  HandOverBlock block;
  block.start_marker = start_marker_selection_menu;
  block.report_type = report_type_selection_menu;
  return block;
}

// Returns the member itself, so assigning a newly opened RecordFile to the result replaces that
// channel.
RecordFile& Channels::channel(int number) {
  switch (number) {
    case 1: return control_file;
    case 2: return case_file;
    case 3: return selection_file;
    case 4: return master_dictionary;
    case 5: return master_index;
    default: throw RunTimeError(err::bad_file_number);
  }
}

void Channels::close_all() {
  control_file.close();
  case_file.close();
  selection_file.close();
  master_dictionary.close();
  master_index.close();
}

}  // namespace vbtx
