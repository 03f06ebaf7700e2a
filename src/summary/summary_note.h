#pragma once
// F9 "Note" of the summary screen: a note typed in the note editor (without cut and paste)
// and written into the summary in printed lines of at most 64 characters. The note is not
// stored in the annotation file.

#include <string>

namespace vbtx {

class KeywordSummary;

class SummaryNote {
 public:
  explicit SummaryNote(KeywordSummary& program) : program_(program) {}

  // Takes a note; Esc writes nothing.
  void note_command();

 private:
  void write_note(const std::string& note);

  KeywordSummary& program_;
};

}  // namespace vbtx
