#pragma once
// VBTX004, the keyword index and vocabulary listing program: one object per run. It shows the
// keyword screen (report type other than 2) or the vocabulary screen (report type 2), lets the
// user edit a keyword list or type a word pattern, choose the printer or a report file, and
// writes the keyword index or the vocabulary listing over the selected documents. It leaves by
// chaining to the report menu, to itself after an error the user restarts from, or to the
// operating system.
//
// The keyword list lives only in this object and in the .KWL files that Save writes; it is
// empty at start. Run-time errors that no operation recovers from itself reach the error
// report of run().

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "casefile/case_file.h"
#include "kwindex/keyword_screen.h"
#include "kwindex/vocabulary_parameter.h"
#include "kwindex/vocabulary_screen.h"
#include "platform/console.h"
#include "platform/run_time_error.h"
#include "platform/screen.h"
#include "printing/report_channel.h"
#include "screen/edit_field.h"
#include "screen/saved_screens.h"
#include "selection/program.h"
#include "selection/session.h"
#include "setup/colour_pair.h"
#include "viewer/document_set.h"
#include "viewer/keyword_list.h"
#include "viewer/ui/keyword_list_editor.h"
#include "viewer/ui/program_context.h"

namespace vbtx {

inline constexpr const char* keyword_index_title = "KEYWORD INDEX REPORT";
inline constexpr const char* vocabulary_title = "VOCABULARY LISTING";
inline constexpr std::int16_t report_type_vocabulary = 2;

class KeywordIndexProgram final : public Program {
 public:
  std::string_view name() const override { return program_name::keyword_index; }
  Chain run(Session& session) override;
};

// Thrown to leave the program for the operating system from inside a report (a dictionary
// that cannot be loaded).
class LeaveToOperatingSystem : public std::runtime_error {
 public:
  LeaveToOperatingSystem() : std::runtime_error("leave to the operating system") {}
};

// How the keyword index screen's keyword list editor differs from the others: rows of the
// keyword alone, no search until the report runs.
KeywordEditorStyle keyword_index_editor_style();

class KeywordIndex {
 public:
  explicit KeywordIndex(Session& session);
  ~KeywordIndex();

  Chain run();

  // --- Values tests look at.
  const KeywordList& keywords() const { return keywords_; }
  char destination() const { return channel_ ? channel_->destination : ' '; }
  const VocabularyParameter& parameter() const { return parameter_; }

  // --- The frame the screens work in: the parts they share, the title bar, the destination,
  // the report channel, row 25 and leaving (keyword_index.cpp).
  Session& session() { return session_; }
  KeywordListEditor& editor() { return editor_; }
  const std::string& case_title() const { return case_title_; }
  ColourPair colour(ColourElement element) const { return context_.colour(element); }
  ColourPair normal() const { return context_.normal(); }
  KeyState wait_command();
  std::optional<std::string> read_field(int row, int column, int width) {
    return context_.read_field(row, column, width);
  }
  void show_strip(const std::string& strip);
  void draw_title_bar();
  void show_document_title(int position);
  void draw_destination();
  int selected_count() const;
  void change_destination();
  void set_parameter(VocabularyParameter parameter) { parameter_ = std::move(parameter); }
  void set_parameter_option(VocabularyOption option) { parameter_.option = option; }
  bool leaving() const { return leave_.has_value(); }
  void leave(Chain chain) { leave_ = std::move(chain); }

  // --- The reports the screens print.
  // The keyword index of the keyword list (keyword_index_report.cpp).
  void keyword_index_report();
  // The vocabulary listing of the parameter (vocabulary_screen.cpp); true when the parameter
  // is used up and cleared, false when nothing was printed and the parameter stands.
  bool vocabulary_report();

 private:
  // --- Frame (keyword_index.cpp).
  Chain start_and_loop();
  void close_everything();
  void close_everything_but_channels();
  void show_error_line(const RunTimeError& error);
  bool esc_pressed();
  // Puts the pointer on keyword row `number` and takes it from the others.
  void move_pointer(int number);

  // --- Selected documents.
  DocumentRecord selected_record(int position) const;
  std::filesystem::path base_path(const DocumentRecord& record) const;
  bool document_files_exist(const DocumentRecord& record) const;
  // Opens the document at `position` (kept open until another one is opened). A dictionary
  // that cannot be loaded ends the program, or is thrown as the run-time error it is.
  Document& open_document(int position, bool dictionary_failure_ends_program = true);

  // --- The report channel.
  // Opens the printer for a report when the destination is not a report file; false after
  // the "PRINTER ERROR" message.
  bool open_report_printer(int line_width);
  void finish_report();

  // --- The keyword index (keyword_index_report.cpp).
  void index_keyword(const PageHeaderText& header, int number, bool& stopped);

  // --- The vocabulary listing (vocabulary_screen.cpp).
  void master_listing(const PageHeaderText& header);
  void listing_by_document(const PageHeaderText& header);
  // The condensed transcripts of the selected documents (condensed_report.cpp).
  void condensed_report();

  Session& session_;
  ProgramContext context_;
  // The context's console, under the name the report writers use.
  Console& console_;

  KeywordList keywords_;
  KeywordListEditor editor_;
  VocabularyParameter parameter_;
  std::unique_ptr<ReportChannel> channel_;
  std::string case_title_;

  int open_position_ = 0;  // position of document_ in the selection, 0 for none
  std::unique_ptr<Document> document_;
  std::optional<Chain> leave_;

  // The screens: the report type chooses the one in front for the whole run.
  KeywordIndexScreen keyword_screen_;
  VocabularyScreen vocabulary_screen_;
};

}  // namespace vbtx
