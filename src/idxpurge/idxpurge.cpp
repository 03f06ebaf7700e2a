#include "idxpurge/idxpurge.h"

#include <cmath>

#include "casefile/case_file_layout.h"
#include "casefile/master_index.h"
#include "casefile/master_index_lock.h"
#include "platform/byte_order.h"
#include "platform/dos_path.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/record_file.h"
#include "platform/run_time_error.h"

namespace vbtx {

namespace fs = std::filesystem;

namespace {

fs::path case_file_path(const fs::path& directory, std::string_view case_id) {
  const std::string name = std::string(case_id) + ".CAS";
  if (auto found = find_case_blind(directory, name)) return *found;
  return directory / name;
}

void show_introduction(PurgeTerminal& terminal) {
  terminal.clear_screen();
  for (int i = 0; i < 4; ++i) terminal.print_line("");
  terminal.print_line("This utility will purge the Master Index files.");
  terminal.print_line("");
  terminal.print_line("After invoking this utility, all your documents will be un-indexed.");
  terminal.print_line("The Master Index files will be compressed to its default sizes.");
  terminal.print_line("");
  terminal.set_colour(15, 0);
  terminal.print_line("To exit from this utility, Press <ENTER> without entering Filename");
  terminal.set_colour(7, 0);
  terminal.print_line("");
}

}  // namespace

bool purge_master_index(const fs::path& program_directory, std::string_view case_id) {
  if (!find_case_blind(program_directory, std::string(case_id) + ".CAS"))
    throw RunTimeError(err::file_not_found, std::source_location::current(), std::string(case_id) + ".CAS");
  // An indexing run (or another purge) at another station holds the index: nothing is touched.
  const auto hold = MasterIndexHold::try_take(master_index_path(program_directory, case_id));
  if (!hold) return false;
  {
    // The number of records is the file length / 128 rounded to the nearest integer; records
    // behind the last document are cleared as well.
    RecordFile case_file(case_file_path(program_directory, case_id), case_layout::record_length,
                         RecordFile::Mode::random);
    const FileLock lock(case_file, LockRegion::update);
    const auto length = case_file.size_bytes();
    const long records = static_cast<long>(std::llround(static_cast<double>(length) / case_layout::record_length));
    for (long r = 2; r <= records; ++r) {
      auto bytes = case_file.read(r);
      put_int16(bytes.data() + case_layout::document::master_index_flag, 0);
      case_file.write(r, bytes);
    }
    case_file.flush();
  }
  // The flags are durable first: from then on no search takes anything from the index. The
  // empty dictionary takes the .DIC's place whole; then the .DIX gets the header of a new index
  // before it is cut to its two header records. A program stopped at any point leaves files
  // that every reader and the indexing run take as they are, and running IDXPURGE again
  // finishes the purge.
  // Readers open the dictionary and read the header under the shared side of the publish
  // lock, so none pairs the empty dictionary with the old group table.
  RecordFile index(master_index_path(program_directory, case_id), master_index_layout::record_length);
  const FileLock publishing = lock_master_index_publish(index);
  replace_file(master_dictionary_path(program_directory, case_id),
               std::string(master_index_layout::block_length, static_cast<char>(master_index_layout::filler)));
  const auto header = MasterIndexHeader::make_new();
  index.write(1, encode_header_record(header));
  index.write(2, encode_group_record(header));
  make_durable(index);
  index.truncate(2 * master_index_layout::record_length);
  make_durable(index);
  return true;
}

PurgeOutcome run_idxpurge(PurgeTerminal& terminal, const fs::path& program_directory) {
  for (;;) {
    show_introduction(terminal);
    auto line = terminal.read_line("Enter the case file name (maximum 8 characters without extension): ");
    if (!line || line->empty()) return PurgeOutcome::ended;
    std::string name = *line;
    if (name.size() > 8) {
      terminal.print_line(idxpurge_truncation_notice);
      name.resize(8);
    }
    const fs::path case_path = case_file_path(program_directory, name);
    bool exists = false;
    // A name that holds a path separator names no case of this directory.
    if (name.find_first_of(std::string_view("/\\\0", 3)) == std::string::npos) try {
        RecordFile probe(case_path, case_layout::record_length, RecordFile::Mode::input);
        probe.close();
        exists = true;
      } catch (const RunTimeError&) {
      }
    if (!exists) {
      terminal.print_line("");
      terminal.print_line("Case file " + upper_case(name) + ".CAS not found.  Press any key to continue.");
      terminal.wait_key();
      continue;
    }
    if (!purge_master_index(program_directory, name)) {
      terminal.print_line("");
      terminal.print_line(master_index_busy_message(name) + "  Press any key to continue.");
      terminal.wait_key();
      continue;
    }
    terminal.print_line("");
    terminal.print_line("PROGRAM SUCCESSFULLY COMPLETED.");
    terminal.print_line("");
    terminal.print_line("Invoke MASTER INDEX command to re-index the documents.");
    return PurgeOutcome::purged;
  }
}

}  // namespace vbtx
