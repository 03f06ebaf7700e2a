#pragma once
// The viewer's text screen (screen 0, strip 4): the case header, the transcript window with
// its keyword and concordance windows, and the keys the window does not take itself: the
// keyword digits, F4 Video, F5 Help, the annotation commands F6 to F9 and F10 Exit.

#include "screen/screen_routines.h"
#include "viewer/app/annotation_commands.h"

namespace vbtx {

class Viewer;

class TextScreen {
 public:
  explicit TextScreen(Viewer& viewer);

  // Runs the screen while it is in front.
  void run();
  void draw();

  AnnotationCommands& annotations() { return annotations_; }
  const AnnotationCommands& annotations() const { return annotations_; }

 private:
  void show_help_page();

  Viewer& viewer_;
  HelpPage help_;
  AnnotationCommands annotations_;
};

}  // namespace vbtx
