#pragma once
// The annotation commands of the viewer's text screen: F6 Mark, F7 Xref, F8 Issue and F9 Note
// with their prompts, Add, Delete, Edit, Copy and Replace, and the summarization mode that
// pairs an issue with a note of the same line. The commands change the current document's
// annotation file and show the changed lines in the transcript window.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "selection/session.h"
#include "viewer/document_set.h"
#include "viewer/ui/program_context.h"
#include "viewer/ui/transcript_window.h"

namespace vbtx {

class AnnotationCommands {
 public:
  // `document` is the viewer's current document, which may change between two commands.
  AnnotationCommands(ProgramContext& context, TranscriptWindow& window, std::unique_ptr<Document>& document);

  // Runs the command of F6 to F9 (`function_key` 6 to 9): its prompt, the action chosen and
  // the target line asked or, with the same function key again, the line the window shows.
  void annotation_command(int function_key);

  // Summarization mode: an issue added without a note goes on to the note of its line.
  bool summarization() const { return summarization_; }
  void set_summarization(bool on) { summarization_ = on; }

 private:
  void show_annotation_prompt(int function_key);
  std::optional<long> read_number(int column, int width, bool& esc);
  std::optional<std::pair<long, int>> read_target(bool page_only, int column);
  std::optional<int> target_g(long page, int line);
  void mark_command(char action, int g);
  void xref_command(char action, int g);
  void issue_command(char action, int g);
  void note_command(char action, int g);
  void copy_command(AnnotationType type);
  void replace_command(AnnotationType type);
  std::optional<std::string> read_bracket_text(const std::string& preset, bool edit);
  bool note_editor(std::string& text, int g);  // note_editor.cpp
  void after_annotation(int g);

  const DocumentHeader& header() const { return document_->header(); }
  void tone() { context_.tone(); }
  ColourPair colour(ColourElement element) const { return context_.colour(element); }
  ColourPair normal() const { return context_.normal(); }
  std::optional<std::string> read_field(int row, int column, int width, const std::string& preset = {},
                                        bool edit_shown = false) {
    return context_.read_field(row, column, width, FieldRequest{preset, edit_shown});
  }

  Session& session_;
  ProgramContext& context_;
  TranscriptWindow& window_;
  std::unique_ptr<Document>& document_;
  bool summarization_ = true;
};

}  // namespace vbtx
