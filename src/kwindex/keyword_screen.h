#pragma once
// The keyword screen of VBTX004 (report type other than 2): the title bar, the keyword list
// editor (Add, Delete, Clear, Load, Save, Edit and the cursor keys), the destination and the
// number of selected documents; F6 changes the destination, F7 prints the keyword index and
// F10 leaves for the report menu.

namespace vbtx {

class KeywordIndex;

class KeywordIndexScreen {
 public:
  explicit KeywordIndexScreen(KeywordIndex& program);

  // Runs the screen until the program leaves.
  void run();
  void draw();

 private:
  KeywordIndex& program_;
};

}  // namespace vbtx
