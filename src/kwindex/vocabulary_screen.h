#pragma once
// The vocabulary screen of VBTX004 (report type 2): the title rows with the options of the
// search parameter, the parameter field and the destination; F1 enters a new parameter, F6
// changes the destination, F7 prints the vocabulary listing and F10 leaves for the report
// menu. The screen asks for a parameter as soon as it comes up.

#include <string>

namespace vbtx {

class KeywordIndex;

class VocabularyScreen {
 public:
  explicit VocabularyScreen(KeywordIndex& program);

  // Runs the screen until the program leaves.
  void run();
  void draw();

 private:
  // Reads a parameter into the field on row 6; Esc leaves the parameter without an option.
  void enter_parameter();

  KeywordIndex& program_;
  std::string parameter_shown_;  // the parameter as typed, shown in its field
};

}  // namespace vbtx
