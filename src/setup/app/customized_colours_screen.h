#pragma once
// The customized colours of the screen set-up: the palette, each element's colours as they
// were ("Initial") and as they are being chosen ("Current"), and Change, which asks the
// foreground and background of every element in turn.

#include "setup/colour_pair.h"
#include "setup/control_file.h"

namespace vbtx {

class SetUpProgram;

// The colours of the screen set-up. `initial` is shown as the starting point and gives the
// value kept on Enter; `current` is what Save writes.
struct ColourChoice {
  ColourTable initial = default_colours();
  ColourTable current = default_colours();
};

class CustomizedColoursScreen {
 public:
  CustomizedColoursScreen(SetUpProgram& program, ColourChoice& colours);

  // Draws the screen and runs Change until the user leaves with any other key.
  void run();
  void draw();

 private:
  // Element i's row: its initial colours, drawn in them, and the empty current fields.
  void draw_row(int i);
  // Asks the colours of every element; a foreground above 15 or a background above 8 is
  // asked again.
  void change();

  SetUpProgram& program_;
  ColourChoice& colours_;
};

}  // namespace vbtx
