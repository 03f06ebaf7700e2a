#pragma once
// The viewer's dictionary screen (screen 3, strip 2): the shared dictionary screen under the
// viewer's case header, with the main menu, "5=MORE" on the strip while there are more
// words, and the change of document, which empties the list.

namespace vbtx {

class Viewer;

class ViewerDictionaryScreen {
 public:
  explicit ViewerDictionaryScreen(Viewer& viewer) : viewer_(viewer) {}

  // Runs the screen while it is in front.
  void run();

 private:
  Viewer& viewer_;
};

}  // namespace vbtx
