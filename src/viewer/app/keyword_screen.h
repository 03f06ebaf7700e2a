#pragma once
// The viewer's keyword list screen (screen 1, strip 1): the case header, the keyword list
// editor with Erase, and F8, the keyword-window switch.

namespace vbtx {

class Viewer;

class KeywordListScreen {
 public:
  explicit KeywordListScreen(Viewer& viewer) : viewer_(viewer) {}

  // Runs the screen while it is in front.
  void run();
  void draw();

 private:
  Viewer& viewer_;
};

}  // namespace vbtx
