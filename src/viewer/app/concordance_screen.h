#pragma once
// The viewer's concordance screen (screen 2, strip 3): the hits of the current keyword in the
// current document, seven entries a row over 17 rows from row 6, the previous and next
// keyword, and F8, the concordance-window switch.

namespace vbtx {

class Viewer;

class ConcordanceScreen {
 public:
  explicit ConcordanceScreen(Viewer& viewer) : viewer_(viewer) {}

  // Runs the screen while it is in front.
  void run();
  void draw();

 private:
  Viewer& viewer_;
};

}  // namespace vbtx
