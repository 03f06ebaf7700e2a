#pragma once
// The one screen of VBTX009: the title bar with the current document, the keyword list editor
// (Add, Delete, Clear, Load, Save, Edit, Up and Down), the destination, the number of selected
// documents, the report format, the line limit and the Q&A context; F6 changes the
// destination, F7 prints the report of the format, F8 opens the format menu and F10 leaves
// for the report menu.

namespace vbtx {

class AutoSummary;

class AutoSummaryScreen {
 public:
  explicit AutoSummaryScreen(AutoSummary& program);

  // Runs the screen until the program leaves.
  void run();
  void draw();

 private:
  void draw_title();
  void draw_settings();
  void show_strip();
  // The format menu (F8): one of the six report formats, a new line limit or the Q&A
  // context answer, the last two kept in the case header.
  void format_menu();

  AutoSummary& program_;
};

}  // namespace vbtx
