#pragma once
// The title screen of VBTX-KQ: two double-line frames, the product's name, its ownership
// notice, a product notice and the warranty statement.

#include "platform/colour_pair.h"
#include "platform/screen.h"

namespace vbtx {

// Draws the title screen on a cleared screen; plain text uses the normal background.
void draw_title_screen(Screen& screen, ColourPair normal_colours);

}  // namespace vbtx
