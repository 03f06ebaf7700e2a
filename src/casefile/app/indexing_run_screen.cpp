// F4, the indexing run: its notice and question, the line shown for each document while the
// indexer merges it, and the message of an indexer failure.

#include "casefile/app/indexing_run_screen.h"

#include "casefile/app/case_maintenance.h"
#include "casefile/app/case_maintenance_texts.h"
#include "casefile/master_index_lock.h"
#include "indexer/indexer.h"
#include "platform/disk.h"
#include "platform/run_time_error.h"
#include "platform/terminal.h"

namespace vbtx {

namespace {

const char* const notice[] = {
    "This procedure will index all documents in the case",
    "file that have not as yet been added to the MASTER",
    "CASE INDEX.  Files that have not been indexed are ",
    "identified by the (*) that preceeds the filename in",
    "the document listings.",
};
const char* const advice[] = {
    "Document files may be searched with or without ",
    "being added to the MASTER CASE INDEX. However, ",
    "searches across many SELECTED documents may be much",
    "faster when the MASTER CASE INDEX can be used.",
};

bool writes_failed(int code) {
  return code == indexer_error::write_master_case_index || code == indexer_error::create_new_master_dictionary ||
         code == indexer_error::write_new_master_dictionary || code == indexer_error::close_new_master_dictionary ||
         code == indexer_error::close_master_case_index;
}

// Whether the file system of `directory` has no room left for an ordinary user.
bool no_room_left(const std::filesystem::path& directory) {
  const std::optional<std::uint64_t> free = free_space(directory);
  return free && *free == 0;
}

}  // namespace

IndexingRunScreen::IndexingRunScreen(CaseMaintenance& program) : program_(program) {}

void IndexingRunScreen::draw() {
  Screen& screen = program_.screen();
  program_.clear_screen();
  for (int i = 0; i < 5; ++i) screen.put_text(5 + i, 10, notice[i], program_.normal());
  for (int i = 0; i < 4; ++i) screen.put_text(11 + i, 10, advice[i], program_.normal());
  screen.put_text(16, 10, "Be sure ! to VIEW each new document before master", program_.normal());
  screen.put_text(17, 10, "indexing, in order to insure index integrity ! ", program_.normal());
  screen.put_text(20, 5, " Do you wish to continue  N ", program_.colour(ColourElement::master_keyword));
}

void IndexingRunScreen::run() {
  Session& s = program_.session();
  HandOverBlock& block = program_.block();
  Screen& screen = program_.screen();
  draw();
  screen.locate(20, 31);
  screen.show_cursor(true);
  char answer = 0;
  for (;;) {
    const Key key = program_.console().wait_key();
    if (key.kind != KeyKind::character) continue;
    answer = static_cast<char>(key.code);
    if (answer == 'Y' || answer == 'y' || answer == 'N' || answer == 'n' || answer == '\r' || answer == '\x1b') break;
  }
  screen.show_cursor(false);
  if (answer != 'Y' && answer != 'y') return;
  program_.check_case_writable();

  // The indexer opens the master index files by name; the channels are given up meanwhile
  // and opened again however the run ends.
  s.channels.master_dictionary.close();
  s.channels.master_index.close();
  bool disk_full = false;
  IndexingRunResult result;
  try {
    const IndexerFaultHook hook = [&](IndexerStage stage) {
      if (!program_.options().indexer_fault_hook) return;
      try {
        program_.options().indexer_fault_hook(stage);
      } catch (const RunTimeError& e) {
        if (e.number() == err::disk_full) disk_full = true;
        throw;
      }
    };
    const IndexingObserver observer = [&](const IndexedDocument& document, bool finished) {
      if (finished) return;
      try {
        block.document_drive = read_document(s.channels.case_file, document.document).file_drive();
      } catch (const RunTimeError&) {
        // Another station removed documents meanwhile; the line shown names the document.
      }
      program_.clear_screen();
      screen.put_text(10, 10, document.line, program_.colour(ColourElement::master_keyword));
      screen.put_text(20, 22, "*** DO NOT INTERRUPT ***", program_.colour(ColourElement::other_keywords));
      if (s.terminal) s.terminal->present();
    };
    result = index_case(s.program_directory, block.case_id, observer, hook);
    // The indexer reports a failed write by its own code; a full disk behind it is the
    // program's disk-full error, whose report removes the temporary dictionary.
    if (result.error_code != 0 && !disk_full && writes_failed(result.error_code))
      disk_full = no_room_left(s.program_directory);
    if (disk_full) throw RunTimeError(err::disk_full, std::source_location::current(), "indexing run");
  } catch (...) {
    try {
      program_.reopen_master_index();
    } catch (const RunTimeError&) {
      // The restart after the error report leads back through the selection menu, which opens
      // the master index again.
    }
    throw;
  }
  program_.reopen_master_index();
  if (result.index_busy) {
    program_.show_message(master_index_busy_message(block.case_id));
    screen.tone();
    program_.console().wait_key();
  } else if (result.error_code != 0) {
    program_.show_message(indexer_error_message(result.error_code));
    screen.tone();
    program_.console().wait_key();
  }
}

}  // namespace vbtx
