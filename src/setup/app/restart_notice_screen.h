#pragma once
// The notice shown after CONFIG.SYS was changed: on DOS the computer had to be restarted.

namespace vbtx {

class SetUpProgram;

class RestartNoticeScreen {
 public:
  explicit RestartNoticeScreen(SetUpProgram& program);

  // Draws the notice and waits for the key that ends the utility.
  void run();
  void draw();

 private:
  SetUpProgram& program_;
};

}  // namespace vbtx
