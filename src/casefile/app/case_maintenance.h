#pragma once
// The case maintenance program: the parts its screens share (the session, the channels, the
// hand-over block, the message line, the fields and key waits), the menu cycle, the screens and the way
// out (case_maintenance.cpp). Each screen is an object of its own, in a file named after it: the
// menu (case_menu_screen), adding a document (add_document_screen), the document lists of F2 and F3
// (document_list_screen, printing in document_listing_print.cpp), the indexing run
// (indexing_run_screen), and selecting and establishing a case (case_selection_screen,
// case_establishment_screen); the other case-level options are in case_options.cpp.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "casefile/app/add_document_screen.h"
#include "casefile/app/case_establishment_screen.h"
#include "casefile/app/case_maintenance_program.h"
#include "casefile/app/case_menu_screen.h"
#include "casefile/app/case_selection_screen.h"
#include "casefile/app/document_list_screen.h"
#include "casefile/app/indexing_run_screen.h"
#include "casefile/case_file.h"
#include "platform/console.h"
#include "platform/screen.h"
#include "screen/edit_field.h"
#include "screen/saved_screens.h"
#include "selection/hand_over_block.h"
#include "selection/session.h"
#include "setup/colour_pair.h"

namespace vbtx {

// Unwinds to the program's entry, which restarts the program (chains to itself).
struct CaseMaintenanceRestart {};

class CaseMaintenance {
 public:
  CaseMaintenance(Session& session, const CaseMaintenanceOptions& options);

  // The start and the menu cycle; returns where to chain.
  Chain run();

  // The error report for an error that reached the program: shows its message and says
  // where to chain (a restart).
  Chain report_error(int number, int place);

  // --- The parts the screens share (case_maintenance.cpp).
  Session& session() { return s_; }
  HandOverBlock& block() { return block_; }
  Screen& screen() { return screen_; }
  Console& console() { return console_; }
  FieldEditor& field() { return field_; }
  ScreenStack& stack() { return stack_; }
  const CaseMaintenanceOptions& options() const { return options_; }
  std::uint8_t colour(ColourElement e) const { return block_.colour_pairs[e].attribute(); }
  ColourPair pair(ColourElement e) const { return block_.colour_pairs[e]; }
  std::uint8_t normal() const { return block_.normal_colours.attribute(); }
  void clear_screen();
  void show_message(std::string_view message);
  KeyState wait_command_key();
  // Shows a message with a tone and waits for a command key.
  void message_and_wait(std::string_view message, bool with_tone = true);
  // Reads a single key of `accepted` (no echo); other keys are ignored.
  char ask(std::string_view accepted);
  // Reads a field of `width` characters at (row, column) starting with underscores.
  struct FieldResult {
    std::string text;
    KeyState key = key_state::esc;
  };
  FieldResult read_field(int row, int column, int width, bool esc_allowed, bool digits_only, bool upper_case);

  // Opens the case file of `case_id` on channel 2.
  enum class CaseOpening {
    opened,
    no_case,  // no case selected, or its file is missing or cannot be opened
    in_use,   // the case file is held by another program (CASEMOVE)
  };
  CaseOpening open_case_channel();
  void read_case_header_into_block();
  void reopen_master_index();
  void empty_selection();
  void write_case_record();
  // Refuses a change of a case file that could only be read (error 70), before anything is
  // written, so that a rewrite through a temporary file cannot replace a protected file.
  void check_case_writable();
  std::filesystem::path file(std::string_view dos_name) const;
  // Prints the document listing of the case (document_listing_print.cpp).
  void print_listing();
  // The case files in the program directory, as the pick-lists show them (case_options.cpp).
  std::vector<std::string> read_case_list();
  // The listing of the files matching `pattern`, one line per file (case_options.cpp).
  std::vector<std::string> directory_listing(const std::string& pattern);

 private:
  // --- F7 - F9 (case_options.cpp).
  // The start of a menu cycle without a case to open: the message and the key that leads on.
  // Returns false when the user leaves the suite.
  bool without_usable_case(CaseOpening opening);
  // Ends the system: white on black, a clear screen, the files closed.
  Chain end_system();
  void eliminate_case_file();
  void run_set_up();
  void run_shell();

  Session& s_;
  HandOverBlock& block_;
  Screen& screen_;
  Console console_;
  const CaseMaintenanceOptions& options_;
  FieldEditor field_;
  ScreenStack stack_;
  bool case_read_only_ = false;
  // The screens.
  CaseMenuScreen menu_screen_{*this};
  AddDocumentScreen add_document_screen_{*this};
  CaseSelectionScreen case_selection_screen_{*this};
  CaseEstablishmentScreen case_establishment_screen_{*this};
  DocumentListScreen remove_list_screen_{*this, true};
  DocumentListScreen display_list_screen_{*this, false};
  IndexingRunScreen indexing_run_screen_{*this};
};

}  // namespace vbtx
