#pragma once
// VBTX005B, background printing: hands report files of the current directory to the print
// spooler (the CUPS print queue, platform/print_queue.h), shows the files waiting in its
// queue, takes one of them out or empties the queue.

#include <memory>
#include <string>
#include <vector>

#include "selection/program.h"

namespace vbtx {

std::unique_ptr<Program> make_print_queue_program();

// The queue list of the program from the names waiting in the spooler's queue, in queue
// order: a name is kept when its first dot stands at position 1 to 9 and the second and
// third characters after the dot are digits (a blank or a missing third character counting
// as "0"); its entry is the text before the dot padded with blanks to 10 characters and the
// second and third characters after the dot. At most 100 entries are kept.
std::vector<std::string> queue_list_entries(const std::vector<std::string>& waiting_names);

}  // namespace vbtx
