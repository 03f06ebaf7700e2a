#pragma once
// The screen set-up of the set-up utility: monochrome, the default colours, or customized
// colours. It holds the colours chosen, which Save writes.

#include "setup/app/customized_colours_screen.h"

namespace vbtx {

class SetUpProgram;

class ScreenSetUpScreen {
 public:
  explicit ScreenSetUpScreen(SetUpProgram& program);

  // The colours of a signed control file, shown as the initial ones; the current ones start
  // from the default colours whatever the file holds.
  void start_from(const ColourTable& initial) { colours_.initial = initial; }
  const ColourTable& chosen_colours() const { return colours_.current; }

  // Draws the menu and carries out options until option 0.
  void run();
  void draw();

 private:
  SetUpProgram& program_;
  ColourChoice colours_;
  CustomizedColoursScreen customized_;
};

}  // namespace vbtx
